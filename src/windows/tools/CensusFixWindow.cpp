#include "windows/tools/CensusFixWindow.h"

#include "app/App.h"
#include "windows/common/Accessibility.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/SafetyCopyGate.h"
#include "windows/common/WaitCursor.h"
#include "checks/CensusFix.h"

#include <QLabel>
#include <QPushButton>

namespace {
QPushButton* makeButton(QWidget* parent, const char* name, const QRect& geometry) {
  auto* button = new QPushButton(QStringLiteral("Fix"), parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

void showCount(QPushButton* button, qint64 rows) {
  if (rows > 0) {
    button->setText(QStringLiteral("Fix ") + QString::number(rows));
    button->setEnabled(true);
  } else {
    button->setText(QStringLiteral("No Fixs"));
    button->setEnabled(false);
  }
}

void showErrors(const QStringList& errors) {
  for (const QString& error : errors) app().dialogs().message(error);
}
}  // namespace

CensusFixWindow::CensusFixWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CensusFixWindow"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Census Fix"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  resize(600, 400);

  pbRESI = makeButton(this, "pbRESI", QRect(479, 66, 80, 20));
  pbNote = makeButton(this, "pbNote", QRect(479, 110, 80, 20));
  lblRESI = makeLabel(this, "lblRESI", QStringLiteral("Census facts added as Residence"), QRect(56, 66, 401, 20));
  lblNote = makeLabel(this, "lblNote", QStringLiteral("Census Facts with info as Note instead of Description"),
                      QRect(56, 110, 401, 20));
  setTabOrder(pbRESI, pbNote);
  connect(pbRESI, &QPushButton::clicked, this, &CensusFixWindow::pbRESI_Pressed);
  connect(pbNote, &QPushButton::clicked, this, &CensusFixWindow::pbNote_Pressed);
  nameForAccessibility(this);

  Event_Opening();
}

void CensusFixWindow::Event_Opening() { SetButtons(); }

void CensusFixWindow::SetButtons() {
  WaitCursor wait;
  RootsMagicDatabase& db = *app().rsqlDB;
  const CensusFix::Count residence = CensusFix::countResidenceFacts(db);
  const CensusFix::Count ageNotes = residence.ok ? CensusFix::countAgeNotes(db) : CensusFix::Count{};
  if (!residence.ok || !ageNotes.ok) {
    // Nothing is offered that cannot be counted first, and no count from
    // before stays on a button as if it were still true.
    for (QPushButton* button : {pbRESI, pbNote}) {
      button->setText(QStringLiteral("Fix"));
      button->setEnabled(false);
    }
    app().dialogs().message(QStringLiteral("The census facts cannot be counted:\n") +
                            (residence.ok ? ageNotes.error : residence.error));
    return;
  }
  showCount(pbRESI, residence.rows);
  showCount(pbNote, ageNotes.rows);
}

void CensusFixWindow::pbRESI_Pressed() {
  if (!tableMayChange(QStringLiteral("EventTable"))) return;
  TreeChange change(changeTarget(this), QStringLiteral("Census Fix"), TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    reportUnchanged(change);
    return;
  }
  QStringList errors;
  {
    WaitCursor wait;
    errors = CensusFix::fixResidenceFacts(change);
  }
  if (offeredReopening(change)) return;
  showErrors(errors);
  if (errors.isEmpty()) Q_EMIT tablesChanged({QStringLiteral("EventTable")});
  SetButtons();
}

void CensusFixWindow::pbNote_Pressed() {
  if (!tableMayChange(QStringLiteral("EventTable"))) return;
  TreeChange change(changeTarget(this), QStringLiteral("Census Fix"), TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    reportUnchanged(change);
    return;
  }
  QStringList errors;
  {
    WaitCursor wait;
    errors = CensusFix::moveAgeNotes(change);
  }
  if (offeredReopening(change)) return;
  showErrors(errors);
  // Two statements: unless both were refused, the table changed.
  if (errors.size() < 2) Q_EMIT tablesChanged({QStringLiteral("EventTable")});
  SetButtons();
}
