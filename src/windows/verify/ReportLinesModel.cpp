#include "windows/verify/ReportLinesModel.h"

int ReportLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

QVariant ReportLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return rows.at(index.row());
  return {};
}

void ReportLinesModel::clear() {
  beginResetModel();
  rows.clear();
  endResetModel();
}

void ReportLinesModel::append(const QString& line) {
  const int row = int(rows.size());
  beginInsertRows(QModelIndex(), row, row);
  rows.append(line);
  endInsertRows();
}
