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
  records.clear();
  endResetModel();
}

void ReportLinesModel::append(const QString& line, const ReportRecord& record) {
  const int row = int(rows.size());
  beginInsertRows(QModelIndex(), row, row);
  rows.append(line);
  records.push_back(record);
  endInsertRows();
}

ReportRecord ReportLinesModel::recordAt(int row) const {
  return row >= 0 && std::size_t(row) < records.size() ? records[std::size_t(row)] : ReportRecord{};
}
