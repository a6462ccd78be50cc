#pragma once
// The rows of a small query, read whole: column names and every value as text
// (integers in decimal, NULL as empty). Large results are read row by row
// through Statement instead.

#include <QString>
#include <QStringList>
#include <vector>

class RowSet {
public:
  QStringList columns;
  std::vector<QStringList> rows;

  int rowCount() const { return int(rows.size()); }
  int columnIndex(const QString& name) const;  // ignores case; -1 when absent
  QString text(int row, int column) const;
  QString text(int row, const QString& column) const;
  qint64 int64(int row, const QString& column) const;
  bool boolean(int row, const QString& column) const;  // "True"/"1" are true
};

// A select's outcome: the rows, or the database's message.
struct QueryResult {
  bool ok = false;
  RowSet rows;
  QString error;
  explicit operator bool() const { return ok; }
};
