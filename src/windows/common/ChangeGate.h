#pragma once
// What every window that changes the tree works through: the open tree with
// its history, the safety copy asked for as SafetyCopyGate asks for it, and,
// when the history cannot take the change, the question whether to change
// the tree all the same.
//
//   TreeChange change(changeTarget(this), "Edit of PersonTable");
//   if (!change.begin()) return reportUnchanged(change);   // nothing written
//   ... change.updateRecord(...) ...; change.commit();

#include "history/TreeChange.h"

class QWidget;

// The open tree as the windows change it; parent shows the copy's progress.
ChangeTarget changeTarget(QWidget* parent);

// A change refused because another file took the tree's place on disk: says
// so and offers to open the file that is there now. False for any other
// change, which the caller reports as it does.
bool offeredReopening(const TreeChange& change);
bool offeredReopening(TreeChange::Failure failure, const QString& error);

// Says why the change did not happen (nothing when the user declined it)
// and gives false, for `return reportUnchanged(change);`.
bool reportUnchanged(const TreeChange& change);
