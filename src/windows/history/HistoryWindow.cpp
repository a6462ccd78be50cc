#include "windows/history/HistoryWindow.h"

#include "app/App.h"
#include "windows/common/Accessibility.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/RowStripes.h"
#include "windows/common/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kNumberRole = Qt::UserRole;

QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& headings) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QLatin1String(name));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setColumnCount(int(headings.size()));
  list->setHeaderLabels(headings);
  list->header()->setStretchLastSection(true);
  applyRowStripes(list);
  return list;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // Return belongs to the lists (to open an entry, to show a row), never to a button.
  button->setAutoDefault(false);
  return button;
}

QString timeText(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString changeText(Changesets::RowChange change) {
  switch (change) {
    case Changesets::RowChange::Insert:
      return QStringLiteral("Added");
    case Changesets::RowChange::Update:
      return QStringLiteral("Changed");
    default:
      return QStringLiteral("Deleted");
  }
}

QString keyText(const Changesets::ChangedRow& row) {
  QStringList parts;
  for (const QVariant& value : row.keyValues()) parts << value.toString();
  return parts.join(QStringLiteral(", "));
}

// The columns an update wrote, by name.
QString changedColumns(const Changesets::ChangedRow& row) {
  if (row.change != Changesets::RowChange::Update) return {};
  const QStringList names = rowColumns(row);
  QStringList changed;
  for (size_t i = 0; i < row.after.size(); ++i)
    if (row.after[i] && !row.key[i]) changed << names[int(i)];
  return changed.join(QStringLiteral(", "));
}
}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(QStringLiteral("History"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  buildControls();
  connectControls();
  nameForAccessibility(this);
  resize(900, 620);
  refresh();
  show();
  lbEntries->setFocus(Qt::OtherFocusReason);
}

void HistoryWindow::buildControls() {
  stReach = new QLabel(this);
  stReach->setObjectName(QStringLiteral("stReach"));
  stReach->setWordWrap(true);
  stReach->setVisible(false);
  lbEntries = makeList(this, "lbEntries",
                       {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Change"), QStringLiteral("Rows"),
                        QStringLiteral("State")});
  lbEntries->setColumnWidth(0, 50);
  lbEntries->setColumnWidth(1, 150);
  lbEntries->setColumnWidth(2, 260);
  lbEntries->setColumnWidth(3, 330);
  stRows = new QLabel(this);
  stRows->setObjectName(QStringLiteral("stRows"));
  stRows->setWordWrap(true);
  lbEntryRows = makeList(
      this, "lbEntryRows",
      {QStringLiteral("Change"), QStringLiteral("Table"), QStringLiteral("Key"), QStringLiteral("Columns changed")});
  lbEntryRows->setColumnWidth(0, 80);
  lbEntryRows->setColumnWidth(1, 130);
  lbEntryRows->setColumnWidth(2, 70);
  lbRowValues =
      makeList(this, "lbRowValues", {QStringLiteral("Column"), QStringLiteral("Before"), QStringLiteral("After")});
  lbRowValues->setColumnWidth(0, 110);
  lbRowValues->setColumnWidth(1, 170);

  pbUndoEntry = makeButton(this, "pbUndoEntry", QStringLiteral("&Undo This Entry"));
  pbUndoEntry->setToolTip(QStringLiteral("Takes back this entry alone; the later ones stay"));
  pbUndoBack = makeButton(this, "pbUndoBack", QStringLiteral("Undo &Back to Here"));
  pbUndoBack->setToolTip(QStringLiteral("Takes back every entry still in effect from the newest back to this one"));
  pbRedo = makeButton(this, "pbRedo", QStringLiteral("&Redo This Entry"));
  pbRedo->setToolTip(QStringLiteral("Makes again the entry taken back last"));
  pbShowInGrid = makeButton(this, "pbShowInGrid", QStringLiteral("&Show in Grid"));
  pbShowInGrid->setToolTip(QStringLiteral("Selects the chosen row's record in the main window's grid"));
  pbClose = makeButton(this, "pbClose", QStringLiteral("Close"));

  // The entries over the chosen entry's rows; beside the rows, the chosen row's values.
  auto* rowsAndValues = new QSplitter(Qt::Horizontal);
  rowsAndValues->setObjectName(QStringLiteral("spRowsAndValues"));
  rowsAndValues->addWidget(lbEntryRows);
  rowsAndValues->addWidget(lbRowValues);
  auto* rowsPart = new QWidget;
  auto* rowsLayout = new QVBoxLayout(rowsPart);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->addWidget(stRows);
  rowsLayout->addWidget(rowsAndValues, 1);
  auto* entriesAndRows = new QSplitter(Qt::Vertical);
  entriesAndRows->setObjectName(QStringLiteral("spEntriesAndRows"));
  entriesAndRows->addWidget(lbEntries);
  entriesAndRows->addWidget(rowsPart);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {pbUndoEntry, pbUndoBack, pbRedo, pbShowInGrid}) buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(pbClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stReach);
  layout->addWidget(entriesAndRows, 1);
  layout->addLayout(buttons);
}

