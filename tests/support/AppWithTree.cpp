#include "AppWithTree.h"

#include <gtest/gtest.h>

AppWithTree::AppWithTree() {
  auto scripted = std::make_unique<ScriptedDialogs>();
  dialogs = scripted.get();
  application.setDialogs(std::move(scripted));
  application.mUnifuzzPath = rmnocaseModulePath();
}

RootsMagicFixture& AppWithTree::makeTree(int generation) {
  const bool old = generation <= 7;
  tree = std::make_unique<RootsMagicFixture>(
      folder.file(old ? QStringLiteral("tree.rmgc") : QStringLiteral("tree.rmtree")),
      FixtureOptions().withGeneration(generation).withVersion(old ? 6000 : 10000));
  return *tree;
}

void AppWithTree::openTree(qint64 rmVersion) {
  ASSERT_TRUE(tree) << "makeTree first";
  openTreeFile(tree->path(), rmVersion);
}

void AppWithTree::openTreeFile(const QString& path, qint64 rmVersion) {
  auto db = std::make_unique<RootsMagicDatabase>();
  ASSERT_TRUE(db->connect(path)) << db->errorMessage().toStdString();
  ASSERT_TRUE(db->loadModule(rmnocaseModulePath())) << db->errorMessage().toStdString();
  db->rmVersion = rmVersion;
  application.rsqlDB = std::move(db);
  application.rmVersion = rmVersion;
}
