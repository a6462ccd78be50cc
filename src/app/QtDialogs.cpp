#include "app/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
QWidget* dialogParent() { return QApplication::activeWindow(); }

QString runFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
  QFileDialog dialog(dialogParent(), request.title, request.initialFolder, request.filter);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  if (fileMode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!request.prompt.isEmpty()) dialog.setLabelText(QFileDialog::Accept, mode == QFileDialog::AcceptSave
                                                                              ? QObject::tr("Save")
                                                                              : QObject::tr("Open"));
  if (!request.suggestedName.isEmpty()) dialog.selectFile(request.suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
}  // namespace

void QtDialogs::message(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, dialogParent());
  box.exec();
}

bool QtDialogs::confirm(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok | QMessageBox::Cancel, dialogParent());
  box.setDefaultButton(QMessageBox::Ok);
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
