#include "app/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <vector>

namespace {
QWidget* dialogParent() { return QApplication::activeWindow(); }

// Qt's own file dialog, used where the platform offers none, gets the prompt
// as a line above everything else. A native dialog (macOS, Windows, the GTK
// and KDE ones) has no place for it that Qt reaches: there the title alone
// says what to choose.
void showPrompt(QFileDialog& dialog, const QString& prompt) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid || prompt.isEmpty()) return;
  struct Placed {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan;
  };
  std::vector<Placed> placed;
  while (grid->count() > 0) {
    Placed p{};
    grid->getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    p.item = grid->takeAt(0);
    placed.push_back(p);
  }
  auto* label = new QLabel(prompt, &dialog);
  label->setObjectName(QStringLiteral("prompt"));
  label->setWordWrap(true);
  grid->addWidget(label, 0, 0, 1, std::max(1, grid->columnCount()));
  for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
}

QString runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
  QFileDialog dialog(dialogParent(), request.title, request.initialFolder, request.filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  if (fileMode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly, true);
  showPrompt(dialog, request.prompt);
  if (!request.suggestedName.isEmpty()) dialog.selectFile(request.suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
}  // namespace

void QtDialogs::message(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, dialogParent());
  box.exec();
}

bool QtDialogs::confirm(const QString& text, ConfirmDefault preferred, const QString& informative) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok | QMessageBox::Cancel, dialogParent());
  box.setInformativeText(informative);
  box.setDefaultButton(preferred == ConfirmDefault::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

bool QtDialogs::askYesNo(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                  QMessageBox::Yes | QMessageBox::No, dialogParent());
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::openFile(const FileDialogRequest& request) {
  return runFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString QtDialogs::saveFile(const FileDialogRequest& request) {
  return runFileDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString QtDialogs::chooseFolder(const FileDialogRequest& request) {
  return runFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::Directory);
}
