// Find and sort in the record grid, driven through the real Data tab: the
// find field narrows the grid by SQL and the count label says how far, the
// headings sort, and what the buttons do to the rows found.

#include "DataTab.h"
#include "QtPrinters.h"

#include <QLineEdit>
#include <QShortcut>

namespace {
// Each record is there to trip one search case: two Smiths in different case, a percent in '100%
// sure', an underscore in 'a_b', a quote in O'Hara (written doubled in the SQL literal), a NULL
// note, and 'aXb 10 sure', which a LIKE pattern would match for both 'a_b' and '0% s' if those
// characters were wildcards.
const char* kKin =
    "CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT, Note TEXT);"
    "INSERT INTO Kin VALUES (1, 'Anna Smith', 'born 1801'), (2, 'Bert Jones', '100% sure'),"
    " (3, 'cora smith', 'a_b'), (4, 'Dora O''Hara', NULL), (5, 'Ed', 'aXb 10 sure');";
// The closing sentence of the Delete All confirmation, which the search-time warning in the Delete
// All test is prefixed to.
const char* kQuestion = "Do you really want to delete all the records from this table?";

struct RecordSearch : DataTab {
  void openKin() {
    openTreeWith(s(kKin), s("Kin"));
    ASSERT_EQ(grid().rowCount(), 5);
  }
  // Typed into the find field as a user types, then Enter.
  void find(const QString& text) {
    window->tfFind->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(window->tfFind, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(window->tfFind, text);
    }
    QTest::keyClick(window->tfFind, Qt::Key_Return);
  }
  QHeaderView* headings() { return window->lbRecords->horizontalHeader(); }
};
}  // namespace

TEST_F(RecordSearch, FindNarrowsTheGridIgnoringCaseAndEscapeShowsAllAgain) {
  openKin();
  find(s("SMITH"));
  // 'Anna Smith' and 'cora smith' both match, so case is ignored; the label gives found of total
  // while a search is active.
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("3")}));
  EXPECT_EQ(window->stNumRecords->text(), s("2 of 5 records"));
  find(s("1"));  // the row id is a shown column too
  // Record 1 matches through 'born 1801', 2 through '100% sure' and 5 through '10 sure'. The Code
  // and rowid columns hold 1 for record 1 as well, so each row is counted once however many
  // columns match.
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("2"), s("5")}));
  find(s("nobody"));
  EXPECT_EQ(grid().rowCount(), 0);
  EXPECT_EQ(window->stNumRecords->text(), s("0 of 5 records"));

  // Escape empties the field and restores all rows; the label drops the 'of' form once nothing is
  // searched.
  QTest::keyClick(window->tfFind, Qt::Key_Escape);
  EXPECT_EQ(window->tfFind->text(), QString());
  EXPECT_EQ(grid().rowCount(), 5);
  EXPECT_EQ(window->stNumRecords->text(), s("5 records"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordSearch, PercentUnderscoreAndQuoteAreFoundAsTypedText) {
  openKin();
  const struct {
    const char* typed;
    QStringList rows;
  } cases[] = {{"%", {s("2")}}, {"0% s", {s("2")}},   {"_", {s("3")}}, {"a_b", {s("3")}},
               {"'", {s("4")}}, {"O'Hara", {s("4")}}, {"\\", {}}};
  for (const auto& c : cases) {
    find(s(c.typed));
    EXPECT_EQ(gridColumn(0), c.rows) << c.typed;
  }
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordSearch, TypingSearchesAfterAPauseAndCtrlFPutsTheCursorInTheField) {
  openKin();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Ctrl+F is pressed from the first tab, so the shortcut must also switch to the Data tab (index
  // 1).
  window->tpField->setCurrentIndex(0);
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(window->tpField->currentIndex(), 1);
  EXPECT_TRUE(window->tfFind->hasFocus());
  QTest::keyClicks(window->tfFind, s("jones"));
  EXPECT_EQ(grid().rowCount(), 5);  // not yet
  // Waits at most 100 × 20 ms = 2 s for the delayed search to leave the single Jones row.
  for (int waited = 0; waited < 100 && grid().rowCount() != 1; ++waited) QTest::qWait(20);
  EXPECT_EQ(gridColumn(0), QStringList{s("2")});
}

TEST_F(RecordSearch, EditAndDeleteOfAFoundRowChangeThatRecordOnly) {
  openKin();
  find(s("smith"));
  // Row 1 of the two found rows; typed column 2 is Name, after PriKey and Code.
  selectRow(1);  // cora, record 3
  window->pbEdit->click();
  type(2, s("Cora Smith"));
  window->pbAccept->click();
  EXPECT_EQ(sqlColumn(s("SELECT Name FROM Kin ORDER BY Code")),
            (QStringList{s("Anna Smith"), s("Bert Jones"), s("Cora Smith"), s("Dora O'Hara"), s("Ed")}));
  // The edited record stays at its place among the found rows, because the search is kept after
  // the edit.
  EXPECT_EQ(gridRow(1), (QStringList{s("3"), s("3"), s("Cora Smith"), s("a_b")}));

  selectRow(0);
  window->pbDelete->click();
  EXPECT_EQ(sqlColumn(s("SELECT Code FROM Kin")), (QStringList{s("2"), s("3"), s("4"), s("5")}));
  // After record 1 is deleted, only record 3 still matches 'smith'.
  EXPECT_EQ(gridColumn(0), QStringList{s("3")});
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordSearch, DeleteAllDuringASearchNamesTheWholeTableAndEmptiesIt) {
  openKin();
  find(s("smith"));
  const QString question = s("Delete All deletes every record of Kin, all 5 of them, not only the 2 that the search "
                             "shows.\n\n") +
                           s(kQuestion);
  // Cancel must leave all 5 records, though the grid shows only 2.
  dialogs->answerCancelConfirm();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, QStringList{question});
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("5"));

  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("0"));
  EXPECT_EQ(grid().rowCount(), 0);
  EXPECT_EQ(window->stNumRecords->text(), s("0 records"));
}

