// The preferences file: what start-up reads from it, whatever state it is
// in, and what shutdown writes.

#include "PreferencesFolder.h"
#include "RootsMagicFixture.h"
#include "ScriptedDialogs.h"
#include "app/App.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct PreferencesFixture : ::testing::Test {
  PreferencesFolder prefs;
  App application;
  ScriptedDialogs* dialogs = nullptr;

  void SetUp() override {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    application.setDialogs(std::move(scripted));
  }

  // Loads into settings that differ from every default, so a value that was
  // not set by loading shows.
  void load() {
    application.mShowSplash = false;
    application.mUnifuzzPath = s("left over");
    application.LoadPreferences();
  }
};
}  // namespace

TEST_F(PreferencesFixture, NoFileGivesTheSplashAndNoModule) {
  load();
  EXPECT_TRUE(application.mShowSplash);
  EXPECT_EQ(application.mUnifuzzPath, QString());
}

TEST_F(PreferencesFixture, StoredValuesAreTakenAndOtherKeysIgnored) {
  const QString module = QDir::toNativeSeparators(rmnocaseModulePath());
  QJsonObject object{{s("UnifuzzPath"), module}, {s("ShowSplash"), false}, {s("Window"), s("large")}};
  prefs.write(QJsonDocument(object).toJson());
  load();
  EXPECT_FALSE(application.mShowSplash);
  EXPECT_EQ(application.mUnifuzzPath, module);
}

TEST_F(PreferencesFixture, AModuleThatIsGoneResetsBothSettings) {
  TempFolder folder;
  prefs.write(PreferencesFolder::json(folder.file(s("deleted.so")), false));
  load();
  EXPECT_TRUE(application.mShowSplash);
  EXPECT_EQ(application.mUnifuzzPath, QString());
}

// An empty path points nowhere that has gone away: it is the user's own
// choice (or was never set), so a splash they switched off stays off.
TEST_F(PreferencesFixture, AnEmptyStoredPathKeepsTheSplashSetting) {
  prefs.write(PreferencesFolder::json(QString(), false));
  load();
  EXPECT_FALSE(application.mShowSplash);
  EXPECT_EQ(application.mUnifuzzPath, QString());
}

TEST_F(PreferencesFixture, DamagedFilesGiveDefaultsForWhatIsMissing) {
  const QString module = rmnocaseModulePath();
  const QByteArray moduleJson = QJsonDocument(QJsonObject{{s("UnifuzzPath"), module}}).toJson();
  struct Case {
    const char* what;
    QByteArray content;
    bool splash;
    QString path;
  };
  const std::vector<Case> cases{
      {"empty file", QByteArray(), true, QString()},
      {"not JSON", QByteArray("UnifuzzPath=/opt/unifuzz.so\nShowSplash=no\n"), true, QString()},
      {"cut short", QByteArray("{\"UnifuzzPath\": \"/opt/un"), true, QString()},
      {"binary", QByteArray("\xff\xfe\x00\x01{", 5), true, QString()},
      {"a JSON array", QByteArray("[\"/opt/unifuzz.so\", false]"), true, QString()},
      {"a JSON string", QByteArray("\"/opt/unifuzz.so\""), true, QString()},
      {"wrong types", QByteArray("{\"UnifuzzPath\": 5, \"ShowSplash\": \"no\"}"), true, QString()},
      {"splash as a number", QByteArray("{\"ShowSplash\": 0}"), true, QString()},
      {"path as an object", QByteArray("{\"UnifuzzPath\": {\"a\": 1}, \"ShowSplash\": false}"), false, QString()},
      {"no path key", QByteArray("{\"ShowSplash\": false}"), false, QString()},
      {"no splash key", moduleJson, true, module},
  };
  for (const Case& c : cases) {
    prefs.write(c.content);
    load();
    EXPECT_EQ(application.mShowSplash, c.splash) << c.what;
    EXPECT_EQ(application.mUnifuzzPath, c.path) << c.what;
  }
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PreferencesFixture, AFolderWhereTheFileShouldBeGivesDefaults) {
  ASSERT_TRUE(QDir().mkpath(prefs.file()));
  load();
  EXPECT_TRUE(application.mShowSplash);
  EXPECT_EQ(application.mUnifuzzPath, QString());
}

TEST_F(PreferencesFixture, SavingCreatesTheFolderAndWritesBothKeysInOrder) {
  ASSERT_FALSE(QFileInfo::exists(prefs.folder()));
  application.mUnifuzzPath = s("/opt/mod\"ules/\u00e9t\u00e9\\unifuzz.so");
  application.mShowSplash = false;
  application.SavePreferences();
  const QByteArray text = prefs.read();
  const QJsonDocument document = QJsonDocument::fromJson(text);
  ASSERT_TRUE(document.isObject()) << text.toStdString();
  EXPECT_EQ(document.object().size(), 2);
  EXPECT_EQ(document.object().value(s("UnifuzzPath")).toString(), application.mUnifuzzPath);
  EXPECT_EQ(document.object().value(s("ShowSplash")).toBool(true), false);
  EXPECT_LT(text.indexOf("\"UnifuzzPath\""), text.indexOf("\"ShowSplash\""));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PreferencesFixture, WhatIsSavedLoadsBackUnchanged) {
  TempFolder folder;
  const QString module = QDir::toNativeSeparators(folder.write(s("it's \u00fcber \"fuzz\".so"), QByteArray("x")));
  for (bool splash : {false, true}) {
    application.mUnifuzzPath = module;
    application.mShowSplash = splash;
    application.SavePreferences();
    load();
    EXPECT_EQ(application.mUnifuzzPath, module);
    EXPECT_EQ(application.mShowSplash, splash);
  }
  application.mUnifuzzPath.clear();  // emptied in the preferences window
  application.SavePreferences();
  EXPECT_EQ(QJsonDocument::fromJson(prefs.read()).object().value(s("UnifuzzPath")), QJsonValue(QString()));
}

