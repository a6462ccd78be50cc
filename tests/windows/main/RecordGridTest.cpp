// The record grid of the Data tab: its rows and count, its shape for narrow
// and wide tables, what it keeps when a table cannot be shown, the buttons
// that follow its selection, and a long fill with progress and Cancel.

#include "DataTab.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>

namespace {
using RecordGrid = DataTab;

const char* kKin =
    "CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT, Born INTEGER, Weight REAL, Note);"
    "INSERT INTO Kin VALUES (7, 'Anna', 1850, 2.5, NULL), (3, 'Bert', NULL, NULL, 'twin'), (12, '', 0, 1e300, x'41');";

QString numbers(const QString& table, int count) {
  return QStringLiteral(
             "CREATE TABLE %1 (Word TEXT);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
             " INSERT INTO %1 SELECT 'w' || i FROM n WHERE i <= %2;")
      .arg(table)
      .arg(count);
}

QList<int> widths(QHeaderView* header) {
  QList<int> sizes;
  for (int c = 0; c < header->count(); ++c) sizes << header->sectionSize(c);
  return sizes;
}
}  // namespace

TEST_F(RecordGrid, ShowsEveryRecordRowidFirstInTheDatabasesOrder) {
  openTreeWith(s(kKin), s("Kin"));
  EXPECT_EQ(gridHeadings(), (QStringList{s("PriKey"), s("Code"), s("Name"), s("Born"), s("Weight"), s("Note")}));
  ASSERT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(gridRow(0), (QStringList{s("3"), s("3"), s("Bert"), QString(), QString(), s("twin")}));
  EXPECT_EQ(gridRow(1), (QStringList{s("7"), s("7"), s("Anna"), s("1850"), s("2.5"), QString()}));
  EXPECT_EQ(gridRow(2), (QStringList{s("12"), s("12"), QString(), s("0"), s("1.0e+300"), s("A")}));
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));
  EXPECT_EQ(window->lbRecords->model(), &grid());
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordGrid, AnEmptyTableShowsNoRowsACountOfNoneAndStillShapesTheEditor) {
  openTreeWith(s("CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT, Note)"), s("Kin"));
  const QStringList headings{s("PriKey"), s("Code"), s("Name"), s("Note")};
  EXPECT_EQ(grid().rowCount(), 0);
  EXPECT_EQ(gridHeadings(), headings);
  EXPECT_EQ(window->stNumRecords->text(), s("0 records"));
  EXPECT_EQ(oneLineHeadings(), headings);
  ASSERT_EQ(window->lbOneLine->rowCount(), 1);
  EXPECT_EQ(oneLine(), (QStringList{QString(), QString(), QString(), QString()}));
  EXPECT_FALSE(window->lbOneLine->item(0, 0)->flags() & Qt::ItemIsEditable);
  for (int c = 1; c < 4; ++c) EXPECT_TRUE(window->lbOneLine->item(0, c)->flags() & Qt::ItemIsEditable) << c;
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(RecordGrid, TheCountSaysOneRecordOrTheNumberInTheLocalesGroups) {
  struct Case {
    int records;
    const char* shown;
  };
  const std::vector<Case> cases{{0, "0 records"}, {1, "one record"}, {2, "2 records"}, {1234, "1,234 records"}};
  QString tables;
  for (const Case& c : cases) tables += numbers(QStringLiteral("N%1").arg(c.records), c.records);
  openTreeWith(tables);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  for (const Case& c : cases) {
    choose(QStringLiteral("N%1").arg(c.records));
    EXPECT_EQ(window->stNumRecords->text(), s(c.shown)) << c.records;
    ASSERT_EQ(grid().rowCount(), c.records);
    if (c.records > 0) {
      EXPECT_EQ(gridRow(c.records - 1),
                (QStringList{QString::number(c.records), QStringLiteral("w%1").arg(c.records)}));
    }
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the wait cursor of the long table is gone
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// Qt's C locale (LANG=C) leaves digit groups out unless asked; the count is
// grouped by threes there too.
TEST_F(RecordGrid, TheCountIsGroupedByThreesInTheCLocaleToo) {
  openTreeWith(numbers(s("N1234"), 1234));
  QLocale::setDefault(QLocale::c());
  choose(s("N1234"));
  EXPECT_EQ(window->stNumRecords->text(), s("1,234 records"));
}

TEST_F(RecordGrid, MoreThan64ColumnsAreCutTo60AndSaySoOnlyWhenAllowed) {
  openTreeWith(wideTable(s("Wide63"), 63) + wideTable(s("Wide64"), 64));
  choose(s("Wide63"));  // 64 grid columns: all shown, nothing said
  EXPECT_EQ(grid().columnCount(), 64);
  EXPECT_EQ(window->lbOneLine->columnCount(), 64);
  EXPECT_EQ(gridRow(0).last(), s("v63"));
  EXPECT_TRUE(dialogs->messages.isEmpty());

  choose(s("Wide64"));  // from the Data tab: the message
  EXPECT_EQ(
      dialogs->messages,
      QStringList{s("Cannot show all the 65 fields. A listbox can only show 64 columns.\rWill show the first 60")});
  EXPECT_EQ(grid().columnCount(), 60);
  EXPECT_EQ(window->lbOneLine->columnCount(), 60);
  const QStringList headings = gridHeadings();
  EXPECT_EQ(headings.first(), s("PriKey"));
  EXPECT_EQ(headings.last(), s("c59"));
  EXPECT_EQ(oneLineHeadings(), headings);
  EXPECT_EQ(gridRow(0).last(), s("v59"));

  window->tpField->setCurrentIndex(0);  // from another tab: the same cut, no message
  choose(s("Wide64"));
  window->DisplayRecords(0);
  EXPECT_EQ(grid().columnCount(), 60);
  EXPECT_EQ(dialogs->messages.size(), 1);
  window->DisplayRecords(1);
  EXPECT_EQ(dialogs->messages.size(), 2);
}

TEST_F(RecordGrid, UpToTenColumnsShareTheWidthBeyondThatEachIs60) {
  openTreeWith(wideTable(s("Nine"), 9) + wideTable(s("Ten"), 10));
  choose(s("Nine"));  // ten grid columns: PriKey 50, the others share the rest
  for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{window->lbRecords, window->lbOneLine}) {
    QHeaderView* header = qobject_cast<QTableView*>(list)->horizontalHeader();
    const QList<int> sizes = widths(header);
    ASSERT_EQ(sizes.size(), 10);
    EXPECT_EQ(sizes[0], 50);
    for (int c = 2; c < 10; ++c) EXPECT_EQ(sizes[c], sizes[1]) << c;
    EXPECT_GT(sizes[1], 60);
    EXPECT_LE(header->length(), list->maximumViewportSize().width());
    EXPECT_GT(header->length(), list->maximumViewportSize().width() - 50);
  }
  choose(s("Ten"));  // eleven: 50, then 60 each
  QList<int> expected{50};
  for (int c = 1; c < 11; ++c) expected << 60;
  EXPECT_EQ(widths(window->lbRecords->horizontalHeader()), expected);
  EXPECT_EQ(widths(window->lbOneLine->horizontalHeader()), expected);
}

TEST_F(RecordGrid, ATableWhoseColumnsCannotBeReadLeavesTheGridAsItWas) {
  openTreeWith(s(kKin), s("Kin"));
  window->CurrentTable = s("Gone");
  window->DisplayRecords(1);
  EXPECT_EQ(dialogs->messages, QStringList{s("Cannot figure out field names")});
  EXPECT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(gridHeadings().at(2), s("Name"));
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));
}

