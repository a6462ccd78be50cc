#include "windows/main/RecordGridView.h"

#include "windows/common/RowStripes.h"

#include <QHeaderView>
#include <QTableView>

void configureRecordGridView(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSortingEnabled(false);
  view->setWordWrap(false);
  QHeaderView* rowsHeader = view->verticalHeader();
  rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
  rowsHeader->setMinimumSectionSize(1);
  rowsHeader->setDefaultSectionSize(view->fontMetrics().height() + 4);
  rowsHeader->hide();
  applyRowStripes(view);
}
