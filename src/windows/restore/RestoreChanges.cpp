#include "windows/restore/RestoreChanges.h"

#include "app/App.h"
#include "db/RootsMagicDatabase.h"
#include "db/TreeDiffJob.h"
#include "windows/common/NumberText.h"
#include "windows/common/RowStripes.h"
#include "windows/restore/ChangedRowsModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kProgressEveryMs = 100;
constexpr int kProgressSteps = 1000;

QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& headings) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QLatin1String(name));
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setColumnCount(int(headings.size()));
  list->setHeaderLabels(headings);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->header()->setStretchLastSection(true);
  applyRowStripes(list);
  return list;
}

// A value as the list shows it: as the grid shows it, NULL as nothing.
QString shownText(const DiffRow& row, int column) {
  if (!row.found || size_t(column) >= row.values.size()) return {};
  const DiffValue& value = row.values[size_t(column)];
  return value.kind == DiffValue::Kind::Blob ? QStringLiteral("X'") + value.text + QLatin1Char('\'') : value.text;
}
}  // namespace

RestoreChanges::RestoreChanges(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RestoreChanges"));
  stChanges = new QLabel(this);
  stChanges->setObjectName(QStringLiteral("stChanges"));
  stChanges->setWordWrap(true);
  prChanges = new QProgressBar(this);
  prChanges->setObjectName(QStringLiteral("prChanges"));
  prChanges->setRange(0, kProgressSteps);
  prChanges->setVisible(false);

  lbChanges = makeList(
      this, "lbChanges",
      {QStringLiteral("Table"), QStringLiteral("Added"), QStringLiteral("Changed"), QStringLiteral("Removed")});
  rows = new ChangedRowsModel(this);
  lbChangedRows = new QTreeView(this);
  lbChangedRows->setObjectName(QStringLiteral("lbChangedRows"));
  lbChangedRows->setModel(rows);
  lbChangedRows->setRootIsDecorated(false);
  lbChangedRows->setItemsExpandable(false);
  lbChangedRows->setUniformRowHeights(true);
  lbChangedRows->setSelectionMode(QAbstractItemView::SingleSelection);
  lbChangedRows->setSelectionBehavior(QAbstractItemView::SelectRows);
  lbChangedRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbChangedRows->header()->setStretchLastSection(true);
  applyRowStripes(lbChangedRows);
  lbRowValues =
      makeList(this, "lbRowValues", {QStringLiteral("Column"), QStringLiteral("In the copy"), QStringLiteral("Now")});
  lbRowValues->header()->setSectionResizeMode(QHeaderView::Interactive);
  lbRowValues->setColumnWidth(0, 110);
  lbRowValues->setColumnWidth(1, 170);

  // The tables over their rows on the left, the chosen row's values on the right.
  auto* tablesAndRows = new QSplitter(Qt::Vertical);
  tablesAndRows->setObjectName(QStringLiteral("spTablesAndRows"));
  tablesAndRows->addWidget(lbChanges);
  tablesAndRows->addWidget(lbChangedRows);
  tablesAndRows->setSizes({130, 260});
  auto* lists = new QSplitter(Qt::Horizontal, this);
  lists->setObjectName(QStringLiteral("spChanges"));
  lists->addWidget(tablesAndRows);
  lists->addWidget(lbRowValues);
  lists->setSizes({420, 480});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stChanges);
  layout->addWidget(prChanges);
  layout->addWidget(lists, 1);

  progressTimer = new QTimer(this);
  progressTimer->setInterval(kProgressEveryMs);
  connect(progressTimer, &QTimer::timeout, this, &RestoreChanges::showProgress);
  connect(lbChanges, &QTreeWidget::itemSelectionChanged, this, &RestoreChanges::showTable);
  connect(lbChangedRows->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RestoreChanges::showRow);
  compare(QString());
}

RestoreChanges::~RestoreChanges() { stop(); }

void RestoreChanges::stop() {
  ++comparison;  // an outcome already on its way is not shown
  job.reset();
  copy.reset();
  progressTimer->stop();
  prChanges->setVisible(false);
}

void RestoreChanges::clearLists() {
  lbRowValues->clear();
  rows->showTable(nullptr);
  listed.clear();
  lbChanges->clear();
  diff.reset();
}

