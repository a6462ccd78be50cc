// The grid in readable view holds the stored values and makes the readable
// text of the rows in view: on a real tree, every cell it shows must read
// exactly as the connection's functions give it (as find, sort and the
// exports see it), wherever the grid was scrolled, after a sort and a find,
// and after an edit, and the tree must stay as it was.

#include "DataTab.h"
#include "QtPrinters.h"
#include "RealTrees.h"
#include "db/ReadableColumns.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>

namespace {
// Copies of the tree's own events, so that the grid holds far more rows than
// it keeps readable: the tree's events forty times over.
constexpr int kCopies = 40;

QByteArray checksum(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

struct ReadableGridCells : DataTab {
  QString tree;
  int events = 0;  // the tree's own

  void SetUp() override {
    DataTab::SetUp();
    const RealTree* royals = nullptr;
    for (const RealTree& real : realTrees())
      if (std::string(real.file) == "rm8-small-royals.rmtree") royals = &real;
    ASSERT_TRUE(royals);
    tree = copyRealTree(folder, *royals);
    RootsMagicDatabase grow;
    ASSERT_TRUE(grow.connect(tree));
    ASSERT_TRUE(grow.loadModule(rmnocaseModulePath()));
    const QueryResult original = grow.select(s("SELECT MAX(EventID), COUNT(*) FROM EventTable"));
    ASSERT_TRUE(original.ok && original.rows.rowCount() == 1);
    events = original.rows.text(0, 1).toInt();
    ASSERT_GT(events, 0);
    for (int copy = 1; copy < kCopies; ++copy)
      ASSERT_TRUE(grow.sqlExecute(
          s("INSERT INTO EventTable (EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date, SortDate, "
            "IsPrimary, IsPrivate, Proof, Status, Sentence, Details, Note, UTCModDate) SELECT EventType, OwnerType, "
            "OwnerID, FamilyID, PlaceID, SiteID, Date, SortDate, IsPrimary, IsPrivate, Proof, Status, Sentence, "
            "Details, Note, UTCModDate FROM EventTable WHERE EventID <= ?1"),
          {original.rows.text(0, 0).toLongLong()}))
          << grow.errorMessage().toStdString();
    ASSERT_TRUE(!grow.inTransaction() || grow.commit());
  }

  // Every record of the table as the functions read it, by rowid: the SQL
  // the Export tab and the command line run.
  QHash<qint64, QStringList> readByTheFunctions(const QString& table) {
    const QStringList fields = grid().headings().mid(1);
    const QueryResult all = application.rsqlDB->select(DatabaseMethods::rsSQL_GetCertainFields(
        table, QStringList{s("PriKey")} + fields, {}, readableColumnsOf(*application.rsqlDB, table)));
    EXPECT_TRUE(all.ok) << all.error.toStdString();
    QHash<qint64, QStringList> records;
    for (const QStringList& row : all.rows.rows) records.insert(row.first().toLongLong(), row);
    return records;
  }

  // Every cell the grid shows, in the order `rows` gives, against the functions' text.
  // Gives the number of cells compared.
  int expectEveryCellAsTheFunctionsReadIt(const QString& table, const std::vector<int>& rows) {
    const QHash<qint64, QStringList> expected = readByTheFunctions(table);
    int compared = 0;
    for (const int row : rows) {
      const QStringList wanted = expected.value(grid().storedText(row, 0).toLongLong());
      EXPECT_EQ(wanted.size(), grid().columnCount()) << table.toStdString() << " row " << row;
      if (wanted.size() != grid().columnCount()) return compared;
      for (int column = 0; column < grid().columnCount(); ++column, ++compared) {
        EXPECT_EQ(grid().cellText(row, column), wanted[column])
            << table.toStdString() << " row " << row << " column " << grid().headings()[column].toStdString();
        // A long text shows its start only.
        const QString shown = grid().data(grid().index(row, column)).toString();
        if (wanted[column].toUtf8().size() <= RecordGridModel::kDisplayBytes)
          EXPECT_EQ(shown, wanted[column]);
        else
          EXPECT_TRUE(wanted[column].startsWith(shown.chopped(1)));
      }
    }
    return compared;
  }
  std::vector<int> everyRow() const {
    std::vector<int> rows(std::size_t(window->recordsModel->rowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = int(r);
    return rows;
  }
  // The rows the view paints, after it has painted them.
  std::vector<int> rowsInView() {
    QCoreApplication::processEvents();
    QTableView* view = window->lbRecords;
    const int first = view->rowAt(0);
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0) last = grid().rowCount() - 1;
    std::vector<int> rows;
    for (int r = first; r >= 0 && r <= last; ++r) rows.push_back(r);
    return rows;
  }
  int column(const char* name) { return int(grid().headings().indexOf(s(name))); }
};
}  // namespace

TEST_F(ReadableGridCells, EveryCellOfARealTreeReadsAsTheFunctionsGiveItWhereverTheGridIs) {
  const QByteArray before = checksum(tree);
  startWithModule();
  application.mReadableValues = true;  // as left by an earlier session
  open(tree);
  window->tpField->setCurrentIndex(1);
  window->resize(1000, 700);
  window->show();

  // Every table of the tree with readable columns, every cell.
  const QueryResult tables = application.rsqlDB->tableList();
  ASSERT_TRUE(tables.ok);
  int readableTables = 0;
  int cells = 0;
  for (int t = 0; t < tables.rows.rowCount(); ++t) {
    const QString table = tables.rows.text(t, s("TableName"));
    if (readableColumnsOf(*application.rsqlDB, table).isEmpty()) continue;
    ++readableTables;
    choose(table);
    ASSERT_EQ(grid().rowCount(), sql(s("SELECT COUNT(*) FROM ") + table).toInt()) << table.toStdString();
    cells += expectEveryCellAsTheFunctionsReadIt(table, everyRow());
  }
  EXPECT_GE(readableTables, 10);
  EXPECT_GT(cells, 1000);

  choose(s("EventTable"));
  const int rows = grid().rowCount();
  ASSERT_EQ(rows, events * kCopies);
  ASSERT_GT(rows, RecordGridModel::kShownBlockRows * RecordGridModel::kShownBlocksKept);
  // What the view paints at the top, then far down, then at the top again
  // after every row was read once (so that the first ones were let go).
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), rowsInView()), 0);
  window->lbRecords->scrollToBottom();
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), rowsInView()), 0);
  window->lbRecords->verticalScrollBar()->setValue(window->lbRecords->verticalScrollBar()->maximum() / 2);
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), rowsInView()), 0);
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), everyRow()), 0);
  window->lbRecords->scrollToTop();
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), rowsInView()), 0);

  // Sorted by a link and by a date, descending: the rows move, the cells still read right.
  window->lbRecords_HeadingClicked(column("OwnerID"));
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), everyRow()), 0);
  window->lbRecords_HeadingClicked(column("Date"));
  window->lbRecords_HeadingClicked(column("Date"));  // descending
  window->lbRecords->scrollToBottom();
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), rowsInView()), 0);
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), everyRow()), 0);

  // A find on a readable text keeps the rows that show it.
  const QString someOwner = grid().cellText(grid().rowCount() / 2, column("OwnerID"));
  ASSERT_FALSE(someOwner.isEmpty());
  window->tfFind->setText(someOwner);
  window->tfFind_Apply();
  ASSERT_GT(grid().rowCount(), 0);
  ASSERT_LT(grid().rowCount(), rows);
  for (int r = 0; r < grid().rowCount(); ++r) {
    bool shown = false;
    for (const QString& cell : grid().rowTexts(r)) shown = shown || cell.contains(someOwner, Qt::CaseInsensitive);
    EXPECT_TRUE(shown) << r;
  }
  window->lbRecords->scrollToBottom();
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), rowsInView()), 0);
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("EventTable"), everyRow()), 0);

  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  window.reset();
  application.rsqlDB = std::make_unique<RootsMagicDatabase>();  // closes the tree
  EXPECT_EQ(checksum(tree), before);
}

