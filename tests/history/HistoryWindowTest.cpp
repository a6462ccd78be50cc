// Edit > History... through the real windows on a real tree: the entries of
// an edit, a deleted record and a Delete All, newest first; an entry opened
// into its rows, before and after, as Readable Values shows them, and a row
// reached in the grid; an older entry undone alone while the later ones
// stay, refused when a later one changed its rows; everything undone back
// to an entry; all of it from the keyboard; and no history for a safety
// copy looked at.

#include "../windows/main/DataTab.h"
#include "RealTrees.h"
#include "TreeRows.h"
#include "windows/history/HistoryWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QStatusBar>

namespace {
struct HistoryWindowTest : DataTab {
  QString tree;

  void SetUp() override {
    DataTab::SetUp();
    startWithModule();
    tree = copyRealTree(folder, realTrees()[2]);  // the small royals
    open(tree);
    window->tpField->setCurrentIndex(1);
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  }

  void editRow(const char* table, int row, const char* heading, const char* text) {
    choose(s(table));
    selectRow(row);
    window->pbEdit->click();
    type(int(oneLineHeadings().indexOf(s(heading))), s(text));
    window->pbAccept->click();
  }
  void deleteAll(const char* table) {
    choose(s(table));
    dialogs->answerOk();
    window->pbDeleteAll_Pressed();
    dialogs->messages.clear();
  }

  HistoryWindow* openHistory() {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QAction* item = menuItem("EditHistory");
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    auto* history = window->findChild<HistoryWindow*>();
    EXPECT_TRUE(history);
    return history;
  }
  static QStringList column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row) texts << list->topLevelItem(row)->text(column);
    return texts;
  }
  static void chooseEntry(HistoryWindow* history, qint64 number) {
    const QStringList numbers = column(history->lbEntries, 0);
    const int row = int(numbers.indexOf(QString::number(number)));
    ASSERT_GE(row, 0) << "no entry " << number;
    history->lbEntries->setCurrentItem(history->lbEntries->topLevelItem(row));
  }
  // The chosen row's values: "Column: before | after" per line.
  static QStringList rowValues(HistoryWindow* history) {
    QStringList lines;
    for (int row = 0; row < history->lbRowValues->topLevelItemCount(); ++row) {
      const QTreeWidgetItem* item = history->lbRowValues->topLevelItem(row);
      lines << item->text(0) + s(": ") + item->text(1) + s(" | ") + item->text(2);
    }
    return lines;
  }
};
}  // namespace

