#pragma once
// The rows that differ between two trees, table by table: rows only in the
// other tree ("added"), rows only in the first ("removed"), and rows in both
// whose values differ ("changed", with the columns that differ). Rows
// correspond by their key, the row id (which every table's INTEGER PRIMARY KEY
// is). Values compare as SQLite's IS compares them without a collation:
// letter case, accents and every byte count, where RMNOCASE would call
// "Smith" and "SMITH" the same name. A column that one tree's table lacks
// holds NULL there, and a table that one tree lacks has no rows there.
//
// Each tree is read on its own connection, in one read transaction, and
// neither is written. Both tables are read once, in key order, side by side.
//
//   TreeDiff diff = diffTrees(tree, other, progress);
//   for (const TableDiff& table : diff.tables) if (table.differs()) ...
//   DiffRows added = readDiffRows(other, table, DiffSide::Other, table.added, DiffValues::Readable);

#include "db/Progress.h"

#include <QString>
#include <QStringList>
#include <vector>

class RootsMagicDatabase;

// Holds one read transaction on the connection for as long as it lives
// (none when one is open already), so that everything read meanwhile comes
// from one state of the file even while another program writes to it.
class ReadSnapshot {
public:
  explicit ReadSnapshot(RootsMagicDatabase& database);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
  RootsMagicDatabase& db;
  bool began = false;
};

class TableDiff {
public:
  QString table;      // as the first tree spells it (the other's when only it has the table)
  QString treeTable;  // the name in each tree; empty when that tree lacks the table
  QString otherTable;
  QString keyColumn;            // the INTEGER PRIMARY KEY; "rowid" when the table has none
  QStringList columns;          // the first tree's other columns in its order, then the other tree's own
  QStringList treeNames;        // each column as the first tree spells it, by columns' index; empty where it lacks it
  QStringList otherNames;       // the same for the other tree
  std::vector<qint64> added;    // keys only in the other tree, ascending
  std::vector<qint64> removed;  // keys only in the first tree, ascending
  std::vector<qint64> changed;  // keys in both whose values differ, ascending

  bool differs() const { return !added.empty() || !changed.empty() || !removed.empty(); }
  // The indexes into columns of the values that differ in the row changed[row].
  std::vector<int> changedColumns(size_t row) const;
  void addChanged(qint64 key, const std::vector<int>& columnIndexes);

private:
  std::vector<quint32> firstChangedColumn{0};  // changed[row]'s columns start here in changedColumnIndexes
  std::vector<quint16> changedColumnIndexes;
};

struct TreeDiff {
  enum class End { Done, Cancelled, Failed };
  End end = End::Failed;
  QString problem;                // when failed: which table and the database's message
  std::vector<TableDiff> tables;  // every table of either tree, by name (letter case ignored)

  bool differs() const;
};

// Compares the tree open in `tree` with the one open in `other`. The
// progress callback gets keys passed and keys in all (roughly); returning
// false stops the comparison (Cancelled).
TreeDiff diffTrees(RootsMagicDatabase& tree, RootsMagicDatabase& other, const ProgressCallback& progress = {});

// One value of a row as it is shown: its kind and its text (a blob's bytes in
// hexadecimal, a number as SQLite writes it).
struct DiffValue {
  enum class Kind { Null, Integer, Real, Text, Blob };
  Kind kind = Kind::Null;
  QString text;
  bool operator==(const DiffValue& other) const { return kind == other.kind && text == other.text; }
};

struct DiffRow {
  bool found = false;             // the tree has the row
  std::vector<DiffValue> values;  // by TableDiff::columns; NULL where the tree lacks the column
};

struct DiffRows {
  std::vector<DiffRow> rows;  // in the order of the keys asked for
  QString problem;            // the database's message when they could not be read
};

enum class DiffValues { Stored, Readable };

// The rows with these keys of table in the tree open in db (the first tree
// of the comparison when side is Tree, the other one when Other), stored or
// readable (the readable values of View > Readable Values, each tree's links
// read in that tree).
enum class DiffSide { Tree, Other };
DiffRows readDiffRows(RootsMagicDatabase& db, const TableDiff& table, DiffSide side, const std::vector<qint64>& keys,
                      DiffValues shown);

// The changed rows table.changed[first .. first + count) on both sides, for
// showing what changed. Where a column that differs reads alike on both
// sides (a blob and a text of the same words), both values show as stored.
struct ChangedRowValues {
  std::vector<DiffRow> before;  // in the first tree
  std::vector<DiffRow> after;   // in the other
  QString problem;
};
ChangedRowValues readChangedRows(RootsMagicDatabase& tree, RootsMagicDatabase& other, const TableDiff& table,
                                 size_t first, size_t count, DiffValues shown);