// A table without rowid cannot be listed by rowid. The grid keeps the table
// it showed, and what the grid's rows do still goes to that table.
TEST_F(RecordGrid, ATableWithoutRowidCannotBeShownAndTheGridKeepsItsTable) {
  openTreeWith(
      s(kKin) + s("CREATE TABLE Pairs (A TEXT PRIMARY KEY, B) WITHOUT ROWID; INSERT INTO Pairs VALUES ('x', 1);"),
      s("Kin"));
  choose(s("Pairs"));
  EXPECT_EQ(dialogs->messages,
            (QStringList{s("DisplayRecords: Cannot get the records in the table Pairs"), s("no such column: rowid")}));
  EXPECT_EQ(window->CurrentTable, s("Pairs"));
  EXPECT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(gridHeadings().at(1), s("Code"));
  EXPECT_EQ(oneLineHeadings().at(1), s("Code"));
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));

  selectRow(0);
  window->pbDelete->click();
  EXPECT_EQ(dialogs->messages.size(), 2);
  EXPECT_EQ(sqlColumn(s("SELECT Code FROM Kin")), (QStringList{s("7"), s("12")}));
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Pairs")), s("1"));
}

TEST_F(RecordGrid, ASelectedRowEnablesEditAndDeleteAndLosingItDisablesThem) {
  openTreeWith(s(kKin), s("Kin"));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(window->pbEdit->isEnabled());
  EXPECT_FALSE(window->pbDelete->isEnabled());

  selectRow(1);  // as the arrow keys do
  EXPECT_TRUE(window->pbEdit->isEnabled());
  EXPECT_TRUE(window->pbDelete->isEnabled());
  window->lbRecords->clearSelection();
  EXPECT_FALSE(window->pbEdit->isEnabled());
  EXPECT_FALSE(window->pbDelete->isEnabled());

  QTableView* view = window->lbRecords;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid().index(2, 1)).center());
  EXPECT_TRUE(window->pbEdit->isEnabled());
  EXPECT_TRUE(window->pbDelete->isEnabled());
  EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), 2);

  choose(s("Kin"));  // a refill leaves nothing selected
  EXPECT_FALSE(view->selectionModel()->hasSelection());
  EXPECT_FALSE(window->pbEdit->isEnabled());
  EXPECT_FALSE(window->pbDelete->isEnabled());
}

