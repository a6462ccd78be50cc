// App's opening and closing steps.

#include "PreferencesFolder.h"
#include "RootsMagicFixture.h"
#include "ScriptedDialogs.h"
#include "app/App.h"
#include "app/MenuBar1.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(AppOpening, ShowsTheSplashOnlyWhenItIsOn) {
  PreferencesFolder prefs;
  for (bool splash : {true, false}) {
    prefs.write(PreferencesFolder::json(rmnocaseModulePath(), splash));
    App application;
    RootsMagicDatabase* before = application.rsqlDB.get();
    int splashes = 0;
    application.Opening([&] { ++splashes; });
    EXPECT_EQ(splashes, splash ? 1 : 0);
    EXPECT_EQ(application.mShowSplash, splash);
    EXPECT_EQ(application.mUnifuzzPath, rmnocaseModulePath());
    ASSERT_TRUE(application.rsqlDB);
    EXPECT_NE(application.rsqlDB.get(), before);
    EXPECT_FALSE(application.rsqlDB->isConnected());
  }
}

TEST(AppClosing, QuitFromTheFileMenuSavesThePreferences) {
  PreferencesFolder prefs;
  App application;
  auto scripted = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs* dialogs = scripted.get();
  application.setDialogs(std::move(scripted));
  MenuBar1* bar = application.installMenuBar();
  application.Opening();
  // Nothing changed since start-up: the file is written all the same.
  ASSERT_FALSE(QFileInfo::exists(prefs.file()));
  QTimer::singleShot(0, bar->item(s("FileQuit")), &QAction::trigger);
  QApplication::exec();
  const QJsonObject written = QJsonDocument::fromJson(prefs.read()).object();
  EXPECT_EQ(written.value(s("UnifuzzPath")), QJsonValue(QString()));
  EXPECT_EQ(written.value(s("ShowSplash")), QJsonValue(true));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}
