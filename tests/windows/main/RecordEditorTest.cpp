// The one-line record editor: Edit Record, New Record, OK and Cancel with the
// states they leave, Tab between cells, and what is (and is not) written.

#include "DataTab.h"

#include <QApplication>

namespace {
const char* kKin =
    "CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT NOT NULL UNIQUE, Born INTEGER, Note TEXT,"
    " Place TEXT DEFAULT 'unknown');"
    "INSERT INTO Kin VALUES (1, 'Anna', 1850, NULL, NULL), (2, 'Bert', NULL, 'twin', NULL);"
    "CREATE TABLE Writes (What TEXT);"
    "CREATE TRIGGER KinUpdated AFTER UPDATE ON Kin BEGIN INSERT INTO Writes VALUES ('update'); END;";

struct RecordEditor : DataTab {
  void openKin() {
    openTreeWith(s(kKin), s("Kin"));
    ASSERT_EQ(grid().rowCount(), 2);
  }
  void editRow(int row) {
    selectRow(row);
    window->pbEdit->click();
  }
  QStringList blankLine() { return QStringList(window->lbOneLine->columnCount(), QString()); }
  // New Record pressed with the mouse in the shown, active window, so that
  // keys go where the user's would.
  void clickNewRecordInTheActiveWindow() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Without a window manager (the virtual X server) no window becomes active by itself.
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    QTest::mouseClick(window->pbNewRecord, Qt::LeftButton);
  }
};
}  // namespace

TEST_F(RecordEditor, EditRecordLoadsTheSelectedRowAndHoldsTheGrid) {
  openKin();
  EXPECT_FALSE(window->gbEnter->isEnabled());
  editRow(1);
  EXPECT_EQ(oneLine(), (QStringList{s("2"), s("2"), s("Bert"), QString(), s("twin"), QString()}));
  EXPECT_TRUE(window->gbEnter->isEnabled());
  EXPECT_FALSE(window->lbRecords->isEnabled());
  EXPECT_TRUE(window->pbNewRecord->isEnabled());
}

// Only the changed cells are written: Bert's NULL place stays NULL, and the
// grid shows what the table holds (the number, not the typed zeros).
TEST_F(RecordEditor, AnEditWritesOnlyTheChangedCellsAndTheGridShowsTheResult) {
  openKin();
  editRow(1);
  type(3, s("01852"));
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT Born || ' ' || typeof(Born) FROM Kin WHERE Code = 2")), s("1852 integer"));
  EXPECT_EQ(sql(s("SELECT typeof(Place) || ' ' || Note || ' ' || Name FROM Kin WHERE Code = 2")), s("null twin Bert"));
  EXPECT_EQ(gridRow(1), (QStringList{s("2"), s("2"), s("Bert"), s("1852"), s("twin"), QString()}));
  EXPECT_EQ(gridRow(0).at(2), s("Anna"));
  EXPECT_FALSE(window->gbEnter->isEnabled());
  EXPECT_TRUE(window->lbRecords->isEnabled());
  EXPECT_EQ(oneLine(), blankLine());
  EXPECT_EQ(window->stNumRecords->text(), s("2 records"));
}

TEST_F(RecordEditor, AnEditWithoutChangesWritesNothing) {
  openKin();
  editRow(0);
  window->pbAccept->click();
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Writes")), s("0"));
  EXPECT_EQ(sql(s("SELECT typeof(Note) || typeof(Place) FROM Kin WHERE Code = 1")), s("nullnull"));
  EXPECT_FALSE(window->gbEnter->isEnabled());
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// The key column left empty gets a new rowid, the place its default; the new
// grid row shows both, and the count label and the table list count it.
TEST_F(RecordEditor, NewRecordAddsARowWithANewRowidAndTheDefaults) {
  openKin();
  window->pbNewRecord->click();
  EXPECT_TRUE(window->gbEnter->isEnabled());
  EXPECT_TRUE(window->lbRecords->isEnabled());
  EXPECT_EQ(oneLine(), blankLine());
  type(2, s("Cora"));
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT Code || ' ' || Place || ' ' || typeof(Born) || ' ' || typeof(Note) FROM Kin"
                  " WHERE Name = 'Cora'")),
            s("3 unknown null null"));
  ASSERT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(gridRow(2), (QStringList{s("3"), s("3"), s("Cora"), QString(), QString(), s("unknown")}));
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));
  EXPECT_EQ(listedCount(s("Kin")), s("3"));
  EXPECT_FALSE(window->gbEnter->isEnabled());
  EXPECT_EQ(oneLine(), blankLine());
}

