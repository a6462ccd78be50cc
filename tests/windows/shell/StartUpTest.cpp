// Start-up and shutdown as a user meets them: first start, choosing the
// module, quitting, and the next start.

#include "../StartedApp.h"
#include "app/OpenDatabase.h"
#include "windows/shell/MenuHandlers.h"
#include "windows/shell/PreferencesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using StartUpTest = StartedApp;

TEST_F(StartUpTest, FirstStartShowsTheSplashAndWaitsForAModule) {
  start();
  EXPECT_EQ(splashes, 1);
  EXPECT_FALSE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Go to Edit / Settings to set Unifuzz Path.."));
  EXPECT_FALSE(menuItem("ToolsCensusFix")->isEnabled());
  EXPECT_FALSE(menuItem("ToolsNotesCleanup")->isEnabled());
  EXPECT_EQ(window->menuWidget(), application.menuBar());
  EXPECT_FALSE(QFileInfo::exists(prefs.file()));  // nothing is written before shutdown
}

TEST_F(StartUpTest, ChoosingTheModuleEnablesOpenAtOnceButOnlyOkStoresIt) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  dialogs->answerPath(rmnocaseModulePath());
  QTest::mouseClick(preferences->pbUnifuzzPath, Qt::LeftButton);

  ASSERT_EQ(dialogs->requests.size(), 1u);
  const FileDialogRequest& request = dialogs->requests[0];
  EXPECT_EQ(request.title, s("Select a Unifuzz Module"));
  EXPECT_EQ(request.prompt, s("Select the module"));
  EXPECT_EQ(request.filter, s("Unifuzz Module (*.so)"));
  EXPECT_EQ(request.initialFolder, applicationFolder());

  EXPECT_EQ(preferences->stUnifuzzPath->text(), QDir::toNativeSeparators(rmnocaseModulePath()));
  EXPECT_TRUE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Open Database...."));
  EXPECT_EQ(application.mUnifuzzPath, QString());

  QTest::mouseClick(preferences->CancelButton, Qt::LeftButton);
  EXPECT_EQ(preferences->result(), QDialog::Rejected);
  EXPECT_EQ(application.mUnifuzzPath, QString());
  EXPECT_TRUE(application.mShowSplash);
  EXPECT_TRUE(window->pbOpen->isEnabled());  // the chooser's leave stands
}

TEST_F(StartUpTest, ACancelledOrMissingChoiceChangesNothing) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  preferences->stUnifuzzPath->setText(s("/typed/by/hand.so"));
  dialogs->answerCancel();
  dialogs->answerPath(s("/no/such/module.so"));
  preferences->pbUnifuzzPath_Pressed();
  preferences->pbUnifuzzPath_Pressed();
  EXPECT_EQ(preferences->stUnifuzzPath->text(), s("/typed/by/hand.so"));
  EXPECT_FALSE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Go to Edit / Settings to set Unifuzz Path.."));
}

TEST_F(StartUpTest, OkStoresWhatIsTypedWithoutCheckingIt) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  EXPECT_TRUE(preferences->ckShowSplash->isChecked());
  preferences->stUnifuzzPath->setText(s("/typed/by/hand.so"));
  preferences->ckShowSplash->setChecked(false);
  QTest::mouseClick(preferences->OKButton, Qt::LeftButton);
  EXPECT_EQ(preferences->result(), QDialog::Accepted);
  EXPECT_EQ(application.mUnifuzzPath, s("/typed/by/hand.so"));
  EXPECT_FALSE(application.mShowSplash);
  EXPECT_FALSE(window->pbOpen->isEnabled());  // only the chooser unlocks Open
}

// The path field has no length limit: a path longer than a line edit usually
// takes is stored whole.
TEST_F(StartUpTest, APathOfAnyLengthIsStoredWhole) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  const QString path = s("/deep") + QString(40000, u'd') + s("/module.so");
  preferences->stUnifuzzPath->setText(path);
  QTest::mouseClick(preferences->OKButton, Qt::LeftButton);
  EXPECT_EQ(application.mUnifuzzPath, path);
}

