#include "windows/tools/MaintenanceWindow.h"

#include "app/App.h"
#include "checks/Mends.h"
#include "windows/common/Accessibility.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/WaitCursor.h"
#include "windows/tools/MendPreviewDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MaintenanceWindow::MaintenanceWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MaintenanceWindow"));
  setWindowTitle(QStringLiteral("Maintenance"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Chores to preview and make in one step:"), this);
  heading->setObjectName(QStringLiteral("lblChores"));
  layout->addWidget(heading);
  for (const int kind : Mends::choreKinds()) {
    const MendKind& chore = mendKinds()[size_t(kind)];
    auto* box = new QCheckBox(QLatin1String(chore.description), this);
    box->setObjectName(QStringLiteral("cb") + QLatin1String(chore.name));
    box->setChecked(true);
    layout->addWidget(box);
    chores.push_back(box);
    kinds.push_back(kind);
  }
  pbPreview = new QPushButton(QStringLiteral("Preview..."), this);
  pbPreview->setObjectName(QStringLiteral("pbPreview"));
  pbRebuild = new QPushButton(QStringLiteral("Rebuild Indexes..."), this);
  pbRebuild->setObjectName(QStringLiteral("pbRebuild"));
  pbRebuild->setToolTip(QStringLiteral("Builds every RMNOCASE index of the tree anew, in the tree's own order"));
  pbClose = new QPushButton(QStringLiteral("Close"), this);
  pbClose->setObjectName(QStringLiteral("pbClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pbRebuild);
  buttons->addStretch();
  buttons->addWidget(pbPreview);
  buttons->addWidget(pbClose);
  layout->addLayout(buttons);
  for (QPushButton* button : {pbPreview, pbRebuild, pbClose}) button->setAutoDefault(false);
  connect(pbPreview, &QPushButton::clicked, this, &MaintenanceWindow::pbPreview_Pressed);
  connect(pbRebuild, &QPushButton::clicked, this, &MaintenanceWindow::pbRebuild_Pressed);
  connect(pbClose, &QPushButton::clicked, this, &QDialog::reject);
  nameForAccessibility(this);
}

void MaintenanceWindow::pbPreview_Pressed() {
  std::vector<int> chosen;
  for (size_t i = 0; i < chores.size(); ++i)
    if (chores[i]->isChecked()) chosen.push_back(kinds[i]);
  if (chosen.empty()) {
    app().dialogs().message(QStringLiteral("Tick the chores to make."));
    return;
  }
  MendPlan plan;
  {
    WaitCursor wait;
    plan = Mends::plan(*app().rsqlDB, app().rmVersion, chosen);
  }
  previewAndMend(this, plan);
}

void MaintenanceWindow::pbRebuild_Pressed() {
  RootsMagicDatabase& db = *app().rsqlDB;
  const QStringList indexes = Mends::rmnocaseIndexes(db);
  const QString order = Mends::treeOrder(db);
  if (indexes.isEmpty() || order.isEmpty()) {
    app().dialogs().message(indexes.isEmpty()
                                ? QStringLiteral("The tree has no RMNOCASE index.")
                                : QStringLiteral("The RMNOCASE module in use cannot tell the tree's order, so "
                                                 "no index is rebuilt."));
    return;
  }
  const QString question = QStringLiteral("Rebuild the %1 RMNOCASE indexes of this tree in its own order (\"%2\")?")
                               .arg(indexes.size())
                               .arg(order);
  const QString facts = QStringLiteral(
      "Every entry of these indexes is written anew; the records stay as they are. A safety copy is made first.");
  if (!app().dialogs().confirm(question, ConfirmDefault::Cancel, facts)) return;
  TreeChange change(changeTarget(this), QStringLiteral("Rebuild of the RMNOCASE indexes"),
                    TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    reportUnchanged(change);
    return;
  }
  QString problem;
  {
    WaitCursor wait;
    problem = Mends::rebuildRmnocaseIndexes(change);
  }
  if (offeredReopening(change)) return;
  app().dialogs().message(
      problem.isEmpty() ? QStringLiteral("The %1 RMNOCASE indexes were rebuilt.").arg(indexes.size()) : problem);
}
