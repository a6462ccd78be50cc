// The record grid of the Data tab: every record of the chosen table, its
// rowid first, and the count beside it. The same step shapes the one-line
// record editor to the table.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/DatabaseMethods.h"
#include "db/ReadableColumns.h"
#include "windows/common/LongWork.h"
#include "windows/common/NumberText.h"
#include "windows/main/RecordGridModel.h"
#include "windows/main/RecordGridView.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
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
constexpr int kSampledRows = 50;      // the rows whose text sets the columns' first widths
constexpr int kMeasuredChars = 300;   // no column is widened for more of a cell than this
constexpr int kCellPadding = 12;      // room around a cell's text

QString recordCountText(qint64 count) {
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
// Widens each column to show its heading and the text of the first rows
// whole, up to a third of the room the grid has, so that names are read
// without opening the record. A column already wider stays as it is.
void widenToContents(QHeaderView* header, const RecordGridModel& model, const QFontMetrics& cellFont, int available) {
  const int cap = std::max(kColumnWidth, available / 3);
  const int rows = std::min(model.rowCount(), kSampledRows);
  for (int c = 0; c < header->count(); ++c) {
    int wanted = header->sectionSizeHint(c);
    for (int r = 0; r < rows; ++r)
      wanted = std::max(wanted, cellFont.horizontalAdvance(model.cellText(r, c).left(kMeasuredChars)) + kCellPadding);
    if (wanted > header->sectionSize(c)) header->resizeSection(c, std::min(wanted, cap));
  }
}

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
  // A column the user widens or narrows in the grid does the same in the editor below.
  connect(lbRecords->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (column < lbOneLine->columnCount()) lbOneLine->horizontalHeader()->resizeSection(column, width);
  });
  // A refill drops the selection without saying so.
  connect(recordsModel, &QAbstractItemModel::modelReset, this, [this] { lbRecords_SelectionChanged(); });
  setUpRecordSearch();
}

void MainWindow::DisplayRecords(int mayWarnAboutColumns) {
  if (CurrentTable.isEmpty()) return;
  RootsMagicDatabase& db = *app().rsqlDB;
  const QString table = CurrentTable;
  const QueryResult columns = db.recordColumns(table);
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
  // Named one by one in the query too, so every value sits under its heading.
  QStringList fields;
  QList<bool> generated;
  for (int i = 0; i + 1 < shownColumns; ++i) {
    fields << columns.rows.text(i, QStringLiteral("ColumnName"));
    generated << (columns.rows.text(i, QStringLiteral("Generated")) == QStringLiteral("True"));
  }

  // The grid keeps what it showed unless the records can be read. A search
  // and a sort stay while the grid shows the same table (after an import).
  const bool sameTable = table == recordsTable && fields == recordsFields;
  const DatabaseMethods::RecordView view =
      sameTable ? recordView(fields) : DatabaseMethods::RecordView{fields, QString(), {}};
  const DatabaseMethods::ReadableColumns readable =
      app().mReadableValues ? readableColumnsOf(db, table) : DatabaseMethods::ReadableColumns();
  // Stored values: the rows in view are read as readable values when shown.
  const DatabaseMethods::BoundQuery query =
      DatabaseMethods::rsSQL_GetShownRecords(table, view, readable, DatabaseMethods::Selected::Stored);
  Statement records = db.prepare(query.sql, query.values);
  if (records.failed()) {
    app().dialogs().message(QStringLiteral("DisplayRecords: Cannot get the records in the table ") + table);
    // Then why, in the database's words ("no such column: rowid" for a table
    // without rowid, "database is locked", ...).
    app().dialogs().message(records.errorMessage());
    return;
  }
  if (!sameTable) forgetSearchAndSort();
  recordsTable = table;
  recordsFields = fields;
  recordsGenerated = generated;
  recordsReadable = readable;
  shapeRecordLists(QStringList{QStringLiteral("PriKey")} + fields);
  showReadableState();
  showSortState();
  BlankOutOneLine();
  lbRecords->setEnabled(true);  // no edit is pending any more
  readRecords(records);
  // Another table opens at its start, not where the last one was scrolled to.
  if (!sameTable) {
    lbRecords->horizontalScrollBar()->setValue(0);
    lbRecords->verticalScrollBar()->setValue(0);
  }
}

