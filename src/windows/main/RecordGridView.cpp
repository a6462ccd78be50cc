#include "windows/main/RecordGridView.h"

#include "windows/common/CellCopy.h"
#include "windows/common/RowStripes.h"

#include <QHeaderView>
#include <QTableView>

void configureRecordGridView(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows may be selected, to be copied; Edit Record and Delete act on one.
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);
  view->setWordWrap(false);
  QHeaderView* rowsHeader = view->verticalHeader();
  rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
  rowsHeader->setMinimumSectionSize(1);
  rowsHeader->setDefaultSectionSize(view->fontMetrics().height() + 4);
  rowsHeader->hide();
  applyRowStripes(view);
  copyCellsOnCopyKey(view);
}
