/*
 * Compares two trees table by table. diffTrees holds a read snapshot on each connection, reads
 * each tree's tables with their columns and highest key, and pairs tables and columns by name,
 * ignoring letter case. It then walks each pair of tables in key order side by side, sorting keys
 * into removed, added or changed, together with the indexes of the differing columns. Progress is
 * measured in keys passed, each table counting up to its clamped highest key. readDiffRows and
 * readChangedRows later fetch the values for chosen keys in batches and map each side's fields
 * back onto the paired column order.
 */
#include "db/TreeDiff.h"

#include "db/DatabaseMethods.h"
#include "db/ReadableColumns.h"
#include "db/RootsMagicDatabase.h"

#include <QHash>
#include <algorithm>
#include <sqlite3.h>

using DatabaseMethods::quoteIdentifier;

namespace {
const QString kRowid = QStringLiteral("rowid");
// Progress is reported once per this many rows walked, counted across all tables.
constexpr qint64 kRowsBetweenProgress = 4096;
// readDiffRows looks keys up this many at a time.
constexpr size_t kKeysPerRead = 256;
// Progress counts keys up to here in each table, so that the sum over the
// tables cannot overflow even where keys are spread over the whole range.
constexpr qint64 kHighestKeyCounted = qint64(1) << 40;

// One tree's view of a table, as readTables builds it; highestKey, clamped to
// 0..kHighestKeyCounted, sizes the table's share of progress.
struct SideTable {
  QString name;
  QString key;          // the INTEGER PRIMARY KEY; empty when there is none
  QStringList columns;  // the others, in the table's order
  qint64 highestKey = 0;
};

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A table without a single INTEGER PRIMARY KEY is addressed by rowid.
QString keyExpression(const SideTable& side) { return side.key.isEmpty() ? kRowid : quoteIdentifier(side.key); }

// The tables of one tree with their columns; false with the reason in problem.
bool readTables(RootsMagicDatabase& db, std::vector<SideTable>& tables, QString& problem) {
  // Each row of the list gives a table name in its column 0.
  const QueryResult names = db.tableList();
  if (!names.ok) {
    problem = QStringLiteral("The tables cannot be read: ") + names.error;
    return false;
  }
  for (int row = 0; row < names.rows.rowCount(); ++row) {
    SideTable side;
    side.name = names.rows.text(row, 0);
    const QueryResult info =
        db.select(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid"), {side.name});
    if (!info.ok) {
      problem = QStringLiteral("The columns of %1 cannot be read: %2").arg(side.name, info.error);
      return false;
    }
    int keyParts = 0;
    QString integerKey;
    for (const QStringList& column : info.rows.rows) {
      // pk is nonzero for each column of the primary key, so a compound key counts several parts.
      if (column[2].toInt() == 0) continue;
      ++keyParts;
      // Only the type name INTEGER, in any letter case, counts; INT or BIGINT does not. With
      // PRIMARY KEY(a, b) and a INTEGER, keyParts is 2, so the table keys on rowid.
      if (column[1].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) integerKey = column[0];
    }
    // Only a lone INTEGER PRIMARY KEY is the row id itself.
    if (keyParts == 1) side.key = integerKey;
    // The key column is left out of columns because it is compared as the row's key.
    for (const QStringList& column : info.rows.rows)
      if (side.key.isEmpty() || !sameName(column[0], side.key)) side.columns << column[0];
    const QueryResult highest =
        db.select(QStringLiteral("SELECT max(%1) FROM %2").arg(keyExpression(side), quoteIdentifier(side.name)));
    if (!highest.ok) {
      problem = QStringLiteral("The rows of %1 cannot be read: %2").arg(side.name, highest.error);
      return false;
    }
    // max() over an empty table gives NULL, which reads as empty text and so as 0; negative keys
    // clamp to 0.
    side.highestKey = std::clamp<qint64>(highest.rows.text(0, 0).toLongLong(), 0, kHighestKeyCounted);
    tables.push_back(std::move(side));
  }
  return true;
}

// Returns the first table whose name matches, ignoring case, or null when the tree lacks it.
const SideTable* findTable(const std::vector<SideTable>& tables, const QString& name) {
  for (const SideTable& table : tables)
    if (sameName(table.name, name)) return &table;
  return nullptr;
}

int indexOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (sameName(names[i], name)) return i;
  return -1;
}

// The columns of both sides, paired by name: the first tree's in its order,
// then the other's own.
TableDiff pairTables(const SideTable* tree, const SideTable* other) {
  TableDiff diff;
  diff.table = tree ? tree->name : other->name;
  if (tree) diff.treeTable = tree->name;
  if (other) diff.otherTable = other->name;
  // The first tree's INTEGER PRIMARY KEY names the key column; failing that the other's; else
  // rowid.
  const QString key = tree && !tree->key.isEmpty()     ? tree->key
                      : other && !other->key.isEmpty() ? other->key
                                                       : QString();
  diff.keyColumn = key.isEmpty() ? kRowid : key;
  if (tree)
    for (const QString& column : tree->columns) {
      diff.columns << column;
      diff.treeNames << column;
      // A column the other tree lacks gets an empty name there, which readInKeyOrder selects as
      // NULL.
      const int there = other ? indexOfName(other->columns, column) : -1;
      diff.otherNames << (there < 0 ? QString() : other->columns[there]);
    }
  if (other)
    for (const QString& column : other->columns) {
      // Columns already paired from the first tree are skipped, so each name appears once in
      // columns.
      if (indexOfName(diff.columns, column) >= 0) continue;
      diff.columns << column;
      diff.treeNames << QString();
      diff.otherNames << column;
    }
  return diff;
}

// Every row of one side's table in key order: the key, then a value for each
// of the pair's columns (NULL where this side lacks it).
Statement readInKeyOrder(RootsMagicDatabase& db, const SideTable& side, const QStringList& names) {
  // Column 0 is the key and each paired column follows at its index plus 1, so both sides'
  // statements line up column for column.
  QStringList selected{keyExpression(side)};
  for (const QString& name : names) selected << (name.isEmpty() ? QStringLiteral("NULL") : quoteIdentifier(name));
  return db.prepare(
      QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(selected.join(QLatin1Char(',')), quoteIdentifier(side.name)));
}

// Progress state shared by every compareRows call: total sums each table's key span, before the
// spans already finished, and rows counts rows walked across all tables to space out the reports.
struct Passed {
  qint64 before = 0;  // keys of the tables already compared
  qint64 total = 0;
  qint64 rows = 0;
};

// Walks both tables side by side in key order. False when stopped or failed
// (problem says which, empty when stopped).
bool compareRows(RootsMagicDatabase& treeDb, RootsMagicDatabase& otherDb, const SideTable* tree, const SideTable* other,
                 TableDiff& diff, Passed& passed, const ProgressCallback& progress, QString& problem) {
  // A side that lacks the table gets an empty Statement, which is never stepped and never fails.
  Statement a = tree ? readInKeyOrder(treeDb, *tree, diff.treeNames) : Statement();
  Statement b = other ? readInKeyOrder(otherDb, *other, diff.otherNames) : Statement();
  for (const Statement* side : {&a, &b})
    if (side->failed()) {
      problem = QStringLiteral("%1 cannot be read: %2").arg(diff.table, side->errorMessage());
      return false;
    }
  if (!reportProgress(progress, passed.before, passed.total)) return false;
  const int columns = int(diff.columns.size());
  std::vector<int> differing;
  bool hasA = tree && a.next();
  bool hasB = other && b.next();
  // A merge of two ascending key streams: the smaller key exists only on its side, and equal keys
  // are compared column by column. Keys 1, 3 against 2, 3 give removed 1, added 2, then 3
  // compared.
  while (hasA || hasB) {
    // A finished side's key reads as 0, but the tests below check hasA and hasB before using it.
    const qint64 keyA = hasA ? a.int64(0) : 0;
    const qint64 keyB = hasB ? b.int64(0) : 0;
    if (hasA && (!hasB || keyA < keyB)) {
      diff.removed.push_back(keyA);
      hasA = a.next();
    } else if (!hasA || keyB < keyA) {
      diff.added.push_back(keyB);
      hasB = b.next();
    } else {
      differing.clear();
      // Statement columns start at 1, after the key, so column - 1 is the index into diff.columns.
      for (int column = 1; column <= columns; ++column)
        if (!a.sameValue(column, b, column)) differing.push_back(column - 1);
      if (!differing.empty()) diff.addChanged(keyA, differing);
      hasA = a.next();
      hasB = b.next();
    }
    // Within a table, keys passed are estimated by the larger current key, clamped as highestKey
    // is, so progress moves with the key range, not the row count.
    if (++passed.rows % kRowsBetweenProgress == 0 &&
        !reportProgress(progress, passed.before + std::clamp<qint64>(std::max(keyA, keyB), 0, kHighestKeyCounted),
                        passed.total))
      return false;
  }
  // next() returns false both at the end and on an error, so each side is checked for a read error
  // after the walk.
  for (const Statement* side : {&a, &b})
    if (side->failed()) {
      problem = QStringLiteral("%1 cannot be read: %2").arg(diff.table, side->errorMessage());
      return false;
    }
  return true;
}
}  // namespace

