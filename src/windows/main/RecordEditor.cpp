// The one-line record editor of the Data tab. A blank line adds a record; a
// line loaded from the grid with Edit Record changes that record, found by
// its rowid. Only what the user changed is written, with what the genealogy
// program writes along with it (db/DerivedValues), as one change of the tree
// (history/TreeChange), and the grid shows a change only after the database
// accepted it. With Readable Values on, the line shows and takes readable
// values (ReadableEditor.cpp).

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/DatabaseMethods.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/RowStripes.h"
#include "windows/common/SafetyCopyGate.h"
#include "windows/main/RecordGridModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace {
// Hands Tab to the window, whether a cell is being typed into (the event then
// reaches the cell's editor, which this delegate watches) or not (it reaches
// the list itself).
class OneLineDelegate : public RowStripeDelegate {
public:
  OneLineDelegate(QTableWidget* list, std::function<bool(int key)> keyDown,
                  std::function<QWidget*(QWidget* parent, int column)> ownEditor)
      : RowStripeDelegate(list), list(list), keyDown(std::move(keyDown)), ownEditor(std::move(ownEditor)) {
    list->installEventFilter(this);
  }

  // A cell's editor takes the whole text, however long: a line edit's usual
  // limit would cut a long note to 32,767 characters. A cell the user only
  // passed through (Tab) keeps its text exactly as it was loaded.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (QWidget* own = ownEditor(parent, index.column())) return own;
    QWidget* editor = RowStripeDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified()) return;
    if (const auto* box = qobject_cast<QComboBox*>(editor); box && box->currentText() == index.data().toString())
      return;
    RowStripeDelegate::setModelData(editor, model, index);
  }

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
        keyDown(Qt::Key_Tab))
      return true;
    if (object == list) return false;
    return RowStripeDelegate::eventFilter(object, event);
  }

private:
  QTableWidget* list;
  std::function<bool(int key)> keyDown;
  std::function<QWidget*(QWidget* parent, int column)> ownEditor;
};
}  // namespace

void MainWindow::setUpRecordEditor() {
  QAbstractItemDelegate* stripes = lbOneLine->itemDelegate();
  lbOneLine->setItemDelegate(new OneLineDelegate(lbOneLine, [this](int key) {
    return lbOneLine_CellKeyDown(lbOneLine->currentRow(), lbOneLine->currentColumn(), key);
  }, [this](QWidget* parent, int column) { return oneLineEditor(parent, column); }));
  delete stripes;
  connect(lbOneLine, &QTableWidget::itemChanged, this, [this] { lbOneLine_CellAction(); });
  connect(pbNewRecord, &QPushButton::clicked, this, &MainWindow::pbNewRecord_Pressed);
  connect(pbEdit, &QPushButton::clicked, this, &MainWindow::pbEdit_Pressed);
  connect(pbAccept, &QPushButton::clicked, this, &MainWindow::pbAccept_Pressed);
  connect(pbCancel, &QPushButton::clicked, this, &MainWindow::pbCancel_Pressed);
}

void MainWindow::BlankOutOneLine() {
  // One empty row shaped like the grid: the rowid cell and the cells of
  // generated columns read-only, a text cell for each other column.
  {
    const QSignalBlocker quiet(lbOneLine);
    lbOneLine->setRowCount(0);
    lbOneLine->setRowCount(1);
    for (int column = 0; column < lbOneLine->columnCount(); ++column) {
      auto* cell = new QTableWidgetItem;
      if (column == 0 || recordsGenerated.value(column - 1)) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
      lbOneLine->setItem(0, column, cell);
    }
  }
  loadedRow.clear();
  loadedStored.clear();
  oneLineReader.reset();
  editingRow = -1;
  // A fresh line can always be started again, even after a cleared one.
  pbNewRecord->setEnabled(true);
}

bool MainWindow::rfOneLineEmpty() const {
  for (int column = 0; column < lbOneLine->columnCount(); ++column) {
    const QTableWidgetItem* cell = lbOneLine->item(0, column);
    if (cell && !cell->text().isEmpty()) return false;
  }
  return true;
}

QStringList MainWindow::oneLineTexts() const {
  QStringList texts;
  for (int column = 0; column < lbOneLine->columnCount(); ++column) {
    const QTableWidgetItem* cell = lbOneLine->item(0, column);
    texts << (cell ? cell->text() : QString());
  }
  return texts;
}