TEST_F(RecordSearch, AHeadingClickSortsAscendingThenDescendingThenRowOrderAndKeepsTheSearch) {
  openKin();
  window->show();
  const auto clickHeading = [this](int column) {
    QHeaderView* header = headings();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  clickHeading(3);  // Note: NULL first, then as text
  // NULL sorts first, then byte order: '100% sure', 'aXb 10 sure' ('X' sorts before '_'), 'a_b',
  // 'born 1801'.
  EXPECT_EQ(gridColumn(0), (QStringList{s("4"), s("2"), s("5"), s("3"), s("1")}));
  EXPECT_EQ(headings()->sortIndicatorSection(), 3);
  EXPECT_EQ(headings()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(window->lbRecords->accessibleDescription(), s("Sorted by Note, ascending"));
  clickHeading(3);
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("3"), s("5"), s("2"), s("4")}));
  EXPECT_EQ(headings()->sortIndicatorOrder(), Qt::DescendingOrder);

  find(s("sure"));  // the sort stays with the search
  // The search keeps the descending Note sort, so 'aXb 10 sure' (5) comes before '100% sure' (2).
  EXPECT_EQ(gridColumn(0), (QStringList{s("5"), s("2")}));
  clickHeading(3);
  // A third click drops the sort: rows return to rowid order, the indicator goes to -1, and the
  // search stays.
  EXPECT_EQ(gridColumn(0), (QStringList{s("2"), s("5")}));
  EXPECT_EQ(headings()->sortIndicatorSection(), -1);
  EXPECT_EQ(window->lbRecords->accessibleDescription(), s("In the table's row order"));
  clickHeading(0);
  clickHeading(0);
  // The first click sorts PriKey ascending, the second descending.
  EXPECT_EQ(gridColumn(0), (QStringList{s("5"), s("2")}));  // PriKey descending

  choose(s("Kin"));  // a table chosen anew starts unsorted and unsearched
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("2"), s("3"), s("4"), s("5")}));
  EXPECT_EQ(window->tfFind->text(), QString());
  EXPECT_EQ(headings()->sortIndicatorSection(), -1);
}