void HistoryWindow::connectControls() {
  connect(lbEntries, &QTreeWidget::currentItemChanged, this, [this] { showEntry(); });
  // Return or a double click on an entry goes to its rows.
  connect(lbEntries, &QTreeWidget::itemActivated, this, [this] {
    if (lbEntryRows->topLevelItemCount() == 0) return;
    if (!lbEntryRows->currentItem()) lbEntryRows->setCurrentItem(lbEntryRows->topLevelItem(0));
    lbEntryRows->setFocus(Qt::OtherFocusReason);
  });
  connect(lbEntryRows, &QTreeWidget::currentItemChanged, this, [this] { showRow(); });
  connect(lbEntryRows, &QTreeWidget::itemActivated, this, [this] { showInGrid(); });
  connect(pbUndoEntry, &QPushButton::clicked, this, &HistoryWindow::undoEntry);
  connect(pbUndoBack, &QPushButton::clicked, this, &HistoryWindow::undoBack);
  connect(pbRedo, &QPushButton::clicked, this, &HistoryWindow::redoEntry);
  connect(pbShowInGrid, &QPushButton::clicked, this, &HistoryWindow::showInGrid);
  connect(pbClose, &QPushButton::clicked, this, &QDialog::close);
  connect(&app(), &App::historyChanged, this, &HistoryWindow::refresh);
}

void HistoryWindow::refresh() {
  const qint64 chosen = chosenNumber();
  HistoryStore* history = app().history();
  entries = history ? history->entries() : std::vector<HistoryEntry>();
  const std::optional<HistoryEntry> last = history ? history->redoable() : std::nullopt;
  redoable = last ? std::optional<qint64>(last->number) : std::nullopt;

  const std::optional<HistoryEntry> oldest = history ? history->oldestKeptAfterDropping() : std::nullopt;
  stReach->setVisible(oldest.has_value());
  if (oldest)
    stReach->setText(QStringLiteral("The history keeps only the newest changes: Undo reaches back to entry %1 of %2.")
                         .arg(oldest->number)
                         .arg(timeText(oldest->made)));

  const QSignalBlocker quiet(lbEntries);
  lbEntries->clear();
  const QBrush greyed = palette().brush(QPalette::Disabled, QPalette::Text);
  QTreeWidgetItem* keep = nullptr;
  for (const HistoryEntry& entry : entries) {
    auto* item =
        new QTreeWidgetItem(lbEntries, {QString::number(entry.number), timeText(entry.made), entry.words,
                                        entry.countsText(), entry.takenBack ? QStringLiteral("undone") : QString()});
    item->setData(0, kNumberRole, entry.number);
    if (!entry.notUndoable.isEmpty()) item->setToolTip(2, entry.notUndoable);
    if (entry.takenBack)
      for (int column = 0; column < item->columnCount(); ++column) item->setForeground(column, greyed);
    if (entry.number == chosen) keep = item;
  }
  if (!keep && lbEntries->topLevelItemCount() > 0) keep = lbEntries->topLevelItem(0);
  if (keep) lbEntries->setCurrentItem(keep);
  rowsOf = -1;  // read again: an entry taken back or made again reads its rows anew
  showEntry();
}

qint64 HistoryWindow::chosenNumber() const {
  const QTreeWidgetItem* item = lbEntries->currentItem();
  return item ? item->data(0, kNumberRole).toLongLong() : 0;
}

const HistoryEntry* HistoryWindow::chosenEntry() const {
  const qint64 number = chosenNumber();
  for (const HistoryEntry& entry : entries)
    if (entry.number == number) return &entry;
  return nullptr;
}

const Changesets::ChangedRow* HistoryWindow::chosenRow() const {
  const QTreeWidgetItem* item = lbEntryRows->currentItem();
  if (!item) return nullptr;
  const int at = lbEntryRows->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
  return at >= 0 && size_t(at) < rows.rows.size() ? &rows.rows[size_t(at)] : nullptr;
}