// An edit in readable view writes the stored value; the grid then shows
// every row readable from what the tree now holds, the names of the records
// that link to the changed one included.
TEST_F(ReadableGridCells, AfterAnEditEveryRowReadsFromWhatTheTreeNowHolds) {
  startWithModule();
  application.mReadableValues = true;
  open(tree);
  window->tpField->setCurrentIndex(1);
  choose(s("NameTable"));
  const int surname = column("Surname");
  const int owner = column("OwnerID");
  // A primary name of someone with another name too: the other row's OwnerID shows this one.
  const QString person = sql(s("SELECT OwnerID FROM NameTable GROUP BY OwnerID HAVING COUNT(*) > 1 LIMIT 1"));
  ASSERT_FALSE(person.isEmpty());
  const QString nameId = sql(s("SELECT NameID FROM NameTable WHERE IsPrimary = 1 AND OwnerID = ") + person);
  int row = -1;
  for (int r = 0; r < grid().rowCount(); ++r)
    if (grid().storedText(r, 0) == nameId) row = r;
  ASSERT_GE(row, 0);
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("NameTable"), everyRow()), 0);
  selectRow(row);
  window->pbEdit_Pressed();
  // The editor shows what the grid shows: the owner by name.
  EXPECT_EQ(oneLine().at(owner), grid().cellText(row, owner));
  type(surname, s("Windsor-Changed"));
  window->pbAccept_Pressed();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(grid().storedText(row, owner), person);
  EXPECT_TRUE(grid().cellText(row, owner).startsWith(s("Windsor-Changed, ")))
      << grid().cellText(row, owner).toStdString();
  EXPECT_GT(expectEveryCellAsTheFunctionsReadIt(s("NameTable"), everyRow()), 0);
}
