// The real file dialogs: the prompt of a request is shown where the dialog
// has room for it (Qt's own dialog; a native one has none that Qt reaches).

#include "app/QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QtDialogs, FileDialogsShowTheirPrompt) {
  QtDialogs dialogs;
  FileDialogRequest request;
  request.title = QStringLiteral("Select a RootsMagic file");
  request.prompt = QStringLiteral("Select one or more files");
  request.initialFolder = QDir::homePath();
  bool seen = false;
  QString shownPrompt;
  QString shownTitle;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    shownTitle = dialog->windowTitle();
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("prompt"))) shownPrompt = label->text();
    dialog->reject();
  });
  EXPECT_EQ(dialogs.openFile(request), QString());
  ASSERT_TRUE(seen);
  EXPECT_EQ(shownTitle, request.title);
  EXPECT_EQ(shownPrompt, request.prompt);
}

// Enter presses the default button of a caution box: OK, or Cancel where the
// caller asks for it.
TEST(QtDialogs, EnterInACautionBoxPressesItsDefaultButton) {
  QtDialogs dialogs;
  for (const ConfirmDefault preferred : {ConfirmDefault::Ok, ConfirmDefault::Cancel}) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = true;
      QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.confirm(QStringLiteral("Delete everything?"), preferred), preferred == ConfirmDefault::Ok);
    EXPECT_TRUE(seen);
  }
}

// The facts under a question show as the box's informative text, below the
// question itself.
TEST(QtDialogs, ACautionBoxShowsItsFactsBelowTheQuestion) {
  QtDialogs dialogs;
  QString question;
  QString facts;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    question = box->text();
    facts = box->informativeText();
    box->reject();
  });
  EXPECT_FALSE(dialogs.confirm(QStringLiteral("Delete everything?"), ConfirmDefault::Cancel,
                               QStringLiteral("Kin holds 3 records.")));
  EXPECT_EQ(question, QStringLiteral("Delete everything?"));
  EXPECT_EQ(facts, QStringLiteral("Kin holds 3 records."));
}