// A refused insert shows the database's reason, adds no grid row and keeps
// the typed line, so the user can put it right and try again.
TEST_F(RecordEditor, AFailedAddSaysWhyAndKeepsTheLineForCorrecting) {
  struct Case {
    int column;
    const char* text;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{2, "Anna", "UNIQUE constraint failed: Kin.Name"},
                                         {5, "Leeds", "NOT NULL constraint failed: Kin.Name"}}) {
    SCOPED_TRACE(c.message);
    if (!window) openKin();
    dialogs->messages.clear();
    window->pbNewRecord->click();
    type(c.column, s(c.text));
    window->pbAccept->click();
    EXPECT_EQ(dialogs->messages, QStringList{s(c.message)});
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("2"));
    EXPECT_EQ(oneLine().at(c.column), s(c.text));
    EXPECT_TRUE(window->gbEnter->isEnabled());
  }
  type(2, s("Dora"));
  window->pbAccept->click();
  EXPECT_EQ(dialogs->messages.size(), 1);
  EXPECT_EQ(sql(s("SELECT Place FROM Kin WHERE Name = 'Dora'")), s("Leeds"));
  EXPECT_EQ(gridRow(2).mid(2), (QStringList{s("Dora"), QString(), QString(), s("Leeds")}));
}

// A trigger that writes elsewhere and then refuses the new record with FAIL
// would keep both the record and its own write: the add keeps neither.
TEST_F(RecordEditor, AnAddRefusedByATriggerKeepsNothingOfIt) {
  openTreeWith(s(kKin) + s("CREATE TRIGGER KinAdded AFTER INSERT ON Kin BEGIN INSERT INTO Writes VALUES ('insert');"
                           " SELECT RAISE(FAIL, 'no more kin'); END;"),
               s("Kin"));
  window->pbNewRecord->click();
  type(2, s("Dora"));
  window->pbAccept->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("no more kin")});
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("2"));
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Writes")), s("0"));
  EXPECT_EQ(grid().rowCount(), 2);
}

TEST_F(RecordEditor, AFailedEditSaysWhyAndLeavesTheGridRowAsItWas) {
  openKin();
  editRow(1);
  type(2, s("Anna"));
  window->pbAccept->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("UNIQUE constraint failed: Kin.Name")});
  EXPECT_EQ(gridRow(1).at(2), s("Bert"));
  EXPECT_EQ(sql(s("SELECT Name FROM Kin WHERE Code = 2")), s("Bert"));
  EXPECT_EQ(oneLine().mid(0, 3), (QStringList{s("2"), s("2"), s("Anna")}));
  EXPECT_TRUE(window->gbEnter->isEnabled());
  EXPECT_TRUE(window->lbRecords->isEnabled());

  type(2, s("Bertram"));  // corrected
  window->pbAccept->click();
  EXPECT_EQ(dialogs->messages.size(), 1);
  EXPECT_EQ(gridRow(1).at(2), s("Bertram"));
  EXPECT_EQ(sql(s("SELECT Name FROM Kin WHERE Code = 2")), s("Bertram"));
}

TEST_F(RecordEditor, NewRecordWhileEditingTurnsTheEditIntoAnAdd) {
  openKin();
  editRow(0);
  window->pbNewRecord->click();
  EXPECT_EQ(oneLine(), blankLine());
  EXPECT_FALSE(window->lbRecords->isEnabled());
  type(2, s("Eve"));
  window->pbAccept->click();
  EXPECT_EQ(sqlColumn(s("SELECT Name FROM Kin ORDER BY Code")), (QStringList{s("Anna"), s("Bert"), s("Eve")}));
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Writes")), s("0"));
  EXPECT_TRUE(window->lbRecords->isEnabled());
  EXPECT_EQ(grid().rowCount(), 3);
}

