// Using the Data tab's grid as a first-time user does: names readable at
// once, the editor's columns under the grid's, copying cells to a
// spreadsheet, and typing straight after Edit Record.

#include "DataTab.h"
#include "app/CellsText.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

namespace {
const char* kNames =
    "CREATE TABLE Names (Surname TEXT, Given TEXT);"
    "INSERT INTO Names (Surname, Given) VALUES ('Ashworth-Pilkington', 'Mary Ellen'), ('Ashworth', 'John'), ('Hey', "
    "'Ann');";

struct GridUse : DataTab {
  void openNames() {
    openTreeWith(s(kNames), s("Names"));
    ASSERT_EQ(grid().rowCount(), 3);
  }
  QString clipboard() const { return QGuiApplication::clipboard()->text(); }
};
}  // namespace

// Three columns share the grid's width as laid out; a 20-character surname
// in a table of many columns still gets a column it fits in, up to a third of
// the grid, and the editor's columns stand under the grid's.
TEST_F(GridUse, ColumnsStartWideEnoughForTheirHeadingAndFirstRows) {
  QString wide = s(kNames);
  wide.replace(s("Given TEXT)"), s("Given TEXT, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12)"));
  openTreeWith(wide, s("Names"));
  QHeaderView* header = window->lbRecords->horizontalHeader();
  ASSERT_EQ(header->count(), 13);
  const int surname = window->lbRecords->fontMetrics().horizontalAdvance(s("Ashworth-Pilkington"));
  EXPECT_GT(header->sectionSize(1), surname);
  EXPECT_LE(header->sectionSize(1), 798 / 3);
  EXPECT_GE(header->sectionSize(0), 50);   // PriKey: at least as laid out
  EXPECT_EQ(header->sectionSize(12), 60);  // an empty column keeps the laid-out width
  for (int c = 0; c < header->count(); ++c)
    EXPECT_EQ(window->lbOneLine->horizontalHeader()->sectionSize(c), header->sectionSize(c)) << c;

  header->resizeSection(2, 150);  // the user widens a column: the editor follows
  EXPECT_EQ(window->lbOneLine->horizontalHeader()->sectionSize(2), 150);

  // A cell of a thousand characters is capped at a third of the grid.
  application.rsqlDB->sqlExecute(s("UPDATE Names SET Given = printf('%.1000c', 'x') WHERE Surname = 'Hey'"));
  choose(s("Names"));
  EXPECT_LE(header->sectionSize(2), std::max(60, window->lbRecords->maximumViewportSize().width() / 3));
  EXPECT_GT(header->sectionSize(2), 200);
}

TEST_F(GridUse, CopyGivesTheSelectedCellsAsTabSeparatedLines) {
  openNames();
  QTableView* view = window->lbRecords;
  view->selectionModel()->select(QItemSelection(grid().index(0, 0), grid().index(1, 2)),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QString expected = s("1\tAshworth-Pilkington\tMary Ellen\n2\tAshworth\tJohn\n");
  EXPECT_EQ(selectedCellsText(*view), expected);
  // Two rows are no one record to edit or delete.
  EXPECT_FALSE(window->pbEdit->isEnabled());
  EXPECT_FALSE(window->pbDelete->isEnabled());

  // The Copy keys, sent to the grid as the keyboard would.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard(), expected);

  // Edit > Copy and Edit > Select All act on the focused grid.
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Without a window manager nothing activates a window on its own.
  QApplication::setActiveWindow(window.get());
  view->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), view);
  menuItem("EditSelectAll")->trigger();
  QGuiApplication::clipboard()->clear();
  menuItem("EditCopy")->trigger();
  EXPECT_EQ(clipboard(), expected + s("3\tHey\tAnn\n"));
}

TEST_F(GridUse, CellsWithTabsLineBreaksOrQuotesAreQuotedForSpreadsheets) {
  openTreeWith(s("CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('a\tb'), ('two\nlines'), "
                 "('say \"hi\"'), ('plain');"),
               s("Notes"));
  window->lbRecords->selectAll();
  EXPECT_EQ(selectedCellsText(*window->lbRecords),
            s("1\t\"a\tb\"\n2\t\"two\nlines\"\n3\t\"say \"\"hi\"\"\"\n4\tplain\n"));
}

TEST_F(GridUse, AfterEditRecordTypingGoesIntoTheFirstEditableCell) {
  openNames();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Without a window manager nothing activates a window on its own.
  QApplication::setActiveWindow(window.get());
  selectRow(1);
  window->pbEdit->click();
  QApplication::processEvents();
  EXPECT_EQ(window->lbOneLine->currentColumn(), 1);
  EXPECT_EQ(QApplication::focusWidget(), window->lbOneLine);
  for (const QChar c : s("Ashworth-Smith")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  window->pbAccept->click();
  EXPECT_EQ(sql(s("SELECT Surname FROM Names WHERE rowid = 2")), s("Ashworth-Smith"));
}
