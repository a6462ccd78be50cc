#pragma once
// Every row of every table of a tree, with its values' types, for telling
// whether two states of a tree hold the same rows.
//
//   const TreeRows before = treeRows(path);
//   ... change and take back ...
//   EXPECT_EQ(treeRows(path), before);

#include <QString>
#include <QStringList>
#include <map>

// By table: its rows in row order, each as its values quoted as SQL writes them.
using TreeRows = std::map<QString, QStringList>;

TreeRows treeRows(const QString& treePath);