TEST_F(RecordEditor, CancelBlanksTheLineFreesTheGridAndKeepsTheEditorOpen) {
  openKin();
  editRow(0);
  type(2, s("Annie"));
  window->pbCancel->click();
  EXPECT_TRUE(window->lbRecords->isEnabled());
  EXPECT_TRUE(window->gbEnter->isEnabled());
  EXPECT_EQ(oneLine(), blankLine());
  EXPECT_EQ(sql(s("SELECT Name FROM Kin WHERE Code = 1")), s("Anna"));
  EXPECT_EQ(gridRow(0).at(2), s("Anna"));

  window->pbAccept->click();  // an empty line closes the editor and writes nothing
  EXPECT_FALSE(window->gbEnter->isEnabled());
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("2"));
  EXPECT_EQ(grid().rowCount(), 2);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordEditor, NewRecordIsOffWhileTheLineIsEmptyAndBackWhenTheEditorCloses) {
  openKin();
  window->pbNewRecord->click();
  type(4, s("x"));
  EXPECT_TRUE(window->pbNewRecord->isEnabled());
  type(4, QString());
  EXPECT_FALSE(window->pbNewRecord->isEnabled());
  window->pbAccept->click();
  EXPECT_FALSE(window->gbEnter->isEnabled());
  EXPECT_TRUE(window->pbNewRecord->isEnabled());
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("2"));
}

