// File > Restore Safety Copy… through the real windows: a Delete All undone
// by restoring the copy made before it, and a damaged copy refused.

#include "../main/DataTab.h"
#include "windows/restore/RestoreSafetyCopyWindow.h"
#include "windows/shell/ToolWindows.h"

#include <QDir>
#include <QFile>
#include <QStatusBar>

namespace {
struct RestoreSafetyCopy : DataTab {
  void SetUp() override {
    DataTab::SetUp();
    openTreeWith(s("CREATE TABLE Rec (a TEXT, b TEXT);"
                   "INSERT INTO Rec VALUES ('a1','b1'),('a2','b2'),('a3','b3');"),
                 s("Rec"));
  }
  QStringList copies() {
    return QDir(application.safetyCopies.folder()).entryList({s("family *.rmtree")}, QDir::Files, QDir::Name);
  }
  void deleteAll() {
    dialogs->answerOk();
    window->pbDeleteAll->click();
    ASSERT_EQ(sql(s("SELECT count(*) FROM Rec")), s("0"));
  }
  QString listedCount(const QString& table) {
    for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i)
      if (window->lbTable->topLevelItem(i)->text(0) == table) return window->lbTable->topLevelItem(i)->text(1);
    return s("<not listed>");
  }
};
}  // namespace

TEST_F(RestoreSafetyCopy, DeleteAllThenRestoreBringsEveryRowBack) {
  EXPECT_TRUE(menuItem("FileRestoreSafetyCopy")->isEnabled());
  deleteAll();
  ASSERT_EQ(copies().size(), 1);
  EXPECT_EQ(listedCount(s("Rec")), s("0"));  // the list follows the change

  auto restore = prepareRestoreSafetyCopyWindow(window.get());
  ASSERT_EQ(restore->lbCopies->topLevelItemCount(), 1);
  const QTreeWidgetItem* listed = restore->lbCopies->topLevelItem(0);
  EXPECT_EQ(listed->text(0), QDateTime::currentDateTime().toString(s("yyyy-MM-dd")));
  EXPECT_FALSE(listed->text(2).isEmpty());
  EXPECT_FALSE(restore->pbRestore->isEnabled());
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
  ASSERT_TRUE(restore->pbRestore->isEnabled());
  dialogs->answerOk();
  restore->pbRestore->click();

  EXPECT_EQ(restore->result(), QDialog::Accepted);
  EXPECT_EQ(sql(s("SELECT group_concat(a || b, ',') FROM Rec")), s("a1b1,a2b2,a3b3"));
  EXPECT_EQ(sql(s("PRAGMA integrity_check")), s("ok"));
  // Shown afresh: the counts and the chosen table's records.
  EXPECT_EQ(listedCount(s("Rec")), s("3"));
  EXPECT_EQ(window->CurrentTable, s("Rec"));
  EXPECT_EQ(gridColumn(1), (QStringList{s("a1"), s("a2"), s("a3")}));
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(s("The tree was restored from the safety copy of ")))
      << window->statusBar()->currentMessage().toStdString();

  // The emptied state was kept too, so the restore can itself be undone.
  const QStringList kept = copies();
  ASSERT_EQ(kept.size(), 2);
  const std::vector<SafetyCopy> listedNow = application.safetyCopies.copiesOf(folder.file(s("family.rmtree")));
  ASSERT_EQ(listedNow.size(), 2u);
  RootsMagicDatabase emptied;
  ASSERT_TRUE(emptied.connect(listedNow.front().path));
  EXPECT_EQ(emptied.select(s("SELECT count(*) FROM Rec")).rows.text(0, 0), s("0"));
  EXPECT_EQ(dialogs->unexpected, 0);
}

TEST_F(RestoreSafetyCopy, ADamagedCopyIsRefusedAndTheTreeStaysAsItWas) {
  deleteAll();
  ASSERT_EQ(copies().size(), 1);
  const QString copy = QDir(application.safetyCopies.folder()).filePath(copies().first());
  {
    // Rec's first page made unreadable: the file still opens, its check fails.
    RootsMagicDatabase probe;
    ASSERT_TRUE(probe.connect(copy));
    const qint64 page =
        probe.select(s("SELECT rootpage FROM sqlite_master WHERE name = 'Rec'")).rows.text(0, 0).toLongLong();
    const qint64 pageSize = probe.select(s("PRAGMA page_size")).rows.text(0, 0).toLongLong();
    ASSERT_GT(page, 1);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    file.write(QByteArray(64, '\x7f'));
  }

  auto restore = prepareRestoreSafetyCopyWindow(window.get());
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
  dialogs->answerOk();
  dialogs->messages.clear();
  restore->pbRestore->click();

  ASSERT_EQ(dialogs->messages.size(), 2);
  EXPECT_TRUE(dialogs->messages[1].contains(s("cannot be restored; the tree is unchanged.\n")))
      << dialogs->messages[1].toStdString();
  EXPECT_NE(restore->result(), QDialog::Accepted);
  EXPECT_EQ(sql(s("SELECT count(*) FROM Rec")), s("0"));
  EXPECT_EQ(copies().size(), 1);  // no copy made for a restore that did not happen
}

TEST_F(RestoreSafetyCopy, CancellingTheQuestionRestoresNothing) {
  deleteAll();
  auto restore = prepareRestoreSafetyCopyWindow(window.get());
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
  dialogs->answerCancelConfirm();
  restore->pbRestore->click();
  EXPECT_EQ(sql(s("SELECT count(*) FROM Rec")), s("0"));
  EXPECT_EQ(copies().size(), 1);
}