void HistoryWindow::showEntry() {
  const HistoryEntry* entry = chosenEntry();
  HistoryStore* history = app().history();
  const qint64 number = entry ? entry->number : 0;
  if (number != rowsOf) {
    const int keptRow =
        rowsOf == -1 && lbEntryRows->currentItem() ? lbEntryRows->indexOfTopLevelItem(lbEntryRows->currentItem()) : 0;
    rowsOf = number;
    rows = entry && history ? readEntryRows(*history, *app().rsqlDB, *entry, kRowsShown) : EntryRows();
    const QSignalBlocker quiet(lbEntryRows);
    lbEntryRows->clear();
    for (const Changesets::ChangedRow& row : rows.rows)
      new QTreeWidgetItem(lbEntryRows, {changeText(row.change), row.table, keyText(row), changedColumns(row)});
    if (lbEntryRows->topLevelItemCount() > 0)
      lbEntryRows->setCurrentItem(lbEntryRows->topLevelItem(std::min(keptRow, lbEntryRows->topLevelItemCount() - 1)));
  }
  const QLocale locale;
  if (!history)
    stRows->setText(
        QStringLiteral("This tree has no history: Tarnwick keeps none for a safety copy looked at or a "
                       "tree that cannot be written."));
  else if (!entry)
    stRows->setText(QStringLiteral("No change has been recorded for this tree yet."));
  else if (!rows.problem.isEmpty())
    stRows->setText(rows.problem);
  else if (qint64(rows.rows.size()) < rows.total)
    stRows->setText(QStringLiteral("Entry %1, %2: the first %3 of its %4 rows are listed.")
                        .arg(entry->number)
                        .arg(entry->words, locale.toString(qint64(rows.rows.size())), locale.toString(rows.total)));
  else
    stRows->setText(QStringLiteral("Entry %1, %2: %3 %4.")
                        .arg(entry->number)
                        .arg(entry->words, locale.toString(rows.total),
                             rows.total == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
  showRow();
}

void HistoryWindow::showRow() {
  lbRowValues->clear();
  const Changesets::ChangedRow* row = chosenRow();
  if (row) {
    const QStringList names = rowColumns(*row);
    const RowValues values = readableRowValues(*app().rsqlDB, *row);
    for (int i = 0; i < names.size(); ++i) {
      if (!row->before[size_t(i)] && !row->after[size_t(i)]) continue;
      new QTreeWidgetItem(lbRowValues, {names[i], values.before.value(i), values.after.value(i)});
    }
  }
  enableActions();
}

void HistoryWindow::enableActions() {
  const HistoryEntry* entry = chosenEntry();
  const bool undoable = app().history() && entry && !entry->takenBack && entry->notUndoable.isEmpty();
  pbUndoEntry->setEnabled(undoable);
  pbUndoBack->setEnabled(undoable);
  pbRedo->setEnabled(app().history() && entry && redoable == entry->number);
  const Changesets::ChangedRow* row = chosenRow();
  pbShowInGrid->setEnabled(row && !rowKey(*row).column.isEmpty());
}

void HistoryWindow::act(const std::function<Undo::Outcome(const ChangeTarget&)>& work) {
  if (!app().history()) return;
  Undo::Outcome done;
  {
    WaitCursor wait;
    done = work(changeTarget(this));
  }
  if (followOutcome)
    followOutcome(done);
  else if (done.result != Undo::Result::Done && !done.message.isEmpty())
    app().dialogs().message(done.message);
  refresh();
}

void HistoryWindow::undoEntry() {
  const qint64 number = chosenNumber();
  if (number > 0) act([number](const ChangeTarget& target) { return Undo::takeBackEntry(target, number); });
}

void HistoryWindow::undoBack() {
  const qint64 number = chosenNumber();
  if (number > 0) act([number](const ChangeTarget& target) { return Undo::takeBackTo(target, number); });
}

void HistoryWindow::redoEntry() {
  if (redoable && chosenNumber() == *redoable) act([](const ChangeTarget& target) { return Undo::makeAgain(target); });
}

void HistoryWindow::showInGrid() {
  const Changesets::ChangedRow* row = chosenRow();
  if (!row) return;
  const RowKey key = rowKey(*row);
  if (!key.column.isEmpty()) Q_EMIT recordChosen(row->table, key.column, key.value);
}