TEST_F(PreferencesFixture, AFolderThatCannotBeMadeIsReportedAndNothingBreaks) {
  // A file squats where the folder belongs.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(prefs.folder()).path()));
  QFile squatter(prefs.folder());
  ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
  squatter.write("mine");
  squatter.close();

  application.SavePreferences();
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(s("Tarnwick could not save its preferences in ")));
  EXPECT_TRUE(dialogs->messages[0].contains(QDir::toNativeSeparators(prefs.folder())))
      << dialogs->messages[0].toStdString();
  ASSERT_TRUE(squatter.open(QIODevice::ReadOnly));
  EXPECT_EQ(squatter.readAll(), QByteArray("mine"));
}

TEST_F(PreferencesFixture, AFileThatCannotBeWrittenIsReportedAndLeavesNoHalfFile) {
  ASSERT_TRUE(QDir().mkpath(prefs.file()));  // a folder in the file's place
  application.SavePreferences();
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(s("Tarnwick could not save its preferences in ")));
  EXPECT_TRUE(QFileInfo(prefs.file()).isDir());
  const QStringList leftovers = QDir(prefs.folder()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(s(", ")).toStdString();
}

// The folders each kind of dialog used last go into the file and come back;
// a file without them (an older one) still reads, with none remembered; a
// remembered folder that has gone gives the home folder, or the kind's own
// fallback.
TEST_F(PreferencesFixture, LastFoldersAreKeptAndAFolderThatHasGoneFallsBack) {
  prefs.write(PreferencesFolder::json(QDir::toNativeSeparators(rmnocaseModulePath()), false));
  load();
  EXPECT_TRUE(application.lastFolders.isEmpty());
  EXPECT_EQ(application.startFolder(FolderKind::Tree), QDir::homePath());

  TempFolder folder;
  ASSERT_TRUE(QDir(folder.path()).mkpath(s("trees")));
  ASSERT_TRUE(QDir(folder.path()).mkpath(s("gone")));
  application.rememberFolder(FolderKind::Tree, folder.file(s("trees/family.rmtree")));
  application.rememberFolder(FolderKind::BatchFolder, folder.file(s("gone")));
  application.SavePreferences();
  const QJsonObject written = QJsonDocument::fromJson(prefs.read()).object();
  EXPECT_EQ(written.value(s("LastFolders")).toObject().value(s("Tree")).toString(), folder.file(s("trees")));
  EXPECT_EQ(written.value(s("ShowSplash")), QJsonValue(false));

  ASSERT_TRUE(QDir(folder.file(s("gone"))).removeRecursively());
  App next;
  next.LoadPreferences();
  EXPECT_EQ(next.startFolder(FolderKind::Tree), folder.file(s("trees")));
  EXPECT_EQ(next.startFolder(FolderKind::BatchFolder), QDir::homePath());
  EXPECT_EQ(next.startFolder(FolderKind::Report, folder.path()), folder.path());
  EXPECT_EQ(next.startFolder(FolderKind::Module), QDir::homePath());
}

// View > Date Style is kept once chosen; a first start, and a style that
// cannot be read, leave dates to the tree.
TEST_F(PreferencesFixture, AChosenDateStyleIsKeptAndAnUnreadableOneIsTheTreesOwn) {
  application.mDateStyle = parseDateStyle(u"month-day,capitals,march-quarter").value();
  application.SavePreferences();
  EXPECT_EQ(QJsonDocument::fromJson(prefs.read()).object().value(s("DateStyle")).toString(),
            s("month-day,capitals,march-quarter"));
  application.mDateStyle = DateStyle();
  load();
  EXPECT_EQ(dateStyleText(application.mDateStyle), s("month-day,capitals,march-quarter"));
  for (const char* stored : {"{\"DateStyle\": \"sideways\"}", "{\"DateStyle\": 3}", "{}"}) {
    prefs.write(QByteArray(stored));
    load();
    EXPECT_EQ(application.mDateStyle, DateStyle()) << stored;
  }
  application.SavePreferences();
  EXPECT_FALSE(QJsonDocument::fromJson(prefs.read()).object().contains(s("DateStyle")));
}

// How much history each tree keeps: taken from the file when it is a count
// of at least one, written only when it is not the default.
TEST_F(PreferencesFixture, TheHistoryLimitsAreReadWhenSensibleAndWrittenOnlyWhenSet) {
  struct Case {
    const char* json;
    int entries;
    qint64 megabytes;
  };
  for (const Case& c : {Case{"{}", 1000, 500}, Case{"{\"HistoryEntries\": 20, \"HistoryMegabytes\": 64}", 20, 64},
                        Case{"{\"HistoryEntries\": 0, \"HistoryMegabytes\": -5}", 1000, 500},
                        Case{"{\"HistoryEntries\": \"many\", \"HistoryMegabytes\": 1e12}", 1000, 500}}) {
    prefs.write(QByteArray(c.json));
    load();
    EXPECT_EQ(application.historyLimits.entries, c.entries) << c.json;
    EXPECT_EQ(application.historyLimits.bytes, c.megabytes * 1024 * 1024) << c.json;
  }
  application.historyLimits = HistoryLimits();
  application.SavePreferences();
  EXPECT_FALSE(prefs.read().contains("History"));
  application.historyLimits.entries = 50;
  application.SavePreferences();
  load();
  EXPECT_EQ(application.historyLimits.entries, 50);
}