// Shift+click on a second heading sorts the ties of the first by it, as
// spreadsheets do; the headings show each column's place and direction.
TEST_F(RecordSearch, ShiftClickOnASecondHeadingAddsItToTheSort) {
  openTreeWith(s("INSERT INTO NameTable (NameID, OwnerID, Surname, Given) VALUES"
                 " (1, 1, 'Smith', 'Cora'), (2, 1, 'Adams', 'Bert'), (3, 1, 'Smith', 'Anna'),"
                 " (4, 1, 'Adams', 'Zoe'), (5, 1, 'Smith', 'Anna');"),
               s("NameTable"));
  window->show();
  const int surname = int(gridHeadings().indexOf(s("Surname")));
  const int given = int(gridHeadings().indexOf(s("Given")));
  ASSERT_GT(surname, 0);
  ASSERT_GT(given, 0);
  const auto clickHeading = [this](int column, Qt::KeyboardModifiers modifiers) {
    QHeaderView* header = headings();
    // NameTable is wide; scrolling the column into view puts its heading inside the header
    // viewport the click is aimed at.
    window->lbRecords->scrollTo(grid().index(0, column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
  };
  const auto ids = [this] { return gridColumn(int(gridHeadings().indexOf(s("NameID")))); };

  clickHeading(surname, Qt::NoModifier);
  // Adams (2, 4) before Smith (1, 3, 5), ties kept in row order.
  EXPECT_EQ(ids(), (QStringList{s("2"), s("4"), s("1"), s("3"), s("5")}));
  clickHeading(given, Qt::ShiftModifier);
  // Within Smith, the two Annas (3, 5) now precede Cora (1); each heading shows its direction
  // arrow and its place in the sort.
  EXPECT_EQ(ids(), (QStringList{s("2"), s("4"), s("3"), s("5"), s("1")}));
  EXPECT_EQ(gridHeadings().at(surname), s("Surname \u25B21"));
  EXPECT_EQ(gridHeadings().at(given), s("Given \u25B22"));
  EXPECT_EQ(headings()->sortIndicatorSection(), surname);
  EXPECT_EQ(window->lbRecords->accessibleDescription(), s("Sorted by Surname, ascending, then Given, ascending"));

  clickHeading(given, Qt::ShiftModifier);  // the second key turns descending; ties last by row, descending
  // Given descending: Zoe before Bert, Cora before the Annas, and the Anna tie broken by row
  // descending (5, 3).
  EXPECT_EQ(ids(), (QStringList{s("4"), s("2"), s("1"), s("5"), s("3")}));
  EXPECT_EQ(gridHeadings().at(given), s("Given \u25BC2"));

  clickHeading(given, Qt::ShiftModifier);  // and leaves the sort
  // With Given removed, the Surname sort stays, and no heading carries a marker.
  EXPECT_EQ(ids(), (QStringList{s("2"), s("4"), s("1"), s("3"), s("5")}));
  EXPECT_EQ(gridHeadings().at(surname), s("Surname"));
  EXPECT_EQ(gridHeadings().at(given), s("Given"));

  clickHeading(given, Qt::ShiftModifier);
  clickHeading(given, Qt::NoModifier);  // a plain click sorts by that column alone
  // Given alone: Anna 3, Anna 5, Bert 2, Cora 1, Zoe 4.
  EXPECT_EQ(ids(), (QStringList{s("3"), s("5"), s("2"), s("1"), s("4")}));
  EXPECT_EQ(gridHeadings().at(surname), s("Surname"));
  EXPECT_EQ(window->lbRecords->accessibleDescription(), s("Sorted by Given, ascending"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// RMNOCASE columns sort as the tree's own indexes hold them.
TEST_F(RecordSearch, SortingAnRmnocaseColumnFollowsTheTreesIndexOrder) {
  openTreeWith(s("INSERT INTO NameTable (NameID, OwnerID, Surname) VALUES"
                 " (1, 1, 'smith'), (2, 1, 'Ábel'), (3, 1, 'Smith'), (4, 1, 'abel'), (5, 1, 'Zed'),"
                 " (6, 1, '1a'), (7, 1, '-x'), (8, 1, 'ＳＭＩＴＨ'), (9, 1, 'Abel'), (10, 1, NULL);"),
               s("NameTable"));
  const int surname = int(gridHeadings().indexOf(s("Surname")));
  ASSERT_GT(surname, 0);
  // The handler is called directly, so the window never needs to be shown or clicked.
  window->lbRecords_HeadingClicked(surname);
  // The expected order comes from SQLite reading through the table's own Surname index, with
  // NameID breaking ties; the grid must agree with it exactly, and reverse it on the second click.
  const QStringList indexOrder =
      sqlColumn(s("SELECT NameID FROM NameTable INDEXED BY idxSurname ORDER BY Surname, NameID"));
  ASSERT_EQ(indexOrder.size(), 10);
  EXPECT_EQ(gridColumn(0), indexOrder);
  window->lbRecords_HeadingClicked(surname);
  QStringList reversed(indexOrder.rbegin(), indexOrder.rend());
  EXPECT_EQ(gridColumn(0), reversed);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}
