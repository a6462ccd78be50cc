// Edit > Undo and Edit > Redo through the real windows on a real tree: an
// edit, a deleted record and a Delete All taken back one by one leave the
// file row for row as it was, Redo makes them again, the history outlives a
// restart, a row another program changed stops an undo, and a safety copy
// looked at has no history to act on, and an open verification report
// follows.

#include "../windows/main/DataTab.h"
#include "RealTrees.h"
#include "TreeRows.h"
#include "history/HistoryStore.h"
#include "windows/verify/VerifyWindow.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QStatusBar>

namespace {
struct UndoWindow : DataTab {
  QString tree;

  void SetUp() override {
    DataTab::SetUp();
    startWithModule();
    tree = copyRealTree(folder, realTrees()[2]);
    open(tree);
    window->tpField->setCurrentIndex(1);
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  }

  // The Edit menu as it opens with no text field focused: what its items say.
  QString caption(const char* item) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QMenu* edit = application.menuBar()->findChild<QMenu*>(s("EditMenu"));
    Q_EMIT edit->aboutToShow();
    return menuItem(item)->text();
  }
  void press(const char* item) {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    menuItem(item)->trigger();
  }
  void editFirstRow(const char* table, const char* heading, const char* text) {
    choose(s(table));
    selectRow(0);
    window->pbEdit->click();
    type(int(oneLineHeadings().indexOf(s(heading))), s(text));
    window->pbAccept->click();
  }
};
}  // namespace

TEST_F(UndoWindow, AnEditADeletionAndADeleteAllAreUndoneOneByOneAndRedone) {
  const TreeRows original = treeRows(tree);
  EXPECT_EQ(caption("EditUndo"), s("&Undo"));
  editFirstRow("PersonTable", "Note", "Edited through the window");
  const TreeRows edited = treeRows(tree);
  choose(s("NameTable"));
  selectRow(1);
  window->pbDelete->click();
  const TreeRows deleted = treeRows(tree);
  choose(s("EventTable"));
  dialogs->answerOk();
  window->pbDeleteAll_Pressed();
  ASSERT_EQ(dialogs->messages, QStringList{s("Do you really want to delete all the records from this table?")});
  dialogs->messages.clear();
  const TreeRows emptied = treeRows(tree);

  EXPECT_EQ(caption("EditUndo"), s("&Undo Delete All of EventTable"));
  press("EditUndo");
  EXPECT_EQ(treeRows(tree), deleted);
  EXPECT_EQ(window->statusBar()->currentMessage(), s("Undone: Delete All of EventTable."));
  EXPECT_EQ(grid().rowCount(), 67);  // the grid shows the events back
  EXPECT_EQ(listedCount(s("EventTable")), s("67"));
  EXPECT_TRUE(caption("EditUndo").startsWith(s("&Undo Delete of NameTable record ")));
  press("EditUndo");
  EXPECT_EQ(treeRows(tree), edited);
  press("EditUndo");
  EXPECT_EQ(treeRows(tree), original);
  EXPECT_EQ(caption("EditUndo"), s("&Undo"));

  EXPECT_EQ(caption("EditRedo"), s("&Redo Edit of PersonTable record 1"));
  press("EditRedo");
  EXPECT_EQ(treeRows(tree), edited);
  press("EditRedo");
  press("EditRedo");
  EXPECT_EQ(treeRows(tree), emptied);
  EXPECT_EQ(caption("EditRedo"), s("&Redo"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}

TEST_F(UndoWindow, AChangeIsUndoneAfterQuittingAndStartingAgain) {
  const TreeRows original = treeRows(tree);
  editFirstRow("PersonTable", "Note", "Before quitting");
  window.reset();
  application.Closing();
  start();
  open(tree);
  EXPECT_EQ(caption("EditUndo"), s("&Undo Edit of PersonTable record 1"));
  press("EditUndo");
  EXPECT_EQ(treeRows(tree), original);
}

TEST_F(UndoWindow, AnUndoMeetingARowAnotherProgramChangedSaysWhichAndChangesNothing) {
  editFirstRow("PersonTable", "Note", "Ours");
  {
    RootsMagicDatabase other;
    ASSERT_TRUE(other.connect(tree));
    ASSERT_TRUE(other.loadModule(rmnocaseModulePath()));
    ASSERT_TRUE(other.sqlExecute(s("UPDATE PersonTable SET Note = 'Theirs' WHERE PersonID = 1")));
  }
  const TreeRows theirs = treeRows(tree);
  press("EditUndo");
  EXPECT_EQ(dialogs->messages,
            QStringList{s("Entry 1 (Edit of PersonTable record 1) cannot be undone: PersonTable record 1 was changed "
                          "since by another program. Nothing was changed.")});
  EXPECT_EQ(treeRows(tree), theirs);
}

TEST_F(UndoWindow, ASafetyCopyLookedAtHasNoHistoryToActOn) {
  editFirstRow("PersonTable", "Note", "After the copy");
  const QStringList copies = QDir(application.safetyCopies.folder()).entryList({s("*.rmtree")}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  const QString copy = QDir(application.safetyCopies.folder()).filePath(copies.first());
  const TreeRows before = treeRows(copy);
  open(copy);
  EXPECT_EQ(caption("EditUndo"), s("&Undo"));
  press("EditUndo");
  EXPECT_EQ(treeRows(copy), before);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}

// Another file put in the tree's place, copied over it or moved over it,
// is never written: the change is refused and the file may be opened anew.
TEST_F(UndoWindow, AFileReplacedOnDiskSinceItWasOpenedIsNeverWritten) {
  const QString other = s(TARNWICK_REAL_TREES_DIR "/rm9-sortdates.rmtree");
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved over it" : "copied over it");
    open(tree);
    window->tpField->setCurrentIndex(1);
    choose(s("PersonTable"));
    if (moved) {
      const QString beside = folder.file(s("other.rmtree"));
      QFile::remove(beside);
      ASSERT_TRUE(QFile::copy(other, beside));
      QFile::setPermissions(beside, QFile::ReadOwner | QFile::WriteOwner);
      ASSERT_EQ(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(tree).constData()), 0);
    } else {
      QFile source(other), target(tree);
      ASSERT_TRUE(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly | QIODevice::Truncate));
      target.write(source.readAll());
    }
    const TreeRows replaced = treeRows(tree);
    dialogs->messages.clear();
    dialogs->answerNo();
    selectRow(0);
    window->pbEdit->click();
    type(int(oneLineHeadings().indexOf(s("Note"))), s("Meant for the royals"));
    window->pbAccept->click();
    EXPECT_EQ(dialogs->messages,
              QStringList{s("The tree %1 was replaced on disk by another file since it was opened, so nothing was "
                            "written.\n\nOpen the file that is there now?")
                              .arg(QDir::toNativeSeparators(tree))});
    EXPECT_EQ(treeRows(tree), replaced);
    window->pbCancel->click();
    // Put the royals back for the next case.
    QFile::remove(tree);
    tree = copyRealTree(folder, realTrees()[2]);
  }
}