// A transaction is begun only when none is open, and began records whether this object owns it.
ReadSnapshot::ReadSnapshot(RootsMagicDatabase& database) : db(database) {
  if (!db.inTransaction()) began = db.sqlExecute(QStringLiteral("BEGIN"));
}

ReadSnapshot::~ReadSnapshot() {
  // Nothing is written, so rolling back just ends the snapshot; an outer transaction is left
  // alone.
  if (began && db.inTransaction()) db.rollback();
}

// changed[row]'s columns lie between the offsets at row and row + 1; a row past the end gives an
// empty list.
std::vector<int> TableDiff::changedColumns(size_t row) const {
  std::vector<int> indexes;
  if (row + 1 >= firstChangedColumn.size()) return indexes;
  for (quint32 i = firstChangedColumn[row]; i < firstChangedColumn[row + 1]; ++i)
    indexes.push_back(changedColumnIndexes[i]);
  return indexes;
}

// Appends the indexes and then the new end offset, so firstChangedColumn holds one more entry than
// changed. Adding key 7 with columns 2 and 5, then key 9 with column 0, gives offsets 0, 2, 3.
void TableDiff::addChanged(qint64 key, const std::vector<int>& columnIndexes) {
  changed.push_back(key);
  for (const int index : columnIndexes) changedColumnIndexes.push_back(quint16(index));
  firstChangedColumn.push_back(quint32(changedColumnIndexes.size()));
}

