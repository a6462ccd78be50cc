#pragma once
// An App with ScriptedDialogs and a RootsMagic fixture file opened into
// app().rsqlDB the way the program opens one (connect, then the RMNOCASE
// module), for tests of the windows that work on the open tree.
//
//   AppWithTree t;
//   t.makeTree(10).exec("INSERT INTO PersonTable (PersonID) VALUES (1)");
//   t.openTree(10000);

#include "RootsMagicFixture.h"
#include "ScriptedDialogs.h"
#include "app/App.h"

#include <memory>

class AppWithTree {
public:
  AppWithTree();

  // Builds tree.rmgc (generation 7, version record 6000) or tree.rmtree
  // (generation 8 and up, version record 10000).
  RootsMagicFixture& makeTree(int generation);
  // Opens the tree into application.rsqlDB and sets application.rmVersion.
  void openTree(qint64 rmVersion);
  // The same for a tree file made elsewhere.
  void openTreeFile(const QString& path, qint64 rmVersion);

  TempFolder folder;
  App application;
  ScriptedDialogs* dialogs = nullptr;
  std::unique_ptr<RootsMagicFixture> tree;
};
