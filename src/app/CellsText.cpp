#include "app/CellsText.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <set>

namespace {
QString cellText(const QModelIndex& index) {
  const QVariant whole = index.data(Qt::EditRole);
  return whole.isValid() ? whole.toString() : index.data(Qt::DisplayRole).toString();
}

QString quotedForSpreadsheet(const QString& text) {
  if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
      !text.contains(QLatin1Char('"')))
    return text;
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Where a column stands on screen: moved header sections keep their place.
int visualColumn(const QAbstractItemView& view, int column) {
  if (const auto* table = qobject_cast<const QTableView*>(&view)) return table->horizontalHeader()->visualIndex(column);
  if (const auto* tree = qobject_cast<const QTreeView*>(&view)) return tree->header()->visualIndex(column);
  return column;
}
}  // namespace

QString selectedCellsText(const QAbstractItemView& view) {
  const QItemSelectionModel* selection = view.selectionModel();
  if (!selection) return {};
  std::map<int, std::map<int, QString>> rows;  // row -> visual column -> text
  std::set<int> columns;
  for (const QModelIndex& index : selection->selectedIndexes()) {
    const int column = visualColumn(view, index.column());
    rows[index.row()][column] = quotedForSpreadsheet(cellText(index));
    columns.insert(column);
  }
  QString text;
  for (const auto& [row, cells] : rows) {
    QStringList line;
    for (int column : columns) {
      const auto cell = cells.find(column);
      line << (cell == cells.end() ? QString() : cell->second);
    }
    text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return text;
}

bool copySelectedCells(const QAbstractItemView& view) {
  const QString text = selectedCellsText(view);
  if (text.isEmpty()) return false;
  QGuiApplication::clipboard()->setText(text);
  return true;
}
