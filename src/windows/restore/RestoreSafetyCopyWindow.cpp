#include "windows/restore/RestoreSafetyCopyWindow.h"

#include "app/App.h"
#include "windows/common/Accessibility.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/RowStripes.h"
#include "windows/common/SafetyCopyGate.h"
#include "windows/common/WaitCursor.h"
#include "windows/restore/RestoreChanges.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString dateText(const QDateTime& made) { return made.toString(QStringLiteral("yyyy-MM-dd")); }
QString timeText(const QDateTime& made) { return made.toString(QStringLiteral("hh:mm:ss")); }

// What came after the copy, as the list says it.
QString madeText(const SafetyCopy& copy) {
  QString text = copy.change.isEmpty() ? QStringLiteral("before a change") : QStringLiteral("before ") + copy.change;
  if (copy.otherTree) text += QStringLiteral(" (of another tree that was at this path)");
  return text;
}
}  // namespace

RestoreSafetyCopyWindow::RestoreSafetyCopyWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RestoreSafetyCopyWindow"));
  setWindowTitle(QStringLiteral("Restore Safety Copy"));
  resize(960, 680);

  stCopies = new QLabel(this);
  stCopies->setObjectName(QStringLiteral("stCopies"));
  stCopies->setWordWrap(true);
  lbCopies = new QTreeWidget(this);
  lbCopies->setObjectName(QStringLiteral("lbCopies"));
  lbCopies->setRootIsDecorated(false);
  lbCopies->setSelectionMode(QAbstractItemView::SingleSelection);
  lbCopies->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbCopies->setColumnCount(4);
  lbCopies->setHeaderLabels(
      {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Size"), QStringLiteral("Made")});
  lbCopies->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lbCopies->header()->setStretchLastSection(true);
  applyRowStripes(lbCopies);
  changes = new RestoreChanges(this);
  pbRestore = new QPushButton(QStringLiteral("Restore"), this);
  pbRestore->setObjectName(QStringLiteral("pbRestore"));
  pbRestore->setAutoDefault(false);
  pbRestore->setEnabled(false);
  pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
  pbCancel->setObjectName(QStringLiteral("pbCancel"));
  pbCancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(pbCancel);
  buttons->addWidget(pbRestore);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stCopies);
  layout->addWidget(lbCopies, 1);
  layout->addWidget(changes, 3);
  layout->addLayout(buttons);

  connect(lbCopies, &QTreeWidget::itemSelectionChanged, this, &RestoreSafetyCopyWindow::copyChosen);
  connect(pbRestore, &QPushButton::clicked, this, &RestoreSafetyCopyWindow::pbRestore_Pressed);
  connect(pbCancel, &QPushButton::clicked, this, &QDialog::reject);
  nameForAccessibility(this);

  showCopies();
}

void RestoreSafetyCopyWindow::showCopies() {
  const QString tree = app().rsqlDB->databaseFile();
  copies = app().safetyCopies.copiesOf(tree, SafetyCopies::identityOf(*app().rsqlDB));
  lbCopies->clear();
  const QLocale locale;
  for (const SafetyCopy& copy : copies) {
    auto* row = new QTreeWidgetItem(
        lbCopies, {dateText(copy.made), timeText(copy.made), locale.formattedDataSize(copy.bytes), madeText(copy)});
    row->setToolTip(0, QDir::toNativeSeparators(copy.path));
  }
  stCopies->setText(copies.empty()
                        ? QStringLiteral("There are no safety copies of %1.").arg(QFileInfo(tree).fileName())
                        : QStringLiteral("Safety copies of %1, newest first, in %2")
                              .arg(QFileInfo(tree).fileName(), QDir::toNativeSeparators(app().safetyCopies.folder())));
  const QString notice = app().safetyCopies.takeNotice();
  if (!notice.isEmpty()) app().dialogs().message(notice);
}

void RestoreSafetyCopyWindow::copyChosen() {
  const QList<QTreeWidgetItem*> selected = lbCopies->selectedItems();
  pbRestore->setEnabled(!selected.isEmpty());
  const int row = selected.isEmpty() ? -1 : lbCopies->indexOfTopLevelItem(selected.first());
  changes->compare(row >= 0 && size_t(row) < copies.size() ? copies[size_t(row)].path : QString());
}

void RestoreSafetyCopyWindow::pbRestore_Pressed() {
  const QList<QTreeWidgetItem*> selected = lbCopies->selectedItems();
  if (selected.isEmpty()) return;
  const int row = lbCopies->indexOfTopLevelItem(selected.first());
  if (row < 0 || size_t(row) >= copies.size()) return;
  const SafetyCopy chosen = copies[size_t(row)];
  const QString when = dateText(chosen.made) + QLatin1Char(' ') + timeText(chosen.made);
  if (!app().dialogs().confirm(QStringLiteral("Restore the safety copy of %1? Every change to the tree since then "
                                              "is undone. A safety copy of the tree as it is now is made first.")
                                   .arg(when)))
    return;
  // Whose copy it is, the file itself says: the list only says what it was
  // when it was made, and its bytes may have been replaced since.
  const QString copyIdentity = SafetyCopies::identityOfFile(chosen.path);
  if (copyIdentity != SafetyCopies::identityOf(*app().rsqlDB)) {
    const QString question =
        copyIdentity == chosen.identity
            ? QStringLiteral("The safety copy of %1 is a copy of another tree that was once at %2, not of the tree "
                             "open now. Restore it over the open tree all the same?")
                  .arg(when, QDir::toNativeSeparators(app().rsqlDB->databaseFile()))
            : QStringLiteral("The file of the safety copy of %1 was replaced after it was made: it is now a copy of "
                             "another tree, not of the tree open now. Restore it over the open tree all the same?")
                  .arg(when);
    if (!app().dialogs().confirm(question)) return;
  }

  QString problems;
  {
    WaitCursor wait;
    problems = SafetyCopies::problemsOf(chosen.path, app().rsqlDB->loadedModule());
  }
  if (!problems.isEmpty()) {
    app().safetyCopies.markFailed(chosen.path, problems);
    app().dialogs().message(
        QStringLiteral("The safety copy of %1 cannot be restored; the tree is unchanged.\n%2").arg(when, problems));
    return;
  }
  // Its reading of the tree would keep the restore from writing it.
  changes->stop();
  TreeChange change(changeTarget(this), QStringLiteral("Restore"), TreeChange::Reach::WholeFile);
  change.setWords(QStringLiteral("Restore of the safety copy of %1").arg(when));
  if (!change.begin()) {
    reportUnchanged(change);
    return;
  }
  const QString before = change.copyPath();

  bool done = false;
  {
    WaitCursor wait;
    done = change.replaceWith(chosen.path);
  }
  if (!done) {
    if (offeredReopening(change)) return;
    app().dialogs().message(QStringLiteral("The safety copy of %1 could not be restored; the tree is unchanged.\n%2")
                                .arg(when, change.error()));
    showCopies();
    return;
  }
  QString note = QStringLiteral("The tree was restored from the safety copy of %1.").arg(when);
  if (!before.isEmpty()) note += QStringLiteral(" The tree as it was before: %1").arg(QDir::toNativeSeparators(before));
  Q_EMIT restored(note);
  accept();
}
