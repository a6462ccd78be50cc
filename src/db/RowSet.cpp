/*
 * Reads a RowSet's values by row and column name; an unknown name, or a row or column out of
 * range, yields empty text, which reads as 0 and false.
 */
#include "db/RowSet.h"

int RowSet::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString RowSet::text(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= rows[size_t(row)].size()) return {};
  return rows[size_t(row)][column];
}

QString RowSet::text(int row, const QString& column) const { return text(row, columnIndex(column)); }

qint64 RowSet::int64(int row, const QString& column) const { return text(row, column).toLongLong(); }

bool RowSet::boolean(int row, const QString& column) const {
  const QString value = text(row, column);
  // Besides "True" in any letter case, any text that parses as a nonzero integer, such as "2",
  // counts as true.
  return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || value.toLongLong() != 0;
}
