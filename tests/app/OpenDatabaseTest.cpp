// The open sequence through the dialogs a user sees.

#include "RootsMagicFixture.h"
#include "ScriptedDialogs.h"
#include "app/App.h"
#include "app/OpenDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct OpenFixture : ::testing::Test {
  App application;
  ScriptedDialogs* dialogs = nullptr;
  TempFolder folder;

  void SetUp() override {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    application.setDialogs(std::move(scripted));
    application.mUnifuzzPath = rmnocaseModulePath();
  }
};
}  // namespace

TEST_F(OpenFixture, OpensATreeLoadsTheModuleAndReadsTheVersion) {
  RootsMagicFixture tree(folder.file(s("family.rmtree")), FixtureOptions().withVersion(6000).withStVersion(s("700")));
  tree.exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census')"));
  tree.close();
  dialogs->answerPath(tree.path());
  ASSERT_TRUE(OpenDatabase(application));
  EXPECT_EQ(application.rmVersion, 8000);
  EXPECT_EQ(application.stVersion, s("700"));
  EXPECT_TRUE(application.rsqlDB->select(s("SELECT COUNT(*) FROM SourceTable")).ok);  // module loaded
  ASSERT_EQ(dialogs->requests.size(), 1u);
  EXPECT_EQ(dialogs->requests[0].title, s("Select a RootsMagic file"));
  EXPECT_EQ(dialogs->requests[0].prompt, s("Select one or more files"));
  EXPECT_EQ(dialogs->requests[0].filter, s("RootsMagic Database File (*.rmtree *.rm8 *.rmgc)"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(OpenFixture, VersionSixThousandStaysInRmgcAndBecomesEightThousandInRm8) {
  RootsMagicFixture old(folder.file(s("old.rmgc")), FixtureOptions().withGeneration(7).withVersion(6000));
  RootsMagicFixture upper(folder.file(s("upper.RM8")), FixtureOptions().withVersion(6000));
  dialogs->answerPath(old.path());
  ASSERT_TRUE(OpenDatabase(application));
  EXPECT_EQ(application.rmVersion, 6000);
  dialogs->answerPath(upper.path());
  ASSERT_TRUE(OpenDatabase(application));
  EXPECT_EQ(application.rmVersion, 8000);
}

TEST_F(OpenFixture, NoConfigTableOrBrokenXmlLeavesZeroAndEmpty) {
  RootsMagicFixture noRecord(folder.file(s("a.rmtree")), FixtureOptions().withoutVersionRecord());
  noRecord.exec(s("DROP TABLE ConfigTable"));
  RootsMagicFixture broken(folder.file(s("b.rmtree")),
                           FixtureOptions().withDataRec(QByteArray("<Root><Version>10000</Ver")));
  for (const QString& path : {noRecord.path(), broken.path()}) {
    dialogs->answerPath(path);
    ASSERT_TRUE(OpenDatabase(application));
    EXPECT_EQ(application.rmVersion, 0) << path.toStdString();
    EXPECT_EQ(application.stVersion, QString()) << path.toStdString();
  }
}

// A file that is no tree does not close the tree that is open.
TEST_F(OpenFixture, ATextFileGivesTheMessageAndKeepsThePreviousConnection) {
  RootsMagicFixture tree(folder.file(s("good.rmtree")));
  dialogs->answerPath(tree.path());
  ASSERT_TRUE(OpenDatabase(application));
  RootsMagicDatabase* previous = application.rsqlDB.get();
  const QString letter = folder.write(s("letter.rmtree"), QByteArray("Dear cousin,\n").repeated(100));
  dialogs->answerPath(letter);
  EXPECT_FALSE(OpenDatabase(application));
  EXPECT_EQ(dialogs->messages, QStringList{letter + s(" is not a RootsMagic tree: file is not a database")});
  EXPECT_EQ(application.rsqlDB.get(), previous);
  EXPECT_TRUE(application.rsqlDB->select(s("SELECT COUNT(*) FROM PersonTable")).ok);
}

TEST_F(OpenFixture, ACancelledDialogOrAMissingFileKeepsThePreviousConnection) {
  RootsMagicFixture tree(folder.file(s("good.rmtree")));
  dialogs->answerPath(tree.path());
  ASSERT_TRUE(OpenDatabase(application));
  RootsMagicDatabase* previous = application.rsqlDB.get();
  dialogs->answerCancel();
  EXPECT_FALSE(OpenDatabase(application));
  dialogs->answerPath(folder.file(s("gone.rmtree")));
  EXPECT_FALSE(OpenDatabase(application));
  EXPECT_EQ(application.rsqlDB.get(), previous);
  EXPECT_TRUE(application.rsqlDB->select(s("SELECT COUNT(*) FROM PersonTable")).ok);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(OpenFixture, AModuleThatDoesNotLoadStillOpensTheTree) {
  RootsMagicFixture tree(folder.file(s("good.rmtree")));
  tree.exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census')"));
  tree.close();
  application.mUnifuzzPath = folder.file(s("nowhere.dylib"));
  dialogs->answerPath(tree.path());
  ASSERT_TRUE(OpenDatabase(application));
  QueryResult count = application.rsqlDB->select(s("SELECT COUNT(*) FROM SourceTable"));
  EXPECT_FALSE(count.ok);
  EXPECT_EQ(count.error, s("no such collation sequence: RMNOCASE"));
}

TEST(ModulePath, OnlyTheFirstDylibIsRemoved) {
  EXPECT_EQ(modulePathForLoading(s("/opt/modules/unifuzz.dylib")), s("/opt/modules/unifuzz"));
  EXPECT_EQ(modulePathForLoading(s("/x.dylib/unifuzz.dylib")), s("/x/unifuzz.dylib"));
  EXPECT_EQ(modulePathForLoading(s("/usr/lib/rmnocase.so")), s("/usr/lib/rmnocase.so"));
}

// Tarnwick's own module is found where an installation or a build puts it
// beside the program, and only there.
TEST(BundledModule, IsFoundBesideAnInstalledOrBuiltProgramOnly) {
  TempFolder folder;
  const auto place = [&](const QString& relative) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(folder.file(relative)).path()));
    folder.write(relative, "module");
  };
  place(s("usr/lib/tarnwick/rmnocase.so"));
  QDir().mkpath(folder.file(s("usr/bin")));
  place(s("build/extensions/rmnocase/rmnocase.so"));
  QDir().mkpath(folder.file(s("build/src")));
  QDir().mkpath(folder.file(s("build/tests")));
  QDir().mkpath(folder.file(s("bare/bin")));
  EXPECT_EQ(bundledModulePath(folder.file(s("usr/bin"))), folder.file(s("usr/lib/tarnwick/rmnocase.so")));
  EXPECT_EQ(bundledModulePath(folder.file(s("build/src"))), folder.file(s("build/extensions/rmnocase/rmnocase.so")));
  EXPECT_EQ(bundledModulePath(folder.file(s("build/tests"))), QString());
  EXPECT_EQ(bundledModulePath(folder.file(s("bare/bin"))), QString());
  // A module chosen in Preferences comes first.
  EXPECT_EQ(effectiveModulePath(s("/chosen/module.so")), s("/chosen/module.so"));
}
