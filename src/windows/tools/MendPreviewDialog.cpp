#include "windows/tools/MendPreviewDialog.h"

#include "app/App.h"
#include "db/ReadableColumns.h"
#include "windows/common/Accessibility.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/NumberText.h"
#include "windows/common/RowStripes.h"
#include "windows/common/WaitCursor.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/ToolWindows.h"
#include "windows/tools/MendPlanModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// What a removed record held, its columns as people read them, on one line.
QString removedRecordText(const PlannedChange& change) {
  RootsMagicDatabase& db = *app().rsqlDB;
  if (!db.isConnected()) return {};
  const MendStep& step = Mends::stepOf(change);
  return readableRecordText(db, QLatin1String(step.table), QLatin1String(step.keyColumn), change.key)
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
      .join(QStringLiteral("; "));
}

QStringList tablesOf(const MendPlan& plan) {
  QStringList tables;
  for (const PlannedChange& change : plan.changes) {
    const QString table = QLatin1String(Mends::stepOf(change).table);
    if (!tables.contains(table)) tables << table;
  }
  return tables;
}
}  // namespace

QString MendPreviewDialog::summaryText(const MendPlan& plan) {
  QStringList kinds;
  for (const auto& [kind, count] : Mends::countsByKind(plan))
    kinds << QStringLiteral("%1 (%2)").arg(QLatin1String(mendKinds()[size_t(kind)].name), groupedNumber(count));
  const qint64 rows = qint64(plan.changes.size());
  return QStringLiteral("%1 will change: %2.")
      .arg(rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(groupedNumber(rows)),
           kinds.join(QStringLiteral(", ")));
}

MendPreviewDialog::MendPreviewDialog(MendPlan plan, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MendPreviewDialog"));
  setWindowTitle(QStringLiteral("Mend"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  resize(900, 500);
  lblSummary = new QLabel(summaryText(plan), this);
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  lblSummary->setWordWrap(true);
  model = new MendPlanModel(std::move(plan), removedRecordText, this);
  tvPlan = new QTableView(this);
  tvPlan->setObjectName(QStringLiteral("tvPlan"));
  tvPlan->setModel(model);
  tvPlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvPlan->setWordWrap(false);
  // Rows of one height, measured once: a long plan scrolls without measuring each row.
  tvPlan->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tvPlan->horizontalHeader()->setStretchLastSection(true);
  for (int column = 0; column < 3; ++column) tvPlan->setColumnWidth(column, 150);
  tvPlan->setColumnWidth(3, 250);
  tvPlan->setAccessibleName(QStringLiteral("Rows the mends will change"));
  applyRowStripes(tvPlan);

  pbMend = new QPushButton(QStringLiteral("Mend"), this);
  pbMend->setObjectName(QStringLiteral("pbMend"));
  pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
  pbCancel->setObjectName(QStringLiteral("pbCancel"));
  pbCancel->setDefault(true);  // a change of many rows is asked for, never fallen into
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(pbMend);
  buttons->addWidget(pbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblSummary);
  layout->addWidget(tvPlan);
  layout->addLayout(buttons);
  connect(pbMend, &QPushButton::clicked, this, &MendPreviewDialog::pbMend_Pressed);
  connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);
  nameForAccessibility(this);
}

void MendPreviewDialog::pbMend_Pressed() {
  const MendPlan& plan = model->plan();
  TreeChange change(changeTarget(this), Mends::words(plan), TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    reportUnchanged(change);
    return;
  }
  QString problem;
  {
    WaitCursor wait;
    problem = Mends::apply(change, plan);
  }
  if (!problem.isEmpty()) {
    if (!offeredReopening(change) && change.failure() != TreeChange::Failure::Declined)
      app().dialogs().message(problem);
    return;
  }
  Q_EMIT tablesChanged(tablesOf(plan));
  accept();
}

bool previewAndMend(QWidget* parent, const MendPlan& plan) {
  Dialogs& dialogs = app().dialogs();
  if (!plan.error.isEmpty()) {
    dialogs.message(plan.error);
    return false;
  }
  if (plan.changes.empty()) {
    dialogs.message(QStringLiteral("Nothing to mend."));
    return false;
  }
  const QString refused = Mends::refusal(*app().rsqlDB, plan);
  if (!refused.isEmpty()) {
    dialogs.message(refused + QStringLiteral("\nNothing was mended."));
    return false;
  }
  MendPreviewDialog preview(plan, parent);
  if (MainWindow* main = programMainWindow())
    QObject::connect(&preview, &MendPreviewDialog::tablesChanged, main, &MainWindow::tablesChanged);
  return preview.exec() == QDialog::Accepted;
}
