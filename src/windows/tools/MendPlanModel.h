#pragma once
// The rows of a mend's preview, one per row the mends change, grouped by kind
// as the plan lists them: the mend, the record, the column, its value before
// and after. A removed row shows what it held, as people read it, computed
// only for the rows the view asks for, so a plan of many thousand rows shows
// its first screen at once.

#include "checks/Mends.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>

class MendPlanModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // What a removed record held, in one line; empty when it is not known.
  using RecordDescriber = std::function<QString(const PlannedChange& change)>;

  MendPlanModel(MendPlan plan, RecordDescriber describe, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  const MendPlan& plan() const { return changes; }

private:
  QString shown(const QVariant& value) const;
  QString removedRecord(int row) const;

  MendPlan changes;
  RecordDescriber describe;
  mutable QHash<int, QString> described;  // by row: what the view asked for so far
};
