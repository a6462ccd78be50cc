// The record grid of the Data tab: every record of the chosen table, its
// rowid first, and the count beside it. The same step shapes the one-line
// record editor to the table.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/DatabaseMethods.h"
#include "windows/common/LongWork.h"
#include "windows/common/NumberText.h"
#include "windows/main/RecordGridModel.h"
#include "windows/main/RecordGridView.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <optional>

namespace {
constexpr int kListColumnLimit = 64;  // the most columns the grid shows
constexpr int kCappedColumns = 60;    // what a wider table is cut to, PriKey included
constexpr int kSharedWidthColumns = 10;
constexpr int kPriKeyWidth = 50;
constexpr int kColumnWidth = 60;
constexpr int kNarrowestShare = 20;
constexpr qint64 kManyRecords = 999;  // beyond this the wait cursor shows, and progress if slow

QString recordCountText(qint64 count) {
  if (count == 0) return QString();
  if (count == 1) return QStringLiteral("one record");
  return groupedNumber(count) + QStringLiteral(" records");
}

// A grid that stopped before the last record says how far it got,
// "2,048 of 5,000", short enough for the label.
QString partialCountText(qint64 shown, qint64 total) {
  if (total <= shown) return groupedNumber(shown) + QStringLiteral("+");
  return groupedNumber(shown) + QStringLiteral(" of ") + groupedNumber(total);
}

// Up to ten columns, PriKey is 50 wide and the others share what is left;
// beyond that PriKey is 50 and every other column 60.
void setColumnWidths(QHeaderView* header, int available) {
  const int columns = header->count();
  if (columns == 0) return;
  header->resizeSection(0, kPriKeyWidth);
  int width = kColumnWidth;
  if (columns <= kSharedWidthColumns && columns > 1)
    width = std::max(kNarrowestShare, (available - kPriKeyWidth) / (columns - 1));
  for (int c = 1; c < columns; ++c) header->resizeSection(c, width);
}
}  // namespace

void MainWindow::setUpRecordGrid() {
  recordsModel = new RecordGridModel(this);
  configureRecordGridView(lbRecords);
  lbRecords->setModel(recordsModel);
  connect(lbRecords, &QTableView::pressed, this,
          [this](const QModelIndex& cell) { lbRecords_CellPressed(cell.row(), cell.column()); });
  connect(lbRecords->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lbRecords_SelectionChanged(); });
  // A refill drops the selection without saying so.
  connect(recordsModel, &QAbstractItemModel::modelReset, this, [this] { lbRecords_SelectionChanged(); });
}

void MainWindow::DisplayRecords(int mayWarnAboutColumns) {
  if (CurrentTable.isEmpty()) return;
  RootsMagicDatabase& db = *app().rsqlDB;
  const QString table = CurrentTable;
  const QueryResult columns = db.fieldSchema(table);
  if (!columns.ok) {
    app().dialogs().message(QStringLiteral("Cannot figure out field names"));
    return;
  }
  int shownColumns = columns.rows.rowCount() + 1;
  if (shownColumns > kListColumnLimit) {
    if (mayWarnAboutColumns == 1) {
      app().dialogs().message(QStringLiteral("Cannot show all the ") + QString::number(shownColumns) +
                              QStringLiteral(" fields. A listbox can only show ") + QString::number(kListColumnLimit) +
                              QStringLiteral(" columns.") + QChar(13) + QStringLiteral("Will show the first ") +
                              QString::number(kCappedColumns));
    }
    shownColumns = kCappedColumns;
  }
  QStringList fields;
  for (int i = 0; i + 1 < shownColumns; ++i) fields << columns.rows.text(i, QStringLiteral("ColumnName"));

  // The grid keeps what it showed unless the records can be read.
  Statement records = db.prepare(DatabaseMethods::rsSQL_GetAllRecords(table));
  if (records.failed()) {
    app().dialogs().message(QStringLiteral("DisplayRecords: Cannot get the records in the table ") + table);
    // Then why, in the database's words ("no such column: rowid" for a table
    // without rowid, "database is locked", ...).
    app().dialogs().message(records.errorMessage());
    return;
  }
  // Counted first, so that the progress can say how far the reading got.
  const QueryResult counted = db.select(DatabaseMethods::rsSQL_CountRecords(table));
  const qint64 total = counted.ok && counted.rows.rowCount() > 0 ? counted.rows.text(0, 0).toLongLong() : 0;

  recordsTable = table;
  recordsFields = fields;
  shapeRecordLists(QStringList{QStringLiteral("PriKey")} + fields);
  BlankOutOneLine();
  lbRecords->setEnabled(true);  // no edit is pending any more

  RecordGridModel::FillOutcome outcome;
  {
    std::optional<LongWork> work;
    ProgressCallback progress;
    if (total > kManyRecords) {
      work.emplace(this, QStringLiteral("Reading the records of ") + table + QStringLiteral("..."), total, true);
      progress = [&work, total](qint64 done, qint64) { return work->update(done, total); };
    }
    outcome = recordsModel->fill(records, progress);
  }
  const qint64 shown = recordsModel->rowCount();
  stNumRecords->setText(outcome == RecordGridModel::FillOutcome::Complete ? recordCountText(shown)
                                                                          : partialCountText(shown, total));
  if (outcome == RecordGridModel::FillOutcome::Failed) app().dialogs().message(records.errorMessage());
}

void MainWindow::forgetRecords() {
  // Rows of a file that is no longer open must never be edited or deleted
  // in the one that replaced it, where the same rowid is another record.
  recordsModel->clear();
  recordsTable.clear();
  recordsFields.clear();
  // The editor loses the old table's columns too, so nothing can be typed
  // for a table the window no longer shows.
  shapeRecordLists({});
  loadedRow.clear();
  editingRow = -1;
  gbEnter->setEnabled(false);
  lbRecords->setEnabled(true);
  stNumRecords->clear();
}

void MainWindow::shapeRecordLists(const QStringList& headings) {
  recordsModel->setHeadings(headings);
  lbOneLine->setRowCount(0);
  lbOneLine->setColumnCount(int(headings.size()));
  lbOneLine->setHorizontalHeaderLabels(headings);
  setColumnWidths(lbRecords->horizontalHeader(),
                  lbRecords->maximumViewportSize().width() - lbRecords->verticalScrollBar()->sizeHint().width());
  setColumnWidths(lbOneLine->horizontalHeader(), lbOneLine->maximumViewportSize().width());
}

void MainWindow::lbRecords_CellPressed(int /*row*/, int /*column*/) {
  pbEdit->setEnabled(true);
  pbDelete->setEnabled(true);
}

void MainWindow::lbRecords_SelectionChanged() {
  // A row chosen with the keyboard counts as much as one pressed.
  const bool selected = lbRecords->selectionModel() && lbRecords->selectionModel()->hasSelection();
  pbEdit->setEnabled(selected);
  pbDelete->setEnabled(selected);
}

int MainWindow::selectedRecordRow() const {
  const QItemSelectionModel* selection = lbRecords->selectionModel();
  if (!selection || !selection->hasSelection()) return -1;
  const QModelIndexList cells = selection->selectedIndexes();
  return cells.isEmpty() ? -1 : cells.first().row();
}