TEST_F(HistoryWindowTest, ListsTheEntriesNewestFirstAndOpensEachIntoItsReadableRows) {
  const qint64 name = sql(s("SELECT NameID FROM NameTable ORDER BY NameID LIMIT 1 OFFSET 1")).toLongLong();
  const QString surname = sql(s("SELECT Surname FROM NameTable WHERE NameID = %1").arg(name));
  const QString owner = sql(s("SELECT OwnerID FROM NameTable WHERE NameID = %1").arg(name));
  const QString firstEvent = sql(s("SELECT min(EventID) FROM EventTable"));
  const QString eventDate = sql(s("SELECT rm_date(Date) FROM EventTable WHERE EventID = %1").arg(firstEvent));
  ASSERT_FALSE(eventDate.isEmpty());

  editRow("PersonTable", 0, "Note", "Edited for the history");
  choose(s("NameTable"));
  selectRow(1);
  window->pbDelete->click();
  deleteAll("EventTable");

  HistoryWindow* history = openHistory();
  ASSERT_TRUE(history);
  EXPECT_EQ(column(history->lbEntries, 0), (QStringList{s("3"), s("2"), s("1")}));
  EXPECT_EQ(column(history->lbEntries, 2),
            (QStringList{s("Delete All of EventTable"), s("Delete of NameTable record %1").arg(name),
                         s("Edit of PersonTable record 1")}));
  EXPECT_EQ(history->lbEntries->topLevelItem(0)->text(3), s("EventTable: 0 added, 0 changed, 67 deleted"));
  EXPECT_FALSE(history->stReach->isVisible());

  // The newest is chosen: the Delete All's rows, as deleted, the first one's date as it reads.
  EXPECT_EQ(history->stRows->text(), s("Entry 3, Delete All of EventTable: 67 rows."));
  ASSERT_EQ(history->lbEntryRows->topLevelItemCount(), 67);
  EXPECT_EQ(history->lbEntryRows->topLevelItem(0)->text(0), s("Deleted"));
  EXPECT_EQ(history->lbEntryRows->topLevelItem(0)->text(2), firstEvent);
  EXPECT_TRUE(rowValues(history).contains(s("Date: %1 | ").arg(eventDate)))
      << rowValues(history).join(s("\n")).toStdString();

  chooseEntry(history, 2);
  ASSERT_EQ(history->lbEntryRows->topLevelItemCount(), 1);
  EXPECT_EQ(column(history->lbEntryRows, 1), QStringList{s("NameTable")});
  // A link reads as the tree reads it now (the person without the name deleted).
  const QString ownerNow = sql(s("SELECT rm_link('person', %1)").arg(owner));
  ASSERT_FALSE(ownerNow.isEmpty());
  const QStringList deleted = rowValues(history);
  EXPECT_TRUE(deleted.contains(s("Surname: %1 | ").arg(surname))) << deleted.join(s("\n")).toStdString();
  EXPECT_TRUE(deleted.contains(s("OwnerID: %1 | ").arg(ownerNow))) << deleted.join(s("\n")).toStdString();

  // The edit: the changed column before and after, and its record reached in the grid.
  chooseEntry(history, 1);
  EXPECT_EQ(column(history->lbEntryRows, 3).value(0).split(s(", ")).first(), s("Note"));
  EXPECT_TRUE(rowValues(history).filter(s("Note: ")).value(0).endsWith(s(" | Edited for the history")))
      << rowValues(history).join(s("\n")).toStdString();
  ASSERT_TRUE(history->pbShowInGrid->isEnabled());
  window->tpField->setCurrentIndex(0);
  history->pbShowInGrid->click();
  EXPECT_EQ(window->tpField->currentIndex(), 1);
  EXPECT_EQ(window->lbTable->currentItem()->text(0), s("PersonTable"));
  const QModelIndexList chosen = window->lbRecords->selectionModel()->selectedRows();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(grid().cellText(chosen.first().row(), 0), s("1"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  history->close();
}

TEST_F(HistoryWindowTest, AnOlderEntryIsUndoneAloneUnlessALaterOneChangedItsRowAndAllBackToAnEntry) {
  const TreeRows original = treeRows(tree);
  editRow("PersonTable", 0, "Note", "one");
  editRow("PersonTable", 1, "Note", "two");
  editRow("PersonTable", 0, "Note", "one again");
  HistoryWindow* history = openHistory();
  ASSERT_TRUE(history);

  // Entry 2 alone: entries 1 and 3 stay.
  chooseEntry(history, 2);
  history->pbUndoEntry->click();
  EXPECT_EQ(column(history->lbEntries, 4), (QStringList{QString(), s("undone"), QString()}));
  EXPECT_EQ(history->lbEntries->topLevelItem(1)->foreground(2),
            history->palette().brush(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(sql(s("SELECT Note FROM PersonTable WHERE PersonID = 1")), s("one again"));
  EXPECT_EQ(window->statusBar()->currentMessage(), s("Undone: entry 2, Edit of PersonTable record 2."));
  EXPECT_TRUE(history->pbRedo->isEnabled());

  // Entry 1 alone: its row was changed since by entry 3, so nothing is written.
  const TreeRows before = treeRows(tree);
  chooseEntry(history, 1);
  history->pbUndoEntry->click();
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(
      s("Entry 1 (Edit of PersonTable record 1) cannot be undone: PersonTable record 1 was changed since by entry 3 "
        "(Edit of PersonTable record 1, ")))
      << dialogs->messages[0].toStdString();
  EXPECT_TRUE(treeRows(tree) == before);
  EXPECT_EQ(column(history->lbEntries, 4), (QStringList{QString(), s("undone"), QString()}));

  // Back to entry 1: entry 3, then entry 1.
  history->pbUndoBack->click();
  EXPECT_TRUE(treeRows(tree) == original);
  EXPECT_EQ(column(history->lbEntries, 4), (QStringList{s("undone"), s("undone"), s("undone")}));
  EXPECT_FALSE(history->pbUndoEntry->isEnabled());
  history->close();
}

TEST_F(HistoryWindowTest, FollowsChangesMadeWhileItIsOpenAndWorksFromTheKeyboard) {
  const TreeRows original = treeRows(tree);
  editRow("PersonTable", 0, "Note", "first");
  HistoryWindow* history = openHistory();
  ASSERT_TRUE(history);
  EXPECT_EQ(history->lbEntries->topLevelItemCount(), 1);
  editRow("PersonTable", 1, "Note", "second");  // made in the main window while the history is open
  EXPECT_EQ(column(history->lbEntries, 0), (QStringList{s("2"), s("1")}));

  history->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(history));
  history->lbEntries->setFocus();
  QTest::keyClick(history->lbEntries, Qt::Key_Down);
  EXPECT_EQ(history->lbEntries->currentItem()->text(0), s("1"));
  QTest::keyClick(history->lbEntries, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), history->lbEntryRows);
  EXPECT_EQ(history->lbEntryRows->currentItem()->text(1), s("PersonTable"));
  // A mnemonic clicks its button as a click is seen: a moment later.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);  // Undo Back to Here
  EXPECT_TRUE(QTest::qWaitFor([&] { return column(history->lbEntries, 4) == QStringList{s("undone"), s("undone")}; }));
  EXPECT_TRUE(treeRows(tree) == original);
  QTest::keyClick(history->lbEntries, Qt::Key_Up);
  QTest::keyClick(history->lbEntries, Qt::Key_Down);
  EXPECT_EQ(history->lbEntries->currentItem()->text(0), s("1"));
  QTest::keyClick(history->lbEntries, Qt::Key_R, Qt::AltModifier);  // Redo This Entry: entry 1, taken back last
  EXPECT_TRUE(QTest::qWaitFor([&] { return sql(s("SELECT Note FROM PersonTable WHERE PersonID = 1")) == s("first"); }));
  QTest::keyClick(history->lbEntries, Qt::Key_Escape);
  EXPECT_FALSE(history->isVisible());
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}

TEST_F(HistoryWindowTest, ASafetyCopyLookedAtHasNoHistoryToShow) {
  editRow("PersonTable", 0, "Note", "After the copy");
  const QStringList copies = QDir(application.safetyCopies.folder()).entryList({s("*.rmtree")}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  open(QDir(application.safetyCopies.folder()).filePath(copies.first()));
  EXPECT_FALSE(menuItem("EditHistory")->isEnabled());
  menuItem("EditHistory")->trigger();
  EXPECT_FALSE(window->findChild<HistoryWindow*>());
}

TEST_F(HistoryWindowTest, SaysHowFarBackUndoReachesWhenTheHistoryDroppedItsOldestEntries) {
  application.historyLimits.entries = 2;
  open(tree);
  window->tpField->setCurrentIndex(1);
  for (int row = 0; row < 3; ++row) editRow("PersonTable", row, "Note", "kept within the limits");
  HistoryWindow* history = openHistory();
  ASSERT_TRUE(history);
  EXPECT_EQ(column(history->lbEntries, 0), (QStringList{s("3"), s("2")}));
  EXPECT_TRUE(history->stReach->isVisible());
  EXPECT_TRUE(history->stReach->text().startsWith(
      s("The history keeps only the newest changes: Undo reaches back to entry 2 of ")))
      << history->stReach->text().toStdString();
  history->close();
}