void RestoreChanges::compare(const QString& copyPath) {
  stop();
  clearLists();
  if (copyPath.isEmpty()) {
    stChanges->setText(QStringLiteral("Choose a copy to see what restoring it would undo."));
    return;
  }
  stChanges->setText(QStringLiteral("Comparing the tree with the copy…"));
  prChanges->setValue(0);
  prChanges->setVisible(true);
  progressTimer->start();
  const QString module = app().rsqlDB->loadedModule();
  copy = std::make_unique<RootsMagicDatabase>();
  if (!copy->connect(copyPath, RootsMagicDatabase::Access::ReadOnly) ||
      (!module.isEmpty() && !copy->loadModule(module))) {
    auto failed = std::make_shared<TreeDiff>();
    failed->problem = copy->errorMessage();
    showOutcome(failed);
    return;
  }
  const quint64 number = comparison;
  job = std::make_unique<TreeDiffJob>(copyPath, app().rsqlDB->databaseFile(), module,
                                      [this, number](std::shared_ptr<const TreeDiff> outcome) {
                                        // In the job's thread: shown by the window's.
                                        QMetaObject::invokeMethod(
                                            this,
                                            [this, number, outcome] {
                                              if (number == comparison) showOutcome(outcome);
                                            },
                                            Qt::QueuedConnection);
                                      });
}

void RestoreChanges::showProgress() {
  if (!job) return;
  const auto [passed, total] = job->progress();
  if (total > 0) prChanges->setValue(int(std::min(1.0, double(passed) / double(total)) * kProgressSteps));
}

void RestoreChanges::showOutcome(std::shared_ptr<const TreeDiff> outcome) {
  job.reset();
  progressTimer->stop();
  prChanges->setVisible(false);
  diff = std::move(outcome);
  if (diff->end != TreeDiff::End::Done) {
    copy.reset();
    stChanges->setText(QStringLiteral("The tree could not be compared with the copy: %1").arg(diff->problem));
    Q_EMIT compared();
    return;
  }
  if (!diff->differs()) {
    stChanges->setText(
        QStringLiteral("Restoring this copy would change nothing: the tree holds the same rows as the copy."));
    Q_EMIT compared();
    return;
  }
  stChanges->setText(
      QStringLiteral("Restoring this copy would undo what changed since it was made: the rows added since would be "
                     "removed, the rows changed since would get back their values in the copy, and the rows "
                     "removed since would come back."));
  for (const TableDiff& table : diff->tables) {
    if (!table.differs()) continue;
    listed.push_back(&table);
    auto* item = new QTreeWidgetItem(
        lbChanges, {table.table, groupedNumber(qint64(table.added.size())), groupedNumber(qint64(table.changed.size())),
                    groupedNumber(qint64(table.removed.size()))});
    for (int column = 1; column <= 3; ++column) item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  lbChanges->setCurrentItem(lbChanges->topLevelItem(0));
  Q_EMIT compared();
}

void RestoreChanges::showTable() {
  lbRowValues->clear();
  const QList<QTreeWidgetItem*> selected = lbChanges->selectedItems();
  const int row = selected.isEmpty() ? -1 : lbChanges->indexOfTopLevelItem(selected.first());
  rows->showTable(row >= 0 && size_t(row) < listed.size() ? listed[size_t(row)] : nullptr);
}

void RestoreChanges::showRow() {
  lbRowValues->clear();
  const TableDiff* table = rows->table();
  const QModelIndexList selected = lbChangedRows->selectionModel()->selectedRows();
  if (!table || !copy || selected.isEmpty()) return;
  const ChangedRowsModel::Row row = rows->rowAt(selected.first().row());
  RootsMagicDatabase& now = *app().rsqlDB;
  DiffRow before;
  DiffRow after;
  std::vector<int> changedColumns;
  QString problem;
  if (row.change == ChangedRowsModel::Change::Changed) {
    const ChangedRowValues values = readChangedRows(*copy, now, *table, row.index, 1, DiffValues::Readable);
    problem = values.problem;
    if (problem.isEmpty() && !values.before.empty()) {
      before = values.before.front();
      after = values.after.front();
    }
    changedColumns = table->changedColumns(row.index);
  } else {
    const bool added = row.change == ChangedRowsModel::Change::Added;
    const DiffRows values = readDiffRows(added ? now : *copy, *table, added ? DiffSide::Other : DiffSide::Tree,
                                         {row.key}, DiffValues::Readable);
    problem = values.problem;
    if (problem.isEmpty()) (added ? after : before) = values.rows.front();
  }
  if (!problem.isEmpty()) {
    new QTreeWidgetItem(lbRowValues, {QStringLiteral("The row cannot be read: ") + problem});
    return;
  }
  for (int column = 0; column < table->columns.size(); ++column) {
    auto* item =
        new QTreeWidgetItem(lbRowValues, {table->columns[column], shownText(before, column), shownText(after, column)});
    // A long value (a note, a sentence) reads whole in its tip.
    for (int i = 1; i < 3; ++i) item->setToolTip(i, item->text(i));
    if (std::find(changedColumns.begin(), changedColumns.end(), column) == changedColumns.end()) continue;
    QFont bold = item->font(0);
    bold.setBold(true);
    for (int i = 0; i < 3; ++i) item->setFont(i, bold);
  }
}