void MainWindow::finishOneLineEdit() {
  // A cell still being typed into keeps its text: moving the current cell
  // away commits the cell's editor.
  if (lbOneLine->indexWidget(lbOneLine->currentIndex())) lbOneLine->setCurrentIndex(QModelIndex());
}

void MainWindow::pbNewRecord_Pressed() {
  // A record goes only into the table the window shows.
  if (!showsCurrentTable() || recordsTable != CurrentTable) {
    app().dialogs().message(QStringLiteral("No table is shown. Choose a table in the list first."));
    return;
  }
  if (!tableMayChange(recordsTable)) return;
  gbEnter->setEnabled(true);
  BlankOutOneLine();
  startOneLine(0, {});
  startTypingInFirstCell();
}

void MainWindow::startTypingInFirstCell() {
  // The first cell that takes text: the rowid and generated columns do not,
  // and the key that is the rowid by another name is passed over too (left
  // empty, it gets the next number), unless no other cell takes text.
  const QString key = app().rsqlDB->rowidAlias(recordsTable);
  QTableWidgetItem* first = nullptr;
  for (int column = 1; column < lbOneLine->columnCount(); ++column) {
    QTableWidgetItem* cell = lbOneLine->item(0, column);
    if (!cell || !cell->flags().testFlag(Qt::ItemIsEditable)) continue;
    if (!first) first = cell;
    if (key.isEmpty() || recordsFields.value(column - 1).compare(key, Qt::CaseInsensitive) != 0) {
      first = cell;
      break;
    }
  }
  if (!first) return;
  lbOneLine->setCurrentItem(first);
  lbOneLine->setFocus(Qt::OtherFocusReason);
  // Its editor is open, so every keystroke lands in it from the first.
  lbOneLine->editItem(first);
}

void MainWindow::pbEdit_Pressed() {
  const int row = selectedRecordRow();
  if (row < 0 || recordsTable.isEmpty()) return;
  if (!tableMayChange(recordsTable)) return;
  // Whole texts, never the grid's shortened ones: the stored values, or the
  // readable ones when the grid shows those.
  QStringList cells = recordsModel->rowTexts(row);
  const qint64 rowid = cells.value(0).toLongLong();
  if (!recordsReadable.isEmpty()) cells = storedCells(rowid, cells);
  BlankOutOneLine();
  cells = startOneLine(rowid, cells);
  {
    const QSignalBlocker quiet(lbOneLine);
    for (int column = 0; column < lbOneLine->columnCount() && column < cells.size(); ++column)
      lbOneLine->item(0, column)->setText(cells[column]);
  }
  loadedRow = cells;
  editingRow = row;
  lbOneLine_CellAction();
  gbEnter->setEnabled(true);
  lbRecords->setEnabled(false);
  // Typing starts in the first cell that can be changed (the rowid cannot).
  if (lbOneLine->columnCount() > 1) {
    lbOneLine->setCurrentCell(0, 1);
    lbOneLine->setFocus(Qt::OtherFocusReason);
  }
}

void MainWindow::lbOneLine_CellAction() { pbNewRecord->setEnabled(!rfOneLineEmpty()); }

bool MainWindow::lbOneLine_CellKeyDown(int row, int column, int key) {
  if (key != Qt::Key_Tab || lbOneLine->rowCount() == 0) return false;
  // To the next cell that can be typed into: the key and the values the
  // program derives are passed over; after the last one Tab stays put.
  const int line = std::max(row, 0);
  for (int next = std::max(column + 1, 1); next < lbOneLine->columnCount(); ++next) {
    QTableWidgetItem* cell = lbOneLine->item(line, next);
    if (!cell || !cell->flags().testFlag(Qt::ItemIsEditable)) continue;
    lbOneLine->setCurrentCell(line, next);  // commits the cell being left
    lbOneLine->editItem(cell);
    return true;
  }
  return true;
}

void MainWindow::pbAccept_Pressed() {
  finishOneLineEdit();
  lbRecords->setEnabled(true);
  if (rfOneLineEmpty()) {
    BlankOutOneLine();
    gbEnter->setEnabled(false);
    return;
  }
  const QStringList texts = oneLineTexts();
  const std::optional<QStringList> stored = storedOneLine(texts);
  if (!stored) return;  // the message is shown; the line stays for correcting
  const bool written = texts.first().isEmpty() ? acceptAdd(texts, *stored) : acceptEdit(texts, *stored);
  if (!written) return;  // the message is shown; the line stays for correcting
  BlankOutOneLine();
  gbEnter->setEnabled(false);
}

