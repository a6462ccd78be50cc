#pragma once
// The rows of one table that a Restore would undo, for the Restore window:
// those added since the copy, then those changed (with the columns that
// changed), then those removed, each kind by key. It reads nothing from a
// tree: the comparison holds every key.

#include "db/TreeDiff.h"

#include <QAbstractTableModel>

class ChangedRowsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum class Change { Added, Changed, Removed };
  struct Row {
    Change change = Change::Added;
    size_t index = 0;  // in the table's list of keys of that kind
    qint64 key = 0;
  };

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Shows the rows of table (none for nullptr); the table must outlive the model's use of it.
  void showTable(const TableDiff* table);
  const TableDiff* table() const { return shown; }
  Row rowAt(int row) const;

private:
  const TableDiff* shown = nullptr;
};
