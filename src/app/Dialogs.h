#pragma once
// Every modal message, question and file dialog goes through this interface,
// so that the windows can be driven by tests with prepared answers.

#include <QString>

struct FileDialogRequest {
  QString title;
  QString prompt;
  QString initialFolder;
  QString filter;         // Qt filter text, e.g. "RootsMagic Database File (*.rmtree *.rm8 *.rmgc)"
  QString suggestedName;  // save dialogs only
};

// Which button of a caution box Enter presses.
enum class ConfirmDefault { Ok, Cancel };

class Dialogs {
public:
  virtual ~Dialogs() = default;
  // A modal box with one text and an OK button.
  virtual void message(const QString& text) = 0;
  // A caution box with OK and Cancel, one of them the default; true only for OK.
  // A question whose OK cannot be undone names Cancel the default.
  // informative: the facts the answer rests on, shown below the question.
  virtual bool confirm(const QString& text, ConfirmDefault preferred = ConfirmDefault::Ok,
                       const QString& informative = QString()) = 0;
  // A question with Yes and No, No the default; true only for Yes.
  virtual bool askYesNo(const QString& text) = 0;
  // The chosen path, or an empty text when the user cancelled.
  virtual QString openFile(const FileDialogRequest& request) = 0;
  virtual QString saveFile(const FileDialogRequest& request) = 0;
  virtual QString chooseFolder(const FileDialogRequest& request) = 0;
};