void MainWindow::pbCancel_Pressed() {
  lbRecords->setEnabled(true);
  BlankOutOneLine();
}

bool MainWindow::acceptEdit(const QStringList& texts, const QStringList& stored) {
  // Only the cells whose text the user changed are written (an untouched
  // NULL stays NULL, an untouched number or blob keeps its exact value), with
  // the values that follow them.
  ColumnValues changes;
  for (int k = 1; k < texts.size() && k - 1 < recordsFields.size(); ++k) {
    if (recordsGenerated.value(k - 1)) continue;  // the table computes it
    if (texts[k] != loadedRow.value(k)) changes.emplace_back(recordsFields[k - 1], QVariant(stored.value(k)));
  }
  if (changes.empty()) return true;
  if (!tableMayChange(recordsTable)) return false;
  const qint64 rowid = texts.first().toLongLong();
  TreeChange change(changeTarget(this), QStringLiteral("Edit of ") + recordsTable);
  change.setWords(QStringLiteral("Edit of %1 record %2").arg(recordsTable).arg(rowid));
  if (!change.begin()) return reportUnchanged(change);
  // With what the genealogy program changes with them: sort dates, reversed
  // place names, name match forms, the time of the change.
  if (!change.updateRecord(recordsTable, rowid, changes) || !change.commit()) {
    app().dialogs().message(change.error());
    return false;
  }
  if (editingRow >= 0 && editingRow < recordsModel->rowCount() &&
      recordsModel->cellText(editingRow, 0) == texts.first()) {
    recordsModel->replaceRow(editingRow, storedCells(rowid, stored));
  }
  return true;
}

bool MainWindow::acceptAdd(const QStringList& texts, const QStringList& stored) {
  // Empty cells are left out, so a key column gets a new rowid.
  if (recordsTable.isEmpty()) {
    app().dialogs().message(QStringLiteral("No table is shown. Choose a table in the list first."));
    return false;
  }
  ColumnValues values;
  for (int k = 1; k < texts.size() && k - 1 < recordsFields.size(); ++k) {
    if (recordsGenerated.value(k - 1)) continue;
    if (!texts[k].isEmpty() && !stored.value(k).isEmpty())
      values.emplace_back(recordsFields[k - 1], QVariant(stored.value(k)));
  }
  if (!tableMayChange(recordsTable)) return false;
  TreeChange change(changeTarget(this), QStringLiteral("New Record in ") + recordsTable);
  if (!change.begin()) return reportUnchanged(change);
  // The columns left empty get what the genealogy program writes for an
  // empty field, and the values it derives from the typed ones.
  qint64 rowid = 0;
  if (!change.insertRecord(recordsTable, values, &rowid)) {
    app().dialogs().message(change.error());
    return false;
  }
  change.setWords(QStringLiteral("New Record in %1: record %2").arg(recordsTable).arg(rowid));
  if (!change.commit()) {
    app().dialogs().message(change.error());
    return false;
  }
  QStringList typed = stored;
  typed.first() = QString::number(rowid);
  recordsModel->appendRow(storedCells(rowid, typed));
  showRecordCount();
  recountTables({recordsTable});
  // The new record is the one selected, in sight, ready for Edit or Delete.
  const QModelIndex added = recordsModel->index(recordsModel->rowCount() - 1, 0);
  lbRecords->selectionModel()->select(added, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lbRecords->selectionModel()->setCurrentIndex(added, QItemSelectionModel::NoUpdate);
  lbRecords->scrollTo(added);
  return true;
}

QStringList MainWindow::storedCells(qint64 rowid, const QStringList& fallback) {
  // What the table now holds (defaults, numbers as the column's affinity
  // stores them), in the grid's columns.
  const DatabaseMethods::BoundQuery query =
      DatabaseMethods::rsSQL_GetOneShownRecord(recordsTable, recordsFields, rowid);
  Statement record = app().rsqlDB->prepare(query.sql, query.values);
  if (!record.next()) return fallback;
  QStringList cells;
  for (int column = 0; column < recordsModel->columnCount(); ++column)
    cells << (column < record.columnCount() ? record.text(column) : QString());
  return cells;
}
