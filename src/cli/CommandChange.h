#pragma once
// What a command that changes the tree (import, undo) gives its change, as
// the window gives its own: the history limits of the preferences, and a
// safety copy of the tree as it is before the change.
//
//   SafetyCopies copies;
//   QString copyFailure;
//   const ChangeTarget target(db, &history, copyBeforeCommand(copies, db, copyFailure));

#include "history/HistoryStore.h"
#include "history/TreeChange.h"

#include <QString>

class RootsMagicDatabase;
class SafetyCopies;

// How much history each tree keeps, as the preferences file says; the
// defaults when there is none.
HistoryLimits historyLimitsFromPreferences();

// Makes a safety copy of db's tree when the change asks for one; a copy that
// cannot be made stops the change, its reason in failure.
SafetyCopyPolicy copyBeforeCommand(SafetyCopies& copies, RootsMagicDatabase& db, QString& failure);