bool TreeDiff::differs() const {
  return std::any_of(tables.begin(), tables.end(), [](const TableDiff& table) { return table.differs(); });
}

TreeDiff diffTrees(RootsMagicDatabase& tree, RootsMagicDatabase& other, const ProgressCallback& progress) {
  TreeDiff result;
  ReadSnapshot treeSnapshot(tree);
  ReadSnapshot otherSnapshot(other);
  std::vector<SideTable> treeTables;
  std::vector<SideTable> otherTables;
  // If either tree's tables cannot be read, the result keeps end Failed, the problem and no
  // tables.
  if (!readTables(tree, treeTables, result.problem) || !readTables(other, otherTables, result.problem)) return result;

  // Every table of the first tree, then those only the other has, sorted ignoring case so the
  // tables come out in one order whichever tree holds them.
  QStringList names;
  for (const SideTable& table : treeTables) names << table.name;
  for (const SideTable& table : otherTables)
    if (!findTable(treeTables, table.name)) names << table.name;
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

  Passed passed;
  for (const QString& name : names) {
    const SideTable* a = findTable(treeTables, name);
    const SideTable* b = findTable(otherTables, name);
    // Each table adds its larger highest key of the two trees, the same span passed.before
    // advances by once that table is done.
    passed.total += std::max(a ? a->highestKey : 0, b ? b->highestKey : 0);
  }
  for (const QString& name : names) {
    const SideTable* a = findTable(treeTables, name);
    const SideTable* b = findTable(otherTables, name);
    TableDiff diff = pairTables(a, b);
    if (!compareRows(tree, other, a, b, diff, passed, progress, result.problem)) {
      // compareRows leaves problem empty when progress asked to stop, which tells cancelling from
      // failing; the tables finished so far are kept.
      result.end = result.problem.isEmpty() ? TreeDiff::End::Cancelled : TreeDiff::End::Failed;
      return result;
    }
    passed.before += std::max(a ? a->highestKey : 0, b ? b->highestKey : 0);
    result.tables.push_back(std::move(diff));
  }
  // The final report brings progress to exactly total, since the estimates within tables can fall
  // short.
  reportProgress(progress, passed.total, passed.total);
  result.end = TreeDiff::End::Done;
  return result;
}

namespace {
// The kind follows the storage class; a blob shows as upper-case hex, e.g. the bytes 0x0a 0xff as
// "0AFF", and every other value as SQLite's text for it.
DiffValue shownValue(const Statement& row, int column) {
  DiffValue value;
  switch (row.valueType(column)) {
    case SQLITE_NULL:
      return value;
    case SQLITE_INTEGER:
      value.kind = DiffValue::Kind::Integer;
      break;
    case SQLITE_FLOAT:
      value.kind = DiffValue::Kind::Real;
      break;
    case SQLITE_BLOB:
      value.kind = DiffValue::Kind::Blob;
      value.text = QString::fromLatin1(row.bytes(column).toHex().toUpper());
      return value;
    default:
      value.kind = DiffValue::Kind::Text;
      break;
  }
  value.text = row.text(column);
  return value;
}
}  // namespace

