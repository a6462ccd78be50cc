#pragma once
// The real dialogs: QMessageBox and QFileDialog, parented to the active window.

#include "app/Dialogs.h"

class QtDialogs : public Dialogs {
public:
  void message(const QString& text) override;
  bool confirm(const QString& text, ConfirmDefault preferred = ConfirmDefault::Ok,
               const QString& informative = QString()) override;
  bool askYesNo(const QString& text) override;
  QString openFile(const FileDialogRequest& request) override;
  QString saveFile(const FileDialogRequest& request) override;
  QString chooseFolder(const FileDialogRequest& request) override;
};
