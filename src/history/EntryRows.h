#pragma once
// The rows of one history entry as a window shows them: each row's table,
// key and values before and after the change, in the change's own direction
// (a Delete All's rows as deleted, whichever way its changeset is stored),
// and the values as View > Readable Values shows them.
//
//   const EntryRows rows = readEntryRows(history, db, entry, 1000);
//   if (rows.rows.size() < size_t(rows.total)) say("the first 1,000 rows of ...");
//   const RowValues values = readableRowValues(db, rows.rows[0]);
//
// A Delete All of a million rows is read only as far as asked: the
// changeset is read piece by piece and left at the limit.

#include "db/ChangeSession.h"
#include "history/HistoryStore.h"

#include <QString>
#include <QStringList>
#include <vector>

struct EntryRows {
  std::vector<Changesets::ChangedRow> rows;  // the first rows, in the changeset's order
  qint64 total = 0;                          // the rows of the entry in all
  QString problem;                           // why its rows could not be read
};

EntryRows readEntryRows(HistoryStore& history, RootsMagicDatabase& tree, const HistoryEntry& entry, size_t limit);

// The row's column names: the tree's, or "Column N" where the tree's table
// no longer has the row's columns.
QStringList rowColumns(const Changesets::ChangedRow& row);

// The name of the row's key column and its value, for finding the record
// in the grid; an empty name when the key is not one integer.
struct RowKey {
  QString column;
  qint64 value = 0;
};
RowKey rowKey(const Changesets::ChangedRow& row);

// One row's values, per column, as they read: before and after the change;
// empty for a value the side does not have (an update holds only the
// columns it changed).
struct RowValues {
  QStringList before;
  QStringList after;
};
RowValues readableRowValues(RootsMagicDatabase& tree, const Changesets::ChangedRow& row);