TEST_F(StartUpTest, ReturnMeansOkAndEscapeMeansCancel) {
  startWithModule();
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    auto preferences = preparePreferencesWindow(window.get());
    preferences->stUnifuzzPath->setText(s("/typed.so"));
    preferences->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences.get()));
    QTest::keyClick(preferences->stUnifuzzPath, key);
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_EQ(application.mUnifuzzPath, key == Qt::Key_Return ? s("/typed.so") : rmnocaseModulePath());
  }
}

TEST_F(StartUpTest, PreferencesFromTheMenuShowWhatIsInMemory) {
  startWithModule();
  application.mUnifuzzPath = s("/set/since/start-up.so");
  application.mShowSplash = true;
  QString shownPath;
  bool shownSplash = false;
  bool found = false;
  // The dialog is modal: look at it from inside its own event loop, then close it.
  QTimer::singleShot(0, [&] {
    auto* preferences = qobject_cast<PreferencesWindow*>(QApplication::activeModalWidget());
    if (!preferences) return;
    found = true;
    shownPath = preferences->stUnifuzzPath->text();
    shownSplash = preferences->ckShowSplash->isChecked();
    preferences->reject();
  });
  menuItem("EditPreferences")->trigger();
  ASSERT_TRUE(found);
  EXPECT_EQ(shownPath, s("/set/since/start-up.so"));
  EXPECT_TRUE(shownSplash);
}

TEST_F(StartUpTest, QuittingWritesThePreferencesAndTheNextStartReadsThem) {
  start();
  ASSERT_FALSE(QFileInfo::exists(prefs.folder()));
  auto preferences = preparePreferencesWindow(window.get());
  dialogs->answerPath(rmnocaseModulePath());
  preferences->pbUnifuzzPath_Pressed();
  preferences->ckShowSplash->setChecked(false);
  preferences->OKButton_Pressed();
  preferences.reset();

  QTimer::singleShot(0, menuItem("FileQuit"), &QAction::trigger);
  QApplication::exec();
  const QJsonObject written = QJsonDocument::fromJson(prefs.read()).object();
  EXPECT_EQ(written.value(s("UnifuzzPath")).toString(), QDir::toNativeSeparators(rmnocaseModulePath()));
  EXPECT_EQ(written.value(s("ShowSplash")), QJsonValue(false));
  window.reset();

  App next;
  int nextSplashes = 0;
  const auto nextWindow = StartUp(next, [&] { ++nextSplashes; });
  EXPECT_EQ(nextSplashes, 0);
  EXPECT_EQ(next.mUnifuzzPath, QDir::toNativeSeparators(rmnocaseModulePath()));
  EXPECT_TRUE(nextWindow->pbOpen->isEnabled());
  EXPECT_EQ(nextWindow->stDatabaseName->text(), s("Open Database...."));
}

TEST_F(StartUpTest, AStoredModuleThatIsGoneStartsAsTheFirstTime) {
  TempFolder folder;
  prefs.write(PreferencesFolder::json(folder.file(s("removed.so")), false));
  start();
  EXPECT_EQ(splashes, 1);
  EXPECT_EQ(application.mUnifuzzPath, QString());
  EXPECT_FALSE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Go to Edit / Settings to set Unifuzz Path.."));
}

TEST_F(StartUpTest, GarbagePreferencesStartCleanly) {
  for (const QByteArray& garbage : {QByteArray("this is not JSON"), QByteArray("[true, \"/opt/x.so\"]"),
                                    QByteArray("{\"UnifuzzPath\": false, \"ShowSplash\": \"yes\"}")}) {
    prefs.write(garbage);
    App fresh;
    int freshSplashes = 0;
    const auto freshWindow = StartUp(fresh, [&] { ++freshSplashes; });
    EXPECT_EQ(freshSplashes, 1) << garbage.toStdString();
    EXPECT_FALSE(freshWindow->pbOpen->isEnabled()) << garbage.toStdString();
    EXPECT_EQ(freshWindow->stDatabaseName->text(), s("Go to Edit / Settings to set Unifuzz Path.."));
  }
}
