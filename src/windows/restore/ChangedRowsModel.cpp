#include "windows/restore/ChangedRowsModel.h"

int ChangedRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !shown) return 0;
  return int(shown->added.size() + shown->changed.size() + shown->removed.size());
}

int ChangedRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

ChangedRowsModel::Row ChangedRowsModel::rowAt(int row) const {
  Row found;
  if (!shown || row < 0) return found;
  size_t at = size_t(row);
  if (at < shown->added.size()) return {Change::Added, at, shown->added[at]};
  at -= shown->added.size();
  if (at < shown->changed.size()) return {Change::Changed, at, shown->changed[at]};
  at -= shown->changed.size();
  if (at < shown->removed.size()) return {Change::Removed, at, shown->removed[at]};
  return found;
}

QVariant ChangedRowsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !shown || !index.isValid() || index.row() >= rowCount()) return {};
  const Row row = rowAt(index.row());
  switch (index.column()) {
    case 0:
      return row.change == Change::Added     ? QStringLiteral("Added since")
             : row.change == Change::Changed ? QStringLiteral("Changed since")
                                             : QStringLiteral("Removed since");
    case 1:
      return QString::number(row.key);
    default: {
      if (row.change != Change::Changed) return QString();
      QStringList names;
      for (const int column : shown->changedColumns(row.index)) names << shown->columns[column];
      return names.join(QStringLiteral(", "));
    }
  }
}

QVariant ChangedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case 0:
      return QStringLiteral("Change");
    case 1:
      return shown ? shown->keyColumn : QStringLiteral("Key");
    default:
      return QStringLiteral("Columns changed");
  }
}

void ChangedRowsModel::showTable(const TableDiff* table) {
  beginResetModel();
  shown = table;
  endResetModel();
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, 2);
}
