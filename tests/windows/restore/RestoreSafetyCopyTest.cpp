// File > Restore Safety Copy… through the real windows: a Delete All undone
// by restoring the copy made before it (after good edits, in the setup of a
// first start, without losing the edits), what a restore would undo listed,
// a damaged copy refused, a copy of another tree once at the same path asked
// about, and a copy opened from the Backups folder shown read-only.

#include "../main/DataTab.h"
#include "KilledAction.h"
#include "OwnModule.h"
#include "RealTrees.h"
#include "windows/restore/RestoreChanges.h"
#include "windows/restore/RestoreSafetyCopyWindow.h"
#include "windows/shell/ToolWindows.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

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
  EXPECT_EQ(listed->text(3), s("before Delete All of Rec"));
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

TEST_F(RestoreSafetyCopy, ACopyOpenedFromTheBackupsFolderIsReadOnlyAndSaysSo) {
  deleteAll();
  ASSERT_EQ(copies().size(), 1);
  const QString copy = QDir(application.safetyCopies.folder()).filePath(copies().first());
  const QByteArray before = fileHash(copy);
  open(copy);
  EXPECT_TRUE(application.rsqlDB->isReadOnly());
  EXPECT_TRUE(window->stDatabaseName->text().endsWith(s("(safety copy, read-only)")))
      << window->stDatabaseName->text().toStdString();
  EXPECT_TRUE(window->windowTitle().contains(s("safety copy"))) << window->windowTitle().toStdString();
  choose(s("Rec"));
  dialogs->answerOk();
  dialogs->messages.clear();
  window->pbDeleteAll->click();
  EXPECT_EQ(sql(s("SELECT count(*) FROM Rec")), s("3"));
  EXPECT_EQ(fileHash(copy), before);
  EXPECT_EQ(copies().size(), 1);
  EXPECT_EQ(application.safetyCopies.copiesOf(folder.file(s("family.rmtree"))).size(), 1u);
}

namespace {
QByteArray recordWithIdentity(const char* identity) {
  return QByteArray("\xEF\xBB\xBF<Root><Version>10000</Version><UniqueID>") + identity +
         QByteArray("</UniqueID></Root>");
}

struct RestoreOfAnotherTree : DataTab {};
}  // namespace

TEST_F(RestoreOfAnotherTree, IsListedAsAnotherTreesCopyAndAskedAbout) {
  startWithModule();
  const QString path = folder.file(s("family.rmtree"));
  {
    RootsMagicFixture first(path, FixtureOptions().withDataRec(recordWithIdentity("FIRST0001")));
    first.exec(s("CREATE TABLE Rec (a TEXT); INSERT INTO Rec VALUES ('first');"));
  }
  open(path);
  window->tpField->setCurrentIndex(1);
  choose(s("Rec"));
  dialogs->answerOk();
  window->pbDeleteAll->click();
  ASSERT_EQ(application.safetyCopies.copiesOf(path, s("FIRST0001")).size(), 1u);

  // Another tree put where the first one was.
  ASSERT_TRUE(QFile::remove(path));
  {
    RootsMagicFixture second(path, FixtureOptions().withDataRec(recordWithIdentity("SECOND002")));
    second.exec(s("CREATE TABLE Rec (a TEXT); INSERT INTO Rec VALUES ('second');"));
  }
  open(path);
  auto restore = prepareRestoreSafetyCopyWindow(window.get());
  ASSERT_EQ(restore->lbCopies->topLevelItemCount(), 1);
  EXPECT_TRUE(restore->lbCopies->topLevelItem(0)->text(3).contains(s("another tree")));
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
  dialogs->answerOk();
  dialogs->answerCancelConfirm();
  dialogs->messages.clear();
  restore->pbRestore->click();
  ASSERT_EQ(dialogs->messages.size(), 2);
  EXPECT_TRUE(dialogs->messages[1].contains(s("a copy of another tree"))) << dialogs->messages[1].toStdString();
  EXPECT_EQ(sql(s("SELECT group_concat(a) FROM Rec")), s("second"));
  EXPECT_EQ(dialogs->unexpected, 0);
}

