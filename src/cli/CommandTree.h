#pragma once
// What every command does first: open the tree read-only (undo: to be
// written), load the RMNOCASE module into its connection and read its
// version, or say why not.
//
//   RootsMagicDatabase db;
//   const QString problem = openTreeForCommand(db, treePath, moduleOption);
//   if (!problem.isEmpty()) return refuse(problem);

#include <QString>

class RootsMagicDatabase;

// The module a command loads: the one given with --module, else the one
// chosen in Preferences (while it exists), else Tarnwick's own beside the
// program; empty when there is none.
QString moduleForCommand(const QString& moduleOption);

// Empty when the tree is open with the module loaded; otherwise the reason,
// a sentence for standard error.
QString openTreeForCommand(RootsMagicDatabase& db, const QString& treePath, const QString& moduleOption);
// The same for a command that changes the tree: a tree that cannot be
// written is refused.
QString openTreeForChange(RootsMagicDatabase& db, const QString& treePath, const QString& moduleOption);