void MainWindow::readRecords(Statement& records) {
  RootsMagicDatabase& db = *app().rsqlDB;
  // Counted first, so that the progress can say how far the reading got.
  const QueryResult counted = db.select(DatabaseMethods::rsSQL_CountRecords(recordsTable));
  const qint64 total = counted.ok && counted.rows.rowCount() > 0 ? counted.rows.text(0, 0).toLongLong() : 0;

  RecordGridModel::FillOutcome outcome;
  {
    std::optional<LongWork> work;
    ProgressCallback progress;
    if (total > kManyRecords) {
      work.emplace(this, QStringLiteral("Reading the records of ") + recordsTable + QStringLiteral("..."), total, true);
      progress = [&work, total](qint64 done, qint64) { return work->update(done, total); };
    }
    outcome = recordsModel->fill(records, progress);
  }
  fitRecordColumns();
  const qint64 shown = recordsModel->rowCount();
  if (outcome != RecordGridModel::FillOutcome::Complete) {
    stNumRecords->setText(partialCountText(shown, findText.isEmpty() ? total : shown));
  } else if (!findText.isEmpty()) {
    stNumRecords->setText(QLocale().toString(shown) + QStringLiteral(" of ") + QLocale().toString(total) +
                          QStringLiteral(" records"));
  } else {
    stNumRecords->setText(recordCountText(shown));
  }
  // A record being edited is found again wherever it now is.
  if (!loadedRow.isEmpty()) editingRow = gridRowOfRowid(loadedRow.first().toLongLong());
  if (outcome == RecordGridModel::FillOutcome::Failed) app().dialogs().message(records.errorMessage());
}

void MainWindow::showRecordCount() {
  if (recordsTable.isEmpty()) return;
  const QueryResult counted = app().rsqlDB->select(DatabaseMethods::rsSQL_CountRecords(recordsTable));
  const qint64 shown = recordsModel->rowCount();
  if (!counted.ok || counted.rows.rowCount() == 0) {
    stNumRecords->setText(recordCountText(shown));
    return;
  }
  const qint64 total = counted.rows.text(0, 0).toLongLong();
  stNumRecords->setText(shown >= total ? recordCountText(total) : partialCountText(shown, total));
}

void MainWindow::forgetRecords() {
  // Rows of a file that is no longer open must never be edited or deleted
  // in the one that replaced it, where the same rowid is another record.
  recordsModel->clear();
  recordsTable.clear();
  recordsFields.clear();
  recordsGenerated.clear();
  recordsReadable.clear();
  // The editor loses the old table's columns too, so nothing can be typed
  // for a table the window no longer shows.
  shapeRecordLists({});
  loadedRow.clear();
  editingRow = -1;
  forgetSearchAndSort();
  gbEnter->setEnabled(false);
  lbRecords->setEnabled(true);
  stNumRecords->clear();
}

void MainWindow::forgetSearchAndSort() {
  findText.clear();
  const QSignalBlocker quiet(tfFind);
  tfFind->clear();
  sortColumns.clear();
  showSortState();
}

void MainWindow::shapeRecordLists(const QStringList& headings) {
  recordsModel->setHeadings(headings);
  lbOneLine->setRowCount(0);
  lbOneLine->setColumnCount(int(headings.size()));
  lbOneLine->setHorizontalHeaderLabels(headings);
  setColumnWidths(lbRecords->horizontalHeader(), recordGridRoom());
  setColumnWidths(lbOneLine->horizontalHeader(), lbOneLine->maximumViewportSize().width());
}

int MainWindow::recordGridRoom() const {
  return lbRecords->maximumViewportSize().width() - lbRecords->verticalScrollBar()->sizeHint().width();
}

void MainWindow::fitRecordColumns() {
  QHeaderView* header = lbRecords->horizontalHeader();
  widenToContents(header, *recordsModel, lbRecords->fontMetrics(), recordGridRoom());
  // The editor's columns stand under the grid's.
  for (int c = 0; c < header->count() && c < lbOneLine->columnCount(); ++c)
    lbOneLine->horizontalHeader()->resizeSection(c, header->sectionSize(c));
}

void MainWindow::lbRecords_CellPressed(int /*row*/, int /*column*/) { lbRecords_SelectionChanged(); }

void MainWindow::lbRecords_SelectionChanged() {
  // A row chosen with the keyboard counts as much as one pressed; rows
  // selected to be copied are no one record to edit or delete.
  const bool oneRecord = selectedRecordRow() >= 0;
  pbEdit->setEnabled(oneRecord);
  pbDelete->setEnabled(oneRecord);
}

int MainWindow::selectedRecordRow() const {
  const QItemSelectionModel* selection = lbRecords->selectionModel();
  if (!selection || !selection->hasSelection()) return -1;
  const QModelIndexList cells = selection->selectedIndexes();
  if (cells.isEmpty()) return -1;
  const int row = cells.first().row();
  for (const QModelIndex& cell : cells)
    if (cell.row() != row) return -1;
  return row;
}

int MainWindow::gridRowOfRowid(qint64 rowid) const {
  const QString wanted = QString::number(rowid);
  for (int row = 0; row < recordsModel->rowCount(); ++row)
    if (recordsModel->cellText(row, 0) == wanted) return row;
  return -1;
}

bool MainWindow::showsCurrentTable() const {
  // An Open that failed or was cancelled blanks the name but keeps the choice
  // for the next file.
  return !CurrentTable.isEmpty() && stTableDisplayed->text() == CurrentTable;
}