TEST_F(UndoWindow, AnOpenVerificationReportFollowsAnUndo) {
  const QString person = sql(s("SELECT min(OwnerID) FROM EventTable WHERE OwnerType = 0"));
  choose(s("PersonTable"));
  selectRow(int(gridColumn(0).indexOf(person)));
  window->pbDelete->click();
  window->pbVerify_Pressed();
  auto* report = window->findChild<VerifyWindow*>();
  ASSERT_TRUE(report);
  const auto reportText = [report] {
    QStringList lines;
    QAbstractItemModel* model = report->lbVerify->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
    return lines.join(QLatin1Char('\n'));
  };
  const QString broken = s("points to invalid PersonId ") + person;
  EXPECT_TRUE(reportText().contains(broken)) << reportText().toStdString();
  press("EditUndo");
  EXPECT_FALSE(reportText().contains(broken)) << reportText().toStdString();
  report->close();
}

// A history that cannot be written: the user is asked before the tree is
// changed without it; No leaves the tree alone.
TEST_F(UndoWindow, AChangeThatCannotBeRecordedIsMadeOnlyWhenTheUserSaysSo) {
  QFile blocker(HistoryStore::defaultFolder());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const TreeRows original = treeRows(tree);
  dialogs->answerNo();
  editFirstRow("PersonTable", "Note", "Not without a history");
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(
      s("Tarnwick cannot record this change in the tree's history, so it could not be undone.\n")));
  EXPECT_TRUE(dialogs->messages[0].endsWith(s("\n\nChange the tree all the same?")));
  EXPECT_EQ(treeRows(tree), original);
  dialogs->answerYes();
  window->pbAccept->click();
  EXPECT_NE(treeRows(tree), original);
  EXPECT_EQ(dialogs->unexpected, 0);
}