DiffRows readDiffRows(RootsMagicDatabase& db, const TableDiff& table, DiffSide side, const std::vector<qint64>& keys,
                      DiffValues shown) {
  DiffRows result;
  // rows matches keys index for index; a key the side lacks stays not found, with no values.
  result.rows.resize(keys.size());
  const QString& sideTable = side == DiffSide::Tree ? table.treeTable : table.otherTable;
  // A side without the table returns every key as not found.
  if (sideTable.isEmpty()) return result;
  const QStringList& names = side == DiffSide::Tree ? table.treeNames : table.otherNames;
  QStringList fields;
  std::vector<int> fieldColumn;  // the index into table.columns of each field
  // Only columns this side has are selected; fieldColumn maps each selected field back to its
  // place in table.columns.
  for (int column = 0; column < names.size(); ++column)
    if (!names[column].isEmpty()) {
      fields << names[column];
      fieldColumn.push_back(column);
    }
  // Readable values need the side table's readable columns; stored values pass an empty set.
  const DatabaseMethods::ReadableColumns readable =
      shown == DiffValues::Readable ? readableColumnsOf(db, sideTable) : DatabaseMethods::ReadableColumns();

  for (size_t start = 0; start < keys.size(); start += kKeysPerRead) {
    const size_t end = std::min(keys.size(), start + kKeysPerRead);
    QHash<qint64, size_t> positions;
    // positions maps each key of the batch to its index in keys, so rows may arrive in any order;
    // a key given twice fills only its last position.
    for (size_t i = start; i < end; ++i) positions.insert(keys[i], i);
    const DatabaseMethods::BoundQuery query = DatabaseMethods::rsSQL_GetShownRecordsByRowid(
        sideTable, fields, std::vector<qint64>(keys.begin() + qptrdiff(start), keys.begin() + qptrdiff(end)), readable);
    Statement rows = db.prepare(query.sql, query.values);
    while (rows.next()) {
      // Column 0 of each row is taken as its row id; rows whose id is not in this batch are
      // skipped.
      const auto position = positions.constFind(rows.int64(0));
      if (position == positions.constEnd()) continue;
      DiffRow& row = result.rows[*position];
      row.found = true;
      // Every paired column starts as NULL, so columns this side lacks stay NULL; field + 1 skips
      // the id column.
      row.values.assign(size_t(table.columns.size()), DiffValue());
      for (size_t field = 0; field < fieldColumn.size(); ++field)
        row.values[size_t(fieldColumn[field])] = shownValue(rows, int(field) + 1);
    }
    if (rows.failed()) {
      result.problem = rows.errorMessage();
      return result;
    }
  }
  return result;
}

ChangedRowValues readChangedRows(RootsMagicDatabase& tree, RootsMagicDatabase& other, const TableDiff& table,
                                 size_t first, size_t count, DiffValues shown) {
  ChangedRowValues result;
  // first and count are clamped to changed, so a range past the end yields no rows.
  first = std::min(first, table.changed.size());
  count = std::min(count, table.changed.size() - first);
  const std::vector<qint64> keys(table.changed.begin() + qptrdiff(first),
                                 table.changed.begin() + qptrdiff(first + count));
  DiffRows before = readDiffRows(tree, table, DiffSide::Tree, keys, shown);
  DiffRows after = readDiffRows(other, table, DiffSide::Other, keys, shown);
  result.problem = !before.problem.isEmpty() ? before.problem : after.problem;
  if (!result.problem.isEmpty()) return result;
  DiffRows storedBefore;
  DiffRows storedAfter;
  for (size_t i = 0; i < keys.size(); ++i) {
    DiffRow& was = before.rows[i];
    DiffRow& now = after.rows[i];
    // Rows not found on either side are left as read.
    if (!was.found || !now.found) continue;
    for (const int column : table.changedColumns(first + i)) {
      const size_t at = size_t(column);
      // Only a differing column whose shown values look alike needs the stored values; the stored
      // rows for the whole batch are read once, at the first such column.
      if (!(was.values[at] == now.values[at])) continue;
      if (storedBefore.rows.empty()) {
        storedBefore = readDiffRows(tree, table, DiffSide::Tree, keys, DiffValues::Stored);
        storedAfter = readDiffRows(other, table, DiffSide::Other, keys, DiffValues::Stored);
        result.problem = !storedBefore.problem.isEmpty() ? storedBefore.problem : storedAfter.problem;
        if (!result.problem.isEmpty()) return result;
      }
      if (!storedBefore.rows[i].found || !storedAfter.rows[i].found) continue;
      was.values[at] = storedBefore.rows[i].values[at];
      now.values[at] = storedAfter.rows[i].values[at];
    }
  }
  result.before = std::move(before.rows);
  result.after = std::move(after.rows);
  return result;
}
