#pragma once
// The real trees written by the genealogy program (tests/fixtures/real-trees),
// each with the RMNOCASE order its indexes were built in.
//
//   TempFolder folder;
//   const QString path = copyRealTree(folder, tree);  // a copy the test may change

#include "RootsMagicFixture.h"

#include <QString>
#include <vector>

struct RealTree {
  const char* file;
  const char* order;  // what rmnocase_order() gives on it
};

const std::vector<RealTree>& realTrees();

// Copies the tree into the folder, writable, and returns the copy's path.
QString copyRealTree(const TempFolder& folder, const RealTree& tree);
