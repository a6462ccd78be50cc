// The one-line record editor of the Data tab.

#include "windows/main/MainWindow.h"

#include <QTableWidget>

void MainWindow::BlankOutOneLine() {
  // One empty row: the rowid cell read-only, a text cell for each of the
  // table's columns the editor shows.
  lbOneLine->setRowCount(0);
  lbOneLine->setRowCount(1);
  for (int column = 0; column < lbOneLine->columnCount(); ++column) {
    auto* cell = new QTableWidgetItem;
    if (column == 0 || column > totField) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    lbOneLine->setItem(0, column, cell);
  }
}
