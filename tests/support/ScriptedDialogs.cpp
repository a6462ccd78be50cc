#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

void ScriptedDialogs::message(const QString& text) {
  messages << text;
  if (onMessage) onMessage(text);
}

bool ScriptedDialogs::confirm(const QString& text, ConfirmDefault preferred, const QString& informative) {
  messages << text;
  confirmDefaults.push_back(preferred);
  informativeTexts << informative;
  if (confirmations.empty()) {
    ++unexpected;
    ADD_FAILURE() << "unexpected question: " << text.toStdString();
    return false;
  }
  const bool answer = confirmations.front();
  confirmations.pop_front();
  return answer;
}

bool ScriptedDialogs::askYesNo(const QString& text) {
  messages << text;
  if (yesNoAnswers.empty()) {
    ++unexpected;
    ADD_FAILURE() << "unexpected yes/no question: " << text.toStdString();
    return false;
  }
  const bool answer = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return answer;
}

QString ScriptedDialogs::nextPath(const FileDialogRequest& request) {
  requests.push_back(request);
  if (replies.empty()) {
    ++unexpected;
    ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
    return {};
  }
  const QString path = replies.front();
  replies.pop_front();
  return path;
}

QString ScriptedDialogs::openFile(const FileDialogRequest& request) { return nextPath(request); }
QString ScriptedDialogs::saveFile(const FileDialogRequest& request) { return nextPath(request); }
QString ScriptedDialogs::chooseFolder(const FileDialogRequest& request) { return nextPath(request); }