// Every record is read through a column that takes a while to compute, so
// that the progress dialog appears; its Cancel keeps the rows read so far and
// the count says how many of how many the grid shows.
TEST_F(RecordGrid, ALongFillShowsProgressAndCancelKeepsTheRowsReadSoFar) {
  // About half a millisecond a record. The column is added after the rows,
  // since an insert would compute it too.
  const int records = 5000;
  openTreeWith(QStringLiteral("CREATE TABLE Slow (n INTEGER);"
                              "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1)"
                              " INSERT INTO Slow (n) SELECT 50000 FROM k;"
                              "ALTER TABLE Slow ADD COLUMN heavy AS (length(replace(hex(zeroblob(n)), '0', '1')));")
                   .arg(records));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QString progressText;
  bool waitCursor = false;
  QTimer canceller;
  canceller.setInterval(10);
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    auto* progress = window->findChild<QProgressDialog*>(s("LongWorkProgress"));
    if (!progress || !progress->isVisible() || !progressText.isEmpty()) return;
    progressText = progress->labelText();
    waitCursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    progress->findChild<QPushButton*>()->click();
  });
  canceller.start();
  choose(s("Slow"));
  canceller.stop();

  ASSERT_FALSE(progressText.isEmpty()) << "no progress shown";
  EXPECT_TRUE(progressText.startsWith(s("Reading the records of Slow...\n"))) << progressText.toStdString();
  EXPECT_TRUE(progressText.endsWith(s(" of 5,000"))) << progressText.toStdString();
  EXPECT_TRUE(waitCursor);
  const int kept = grid().rowCount();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, records);
  EXPECT_EQ(kept % RecordGridModel::kProgressRows, 0);
  EXPECT_EQ(gridRow(kept - 1).first(), QString::number(kept));
  EXPECT_EQ(window->stNumRecords->text(), QLocale().toString(kept) + s(" of 5,000"));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A generated column is shown read-only from the same list of names the
// values are read by: every value sits under its own heading, an edit writes
// the column the user saw, and nothing is ever written into a generated one.
TEST_F(RecordGrid, GeneratedColumnsAreShownReadOnlyAndNeverShiftOrTakeAnEdit) {
  openTreeWith(s("CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT, Shout TEXT AS (upper(Name)),"
                 " Note TEXT, Loud TEXT AS (Note || '!') STORED);"
                 "INSERT INTO Kin (Code, Name, Note) VALUES (1, 'Anna', 'kept');"),
               s("Kin"));
  EXPECT_EQ(gridHeadings(), (QStringList{s("PriKey"), s("Code"), s("Name"), s("Shout"), s("Note"), s("Loud")}));
  EXPECT_EQ(oneLineHeadings(), gridHeadings());
  EXPECT_EQ(gridRow(0), (QStringList{s("1"), s("1"), s("Anna"), s("ANNA"), s("kept"), s("kept!")}));

  selectRow(0);
  window->pbEdit->click();
  for (int column : {0, 3, 5}) EXPECT_FALSE(window->lbOneLine->item(0, column)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(window->lbOneLine->item(0, 4)->flags() & Qt::ItemIsEditable);
  type(4, s("changed"));
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty());
  EXPECT_EQ(sql(s("SELECT Name || '|' || Shout || '|' || Note || '|' || Loud FROM Kin")),
            s("Anna|ANNA|changed|changed!"));
  EXPECT_EQ(gridRow(0), (QStringList{s("1"), s("1"), s("Anna"), s("ANNA"), s("changed"), s("changed!")}));

  window->pbNewRecord->click();
  type(2, s("Bert"));
  type(4, s("new"));
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty());
  EXPECT_EQ(gridRow(1), (QStringList{s("2"), s("2"), s("Bert"), s("BERT"), s("new"), s("new!")}));
}

// A table chosen after another was scrolled far right and down opens at its
// first column and first record, not at the other table's place.
TEST_F(RecordGrid, ATableChosenAfterScrollingAnotherOpensAtItsFirstColumnAndRecord) {
  openTreeWith(wideTable(s("WideA"), 40) + numbers(s("ManyA"), 500) +
               wideTable(s("WideB"), 40) + numbers(s("ManyB"), 500));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QScrollBar* across = window->lbRecords->horizontalScrollBar();
  QScrollBar* down = window->lbRecords->verticalScrollBar();
  struct Case {
    const char* first;
    const char* second;
    QScrollBar* bar;
  };
  for (const Case& c : std::vector<Case>{{"WideA", "WideB", across}, {"ManyA", "ManyB", down}}) {
    choose(s(c.first));
    QApplication::processEvents();
    ASSERT_GT(c.bar->maximum(), 0) << c.first;
    c.bar->setValue(c.bar->maximum());
    choose(s(c.second));
    QApplication::processEvents();
    ASSERT_GT(c.bar->maximum(), 0) << c.second;
    EXPECT_EQ(c.bar->value(), 0) << c.second;
  }
}
