#include "windows/tools/MendPlanModel.h"

namespace {
constexpr int kColumns = 5;
const char* const kHeadings[kColumns] = {"Mend", "Record", "Column", "Before", "After"};
}  // namespace

MendPlanModel::MendPlanModel(MendPlan plan, RecordDescriber describer, QObject* parent)
    : QAbstractTableModel(parent), changes(std::move(plan)), describe(std::move(describer)) {}

int MendPlanModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(changes.changes.size());
}

int MendPlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString MendPlanModel::shown(const QVariant& value) const { return value.isNull() ? QString() : value.toString(); }

QString MendPlanModel::removedRecord(int row) const {
  const auto known = described.constFind(row);
  if (known != described.constEnd()) return *known;
  const QString text = describe ? describe(changes.changes[size_t(row)]) : QString();
  described.insert(row, text);
  return text;
}

QVariant MendPlanModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= changes.changes.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const PlannedChange& change = changes.changes[size_t(index.row())];
  const MendStep& step = Mends::stepOf(change);
  switch (index.column()) {
    case 0:
      return QLatin1String(Mends::kindOf(change).name);
    case 1:
      return QStringLiteral("%1 %2 %3").arg(QLatin1String(step.table), QLatin1String(step.keyColumn)).arg(change.key);
    case 2:
      return step.column ? QString(QLatin1String(step.column)) : QString();
    case 3:
      return step.column ? shown(change.before) : removedRecord(index.row());
    default:
      return step.column ? shown(change.after) : QStringLiteral("(removed)");
  }
}

QVariant MendPlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return section < kColumns ? QVariant(QLatin1String(kHeadings[section])) : QVariant();
}
