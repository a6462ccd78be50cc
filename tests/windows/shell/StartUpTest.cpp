// Start-up and shutdown as a user meets them: first start, choosing the
// module, quitting, and the next start.

#include "../StartedApp.h"
#include "app/OpenDatabase.h"
#include "windows/shell/MenuHandlers.h"
#include "windows/shell/PreferencesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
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

// The chooser only fills the field: Cancel then leaves everything as it was
// before the dialog opened, Open included.
TEST_F(StartUpTest, ACancelledChoiceLeavesEverythingAsBefore) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  dialogs->answerPath(rmnocaseModulePath());
  QTest::mouseClick(preferences->pbUnifuzzPath, Qt::LeftButton);

  ASSERT_EQ(dialogs->requests.size(), 1u);
  const FileDialogRequest& request = dialogs->requests[0];
  EXPECT_EQ(request.title, s("Select a Unifuzz Module"));
  EXPECT_EQ(request.prompt, s("Select the module"));
  EXPECT_EQ(request.filter, s("Unifuzz Module (*.so)"));
  EXPECT_EQ(request.initialFolder, QDir::homePath());  // nothing chosen before, nothing in the field
  EXPECT_EQ(preferences->stUnifuzzPath->text(), QDir::toNativeSeparators(rmnocaseModulePath()));
  EXPECT_FALSE(window->pbOpen->isEnabled());

  QTest::mouseClick(preferences->CancelButton, Qt::LeftButton);
  EXPECT_EQ(preferences->result(), QDialog::Rejected);
  EXPECT_EQ(application.mUnifuzzPath, QString());
  EXPECT_TRUE(application.mShowSplash);
  EXPECT_FALSE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Go to Edit / Settings to set Unifuzz Path.."));
  EXPECT_TRUE(dialogs->messages.isEmpty());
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

// A path typed (or pasted) and confirmed with OK is tried and used at once.
TEST_F(StartUpTest, ATypedModulePathIsUsedAtOnceOnOk) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  EXPECT_TRUE(preferences->ckShowSplash->isChecked());
  preferences->stUnifuzzPath->setText(rmnocaseModulePath());
  preferences->ckShowSplash->setChecked(false);
  QTest::mouseClick(preferences->OKButton, Qt::LeftButton);
  EXPECT_EQ(preferences->result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(application.mUnifuzzPath, rmnocaseModulePath());
  EXPECT_FALSE(application.mShowSplash);
  EXPECT_TRUE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Open Database...."));

  // Emptying the field is choosing no module: Open waits again.
  auto again = preparePreferencesWindow(window.get());
  again->stUnifuzzPath->clear();
  again->OKButton_Pressed();
  EXPECT_EQ(application.mUnifuzzPath, QString());
  EXPECT_FALSE(window->pbOpen->isEnabled());
  EXPECT_EQ(window->stDatabaseName->text(), s("Go to Edit / Settings to set Unifuzz Path.."));
}

// The path field has no length limit: a path longer than a line edit usually
// takes is kept whole, and tried whole (no such file exists, so the refusal
// names all of it).
TEST_F(StartUpTest, APathOfAnyLengthIsKeptWhole) {
  start();
  auto preferences = preparePreferencesWindow(window.get());
  const QString path = s("/deep") + QString(40000, u'd') + s("/module.so");
  preferences->stUnifuzzPath->setText(path);
  EXPECT_EQ(preferences->stUnifuzzPath->text(), path);
  QTest::mouseClick(preferences->OKButton, Qt::LeftButton);
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages.first().contains(path));
  EXPECT_EQ(application.mUnifuzzPath, QString());
}

TEST_F(StartUpTest, ReturnMeansOkAndEscapeMeansCancel) {
  startWithModule();
  TempFolder folder;
  const QString copy = folder.file(s("rmnocase.so"));
  ASSERT_TRUE(QFile::copy(rmnocaseModulePath(), copy));
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    auto preferences = preparePreferencesWindow(window.get());
    preferences->stUnifuzzPath->setText(copy);
    preferences->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences.get()));
    QTest::keyClick(preferences->stUnifuzzPath, key);
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_EQ(application.mUnifuzzPath, key == Qt::Key_Return ? copy : rmnocaseModulePath());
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

// The Open dialog starts in the home folder, then where the last tree was
// chosen, also after a restart; so does the module chooser with its own folder.
TEST_F(StartUpTest, DialogsStartWhereTheLastOfTheirKindEnded) {
  startWithModule();
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("family.rmtree")));
  tree.close();
  open(tree.path());
  open(tree.path());
  ASSERT_EQ(dialogs->requests.size(), 2u);
  EXPECT_EQ(dialogs->requests[0].initialFolder, QDir::homePath());
  EXPECT_EQ(dialogs->requests[1].initialFolder, folder.path());

  auto preferences = preparePreferencesWindow(window.get());
  dialogs->answerPath(rmnocaseModulePath());
  preferences->pbUnifuzzPath_Pressed();
  preferences->OKButton_Pressed();
  preferences.reset();
  const QString moduleFolder = QFileInfo(rmnocaseModulePath()).absolutePath();
  EXPECT_EQ(dialogs->requests[2].initialFolder, moduleFolder);  // the folder of the module in the field

  QTimer::singleShot(0, menuItem("FileQuit"), &QAction::trigger);
  QApplication::exec();
  window.reset();

  App next;
  auto scripted = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs* nextDialogs = scripted.get();
  next.setDialogs(std::move(scripted));
  const auto nextWindow = StartUp(next, [] {});
  nextDialogs->answerCancel();
  nextWindow->pbOpen_Pressed();
  ASSERT_EQ(nextDialogs->requests.size(), 1u);
  EXPECT_EQ(nextDialogs->requests[0].initialFolder, folder.path());
  EXPECT_EQ(next.startFolder(FolderKind::Module), moduleFolder);
}

TEST_F(StartUpTest, AboutShowsTheVersionTheLicenceAndTheModuleInUse) {
  startWithModule();
  ASSERT_TRUE(menuItem("HelpAbout")->isEnabled());
  menuItem("HelpAbout")->trigger();
  ASSERT_EQ(dialogs->messages.size(), 1);
  const QString about = dialogs->messages[0];
  EXPECT_TRUE(about.startsWith(s("Tarnwick 1.1.0\n"))) << about.toStdString();
  EXPECT_TRUE(about.contains(s("\nLicence: "))) << about.toStdString();
  EXPECT_TRUE(about.endsWith(s("RMNOCASE module in use: ") + QDir::toNativeSeparators(rmnocaseModulePath())))
      << about.toStdString();

  application.mUnifuzzPath.clear();
  menuItem("HelpAbout")->trigger();
  EXPECT_TRUE(dialogs->messages.last().endsWith(s("none chosen (Edit > Preferences..., \"Unifuzz Path\")")));
}
