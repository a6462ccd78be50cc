#pragma once
// Dialogs for tests: records every message in order and answers from a queue
// of prepared replies. An unexpected question fails the test instead of
// waiting on a window.

#include "app/Dialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class ScriptedDialogs : public Dialogs {
public:
  // Replies, taken in order by whichever dialog asks next.
  void answerPath(const QString& path) { replies.push_back(path); }
  void answerCancel() { replies.push_back(QString()); }
  void answerOk() { confirmations.push_back(true); }
  void answerCancelConfirm() { confirmations.push_back(false); }
  void answerYes() { yesNoAnswers.push_back(true); }
  void answerNo() { yesNoAnswers.push_back(false); }

  QStringList messages;                         // every message(), confirm() and askYesNo() text, in order
  std::vector<FileDialogRequest> requests;      // every file or folder dialog shown
  std::vector<ConfirmDefault> confirmDefaults;  // the default button of every confirm(), in order
  QStringList informativeTexts;                 // the informative text of every confirm(), in order
  int unexpected = 0;                           // dialogs asked with no reply prepared
  // Called as each message is shown, to look at the windows at that moment.
  std::function<void(const QString& text)> onMessage;

  void message(const QString& text) override;
  bool confirm(const QString& text, ConfirmDefault preferred = ConfirmDefault::Ok,
               const QString& informative = QString()) override;
  bool askYesNo(const QString& text) override;
  QString openFile(const FileDialogRequest& request) override;
  QString saveFile(const FileDialogRequest& request) override;
  QString chooseFolder(const FileDialogRequest& request) override;

private:
  QString nextPath(const FileDialogRequest& request);
  std::deque<QString> replies;
  std::deque<bool> confirmations;
  std::deque<bool> yesNoAnswers;
};