TEST_F(RecordEditor, TabMovesToTheNextCellAndStaysInTheLast) {
  openKin();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->pbNewRecord->click();
  QTableWidget* line = window->lbOneLine;
  line->setFocus();
  line->setCurrentCell(0, 1);
  QTest::keyClick(line, Qt::Key_Tab);
  EXPECT_EQ(line->currentColumn(), 2);

  // Typed into the open cell, then Tab from the cell's own editor: the text stays.
  QWidget* editor = line->indexWidget(line->model()->index(0, 2));
  ASSERT_NE(editor, nullptr) << "no cell editor open";
  QTest::keyClicks(editor, s("Fay"));
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(line->item(0, 2)->text(), s("Fay"));
  EXPECT_EQ(line->currentColumn(), 3);
  EXPECT_NE(line->indexWidget(line->model()->index(0, 3)), nullptr);

  line->setCurrentCell(0, 5);
  line->editItem(line->item(0, 5));
  editor = line->indexWidget(line->model()->index(0, 5));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, s("York"));
  QTest::keyClick(editor, Qt::Key_Tab);  // last column: swallowed
  EXPECT_EQ(line->currentColumn(), 5);
  EXPECT_EQ(line->indexWidget(line->model()->index(0, 5)), editor);
  QTest::keyClick(line, Qt::Key_Tab);
  EXPECT_EQ(line->currentColumn(), 5);

  window->pbAccept->click();  // the cell still being typed into is written too
  EXPECT_EQ(sql(s("SELECT Place FROM Kin WHERE Name = 'Fay'")), s("York"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A capped grid shows 59 of the 64 columns; the other five are never written.
TEST_F(RecordEditor, ColumnsTheGridCannotShowAreNeverWritten) {
  openTreeWith(wideTable(s("Wide64"), 64), s("Wide64"));
  ASSERT_EQ(window->lbOneLine->columnCount(), 60);
  editRow(0);
  type(1, s("changed"));
  window->pbAccept->click();
  EXPECT_EQ(sql(s("SELECT c1 || c59 || c60 || c64 FROM Wide64")), s("changedv59v60v64"));

  window->pbNewRecord->click();
  type(59, s("new"));
  window->pbAccept->click();
  EXPECT_EQ(sql(s("SELECT typeof(c1) || c59 || typeof(c60) || typeof(c64) FROM Wide64 WHERE rowid = 2")),
            s("nullnewnullnull"));
  EXPECT_EQ(gridRow(1).first(), s("2"));
  EXPECT_EQ(dialogs->messages.size(), 1);  // only the column-limit message
}

// Typing right after New Record goes into the first cell that takes text,
// every keystroke of it, as a user types without clicking a cell first.
TEST_F(RecordEditor, TypingRightAfterNewRecordFillsTheFirstCellThatTakesText) {
  // The rowid and a column the table computes take no text.
  openTreeWith(s("CREATE TABLE Kin (Twice TEXT GENERATED ALWAYS AS (Name || Name), Name TEXT, Born INTEGER);"),
               s("Kin"));
  clickNewRecordInTheActiveWindow();
  EXPECT_EQ(window->lbOneLine->currentColumn(), 2);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), s("Fay"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClicks(QApplication::focusWidget(), s("1901"));
  QTest::mouseClick(window->pbAccept, Qt::LeftButton);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sqlColumn(s("SELECT Name || '/' || Born FROM Kin")), QStringList{s("Fay/1901")});
}

// Tab passes over a cell that takes no text (one the table computes) to the
// next that does.
TEST_F(RecordEditor, TabPassesOverCellsThatTakeNoText) {
  openTreeWith(s("CREATE TABLE Kin (Name TEXT, Twice TEXT GENERATED ALWAYS AS (Name || Name), Born INTEGER);"),
               s("Kin"));
  clickNewRecordInTheActiveWindow();
  ASSERT_EQ(window->lbOneLine->currentColumn(), 1);
  QTest::keyClicks(QApplication::focusWidget(), s("Fay"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(window->lbOneLine->currentColumn(), 3);
  QTest::keyClicks(QApplication::focusWidget(), s("1901"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // the last: stays
  EXPECT_EQ(window->lbOneLine->currentColumn(), 3);
  QTest::mouseClick(window->pbAccept, Qt::LeftButton);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sqlColumn(s("SELECT Name || '/' || Twice || '/' || Born FROM Kin")), QStringList{s("Fay/FayFay/1901")});
}

// New Record starts in the first cell after the key, which a new record
// leaves empty to get a new number; once added, the record is selected and
// scrolled into sight at the end of a long grid.
TEST_F(RecordEditor, ANewRecordStartsAfterTheKeyAndIsSelectedInSightOnceAdded) {
  openTreeWith(s("CREATE TABLE Kin (KinID INTEGER PRIMARY KEY, Name TEXT, Born INTEGER);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                 " INSERT INTO Kin (Name) SELECT 'kin ' || i FROM n;"),
               s("Kin"));
  clickNewRecordInTheActiveWindow();
  EXPECT_EQ(window->lbOneLine->currentColumn(), 2);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClicks(QApplication::focusWidget(), s("Zed"));
  QTest::mouseClick(window->pbAccept, Qt::LeftButton);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT KinID FROM Kin WHERE Name = 'Zed'")), s("301"));

  ASSERT_EQ(grid().rowCount(), 301);
  const QModelIndexList selected = window->lbRecords->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first().row(), 300);
  EXPECT_EQ(gridRow(300).at(2), s("Zed"));
  QApplication::processEvents();
  const QRect shown = window->lbRecords->visualRect(grid().index(300, 1));
  EXPECT_TRUE(window->lbRecords->viewport()->rect().contains(shown)) << "the new record is out of sight";
  EXPECT_TRUE(window->pbEdit->isEnabled());
  EXPECT_TRUE(window->pbDelete->isEnabled());
}

// A table whose key is not the row id (none, a text, several columns)
// starts at its first cell: each of them is typed.
TEST_F(RecordEditor, ANewRecordOfATableWithoutARowIdKeyStartsInItsFirstCell) {
  openTreeWith(s("CREATE TABLE Plain (Name TEXT, Born INTEGER);"
                 "CREATE TABLE Coded (Code TEXT PRIMARY KEY, Name TEXT);"
                 "CREATE TABLE Paired (A INTEGER, B INTEGER, Name TEXT, PRIMARY KEY (A, B));"));
  for (const char* table : {"Plain", "Coded", "Paired"}) {
    choose(s(table));
    clickNewRecordInTheActiveWindow();
    EXPECT_EQ(window->lbOneLine->currentColumn(), 1) << table;
    window->pbCancel->click();
  }
}
