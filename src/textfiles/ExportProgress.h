#pragma once
// How the exports report progress: the total is counted only when someone
// listens, and the callback is asked every few rows rather than every row.

#include "db/DatabaseMethods.h"
#include "db/RootsMagicDatabase.h"

namespace ExportProgress {
inline constexpr qint64 kRowsBetweenReports = 1024;

inline bool due(qint64 rows) { return rows % kRowsBetweenReports == 0; }

// The table's row count, or 0 (unknown) when it cannot be read.
inline qint64 rowTotal(RootsMagicDatabase& db, const QString& table) {
  const QueryResult count = db.select(DatabaseMethods::rsSQL_CountRecords(table));
  return count.ok && count.rows.rowCount() == 1 ? count.rows.text(0, 0).toLongLong() : 0;
}
}  // namespace ExportProgress