// The copy's file is what is restored, so its identity is read from the file
// when Restore is chosen, not from the list of copies: a copy whose bytes were
// replaced by another tree's (or by a tree without an identity) gets the
// question about another tree, and Cancel there leaves the tree as it is.
TEST_F(RestoreOfAnotherTree, ACopyWhoseFileNowHoldsAnotherTreeIsAskedAbout) {
  startWithModule();
  const QString path = folder.file(s("family.rmtree"));
  {
    RootsMagicFixture first(path, FixtureOptions().withDataRec(recordWithIdentity("FIRST0001")));
    first.exec(s("CREATE TABLE Rec (a TEXT); INSERT INTO Rec VALUES ('first');"));
  }
  open(path);
  window->tpField->setCurrentIndex(1);
  choose(s("Rec"));
  dialogs->answerOk();
  window->pbDeleteAll->click();
  const std::vector<SafetyCopy> listed = application.safetyCopies.copiesOf(path, s("FIRST0001"));
  ASSERT_EQ(listed.size(), 1u);
  application.safetyCopies.waitForChecks();

  struct Case {
    const char* what;
    FixtureOptions options;
  };
  const std::vector<Case> cases{
      {"another tree's identity", FixtureOptions().withDataRec(recordWithIdentity("OTHER0002"))},
      {"no identity at all", FixtureOptions().withoutVersionRecord()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes of the listed copy replaced in place: the list still says it is a copy of this tree.
    ASSERT_TRUE(QFile::remove(listed.front().path));
    {
      RootsMagicFixture other(listed.front().path, c.options);
      other.exec(s("CREATE TABLE Rec (a TEXT); INSERT INTO Rec VALUES ('other');"));
    }
    auto restore = prepareRestoreSafetyCopyWindow(window.get());
    ASSERT_EQ(restore->lbCopies->topLevelItemCount(), 1);
    EXPECT_FALSE(restore->lbCopies->topLevelItem(0)->text(3).contains(s("another tree")));
    restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
    dialogs->answerOk();
    dialogs->answerCancelConfirm();
    dialogs->messages.clear();
    restore->pbRestore->click();
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_TRUE(dialogs->messages[1].contains(s("a copy of another tree"))) << dialogs->messages[1].toStdString();
    EXPECT_NE(restore->result(), QDialog::Accepted);
    EXPECT_EQ(sql(s("SELECT count(*) FROM Rec")), s("0"));
    EXPECT_EQ(dialogs->unexpected, 0);
  }
}

namespace {
// The setup of a first start: no preferences file, so nothing chosen, and
// Tarnwick's own module beside the program.
struct RestoreInTheDefaultSetup : DataTab {
  OwnModule own;
};
}  // namespace

TEST_F(RestoreInTheDefaultSetup, AWrongDeleteAllAfterGoodEditsIsUndoneWithoutLosingTheEdits) {
  start();
  ASSERT_TRUE(prefs.read().isEmpty());
  ASSERT_TRUE(application.mUnifuzzPath.isEmpty());
  const QString tree = copyRealTree(folder, realTrees()[2]);
  open(tree);
  window->tpField->setCurrentIndex(1);
  ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s("\n")).toStdString();

  // A good edit, then a wrong Delete All.
  choose(s("PersonTable"));
  selectRow(0);
  window->pbEdit->click();
  type(2, s("EDITED-KEEP"));  // UniqueID
  window->pbAccept->click();
  ASSERT_EQ(sql(s("SELECT count(*) FROM PersonTable WHERE UniqueID = 'EDITED-KEEP'")), s("1"))
      << dialogs->messages.join(s("\n")).toStdString() << oneLineHeadings().join(s(",")).toStdString();
  const QString events = sql(s("SELECT count(*) FROM EventTable"));
  ASSERT_NE(events, s("0"));
  choose(s("EventTable"));
  dialogs->answerOk();
  window->pbDeleteAll->click();
  ASSERT_EQ(sql(s("SELECT count(*) FROM EventTable")), s("0"));
  EXPECT_FALSE(dialogs->messages.join(s("\n")).contains(s("could not make a safety copy")))
      << dialogs->messages.join(s("\n")).toStdString();

  auto restore = prepareRestoreSafetyCopyWindow(window.get());
  ASSERT_EQ(restore->lbCopies->topLevelItemCount(), 2);
  EXPECT_EQ(restore->lbCopies->topLevelItem(0)->text(3), s("before Delete All of EventTable"));
  EXPECT_EQ(restore->lbCopies->topLevelItem(1)->text(3), s("before Edit of PersonTable"));
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
  dialogs->answerOk();
  restore->pbRestore->click();
  ASSERT_EQ(restore->result(), QDialog::Accepted) << dialogs->messages.join(s("\n")).toStdString();

  EXPECT_EQ(sql(s("SELECT count(*) FROM EventTable")), events);
  EXPECT_EQ(sql(s("SELECT count(*) FROM PersonTable WHERE UniqueID = 'EDITED-KEEP'")), s("1"));
  EXPECT_EQ(sql(s("PRAGMA integrity_check")), s("ok"));
  EXPECT_EQ(dialogs->unexpected, 0);
}

namespace {
bool comparisonEnds(RestoreChanges* changes) {
  QElapsedTimer clock;
  clock.start();
  while (changes->comparing() && clock.elapsed() < 60000) QTest::qWait(20);
  return !changes->comparing();
}

QStringList rowTexts(const QTreeWidgetItem* item) {
  QStringList texts;
  for (int column = 0; column < item->columnCount(); ++column) texts << item->text(column);
  return texts;
}

const QTreeWidgetItem* valueRow(QTreeWidget* list, const QString& column) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == column) return list->topLevelItem(i);
  return nullptr;
}
}  // namespace

// The copy made before the edit: restoring it would undo the edit and the
// Delete All; the list says so table by table, row by row, value by value.
TEST_F(RestoreInTheDefaultSetup, TheWindowListsWhatARestoreWouldUndo) {
  start();
  const QString tree = copyRealTree(folder, realTrees()[2]);
  open(tree);
  window->tpField->setCurrentIndex(1);
  choose(s("PersonTable"));
  selectRow(0);
  const QString person = gridRow(0).first();
  const QString uniqueId = sql(s("SELECT UniqueID FROM PersonTable WHERE PersonID = ") + person);
  window->pbEdit->click();
  type(2, s("EDITED-KEEP"));  // UniqueID
  window->pbAccept->click();
  const QString events = sql(s("SELECT count(*) FROM EventTable"));
  const QString firstEvent = sql(s("SELECT min(EventID) FROM EventTable"));
  choose(s("EventTable"));
  dialogs->answerOk();
  window->pbDeleteAll->click();
  ASSERT_EQ(sql(s("SELECT count(*) FROM EventTable")), s("0"));

  auto restore = prepareRestoreSafetyCopyWindow(window.get());
  RestoreChanges* changes = restore->changes;
  ASSERT_EQ(restore->lbCopies->topLevelItemCount(), 2);
  EXPECT_EQ(changes->lbChanges->topLevelItemCount(), 0);
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(1));  // before Edit of PersonTable
  EXPECT_TRUE(changes->comparing());  // in the background: the window is back at once
  ASSERT_TRUE(comparisonEnds(changes));

  ASSERT_EQ(changes->lbChanges->topLevelItemCount(), 2) << changes->stChanges->text().toStdString();
  EXPECT_EQ(rowTexts(changes->lbChanges->topLevelItem(0)), (QStringList{s("EventTable"), s("0"), s("0"), events}));
  EXPECT_EQ(rowTexts(changes->lbChanges->topLevelItem(1)), (QStringList{s("PersonTable"), s("0"), s("1"), s("0")}));

  QAbstractItemModel* rows = changes->lbChangedRows->model();
  changes->lbChanges->setCurrentItem(changes->lbChanges->topLevelItem(1));
  ASSERT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), s("PersonID"));
  EXPECT_EQ(rows->index(0, 0).data().toString(), s("Changed since"));
  EXPECT_EQ(rows->index(0, 1).data().toString(), person);
  EXPECT_TRUE(rows->index(0, 2).data().toString().contains(s("UniqueID")));
  changes->lbChangedRows->setCurrentIndex(rows->index(0, 0));
  const QTreeWidgetItem* edited = valueRow(changes->lbRowValues, s("UniqueID"));
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(rowTexts(edited), (QStringList{s("UniqueID"), uniqueId, s("EDITED-KEEP")}));
  EXPECT_TRUE(edited->font(0).bold());
  const QTreeWidgetItem* sex = valueRow(changes->lbRowValues, s("Sex"));
  ASSERT_NE(sex, nullptr);
  EXPECT_FALSE(sex->font(0).bold());
  EXPECT_TRUE(sex->text(1) == s("Male") || sex->text(1) == s("Female")) << sex->text(1).toStdString();  // readable

  changes->lbChanges->setCurrentItem(changes->lbChanges->topLevelItem(0));
  ASSERT_EQ(rows->rowCount(), events.toInt());
  EXPECT_EQ(rows->index(0, 0).data().toString(), s("Removed since"));
  EXPECT_EQ(rows->index(0, 1).data().toString(), firstEvent);
  changes->lbChangedRows->setCurrentIndex(rows->index(0, 0));
  const QTreeWidgetItem* owner = valueRow(changes->lbRowValues, s("OwnerID"));
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(owner->text(1).endsWith(s("]"))) << owner->text(1).toStdString();  // a name, read in the copy
  EXPECT_EQ(owner->text(2), QString());

  // The newest copy, made before the Delete All, would undo only that.
  restore->lbCopies->setCurrentItem(restore->lbCopies->topLevelItem(0));
  ASSERT_TRUE(comparisonEnds(changes));
  ASSERT_EQ(changes->lbChanges->topLevelItemCount(), 1);
  EXPECT_EQ(rowTexts(changes->lbChanges->topLevelItem(0)), (QStringList{s("EventTable"), s("0"), s("0"), events}));
  EXPECT_EQ(dialogs->unexpected, 0);
}
