#pragma once
// Taking changes back and making them again, from a tree's history. Each is
// one TreeChange (the same checks and safety copy as an edit of a record)
// that applies the entries' changesets, inverted to take back, in one
// transaction. A row that is no longer as the entry left it (a later change
// still in effect, or another program, changed it since) stops it before
// anything is written, and the message names the row and, when the history
// knows it, the entry that changed it.
//
//   const Undo::Outcome done = Undo::takeBackNewest(target);
//   if (done.result == Undo::Result::Done) refresh(done.tables); else say(done.message);
//
// Taking back does not add an entry: the entries are marked as taken back
// (and Redo makes the one taken back last again, while no new change was
// recorded since).

#include "history/TreeChange.h"

#include <QString>
#include <QStringList>

class HistoryStore;

namespace Undo {
enum class Result {
  Done,
  Nothing,     // nothing to take back or make again
  RowChanged,  // a row was changed since; nothing was written
  Refused,     // the entry cannot be taken back (the reason says why); nothing was written
  Failed,      // the change failed or was declined (see failure)
};

struct Outcome {
  Result result = Result::Nothing;
  QString message;     // what was done, or why not (empty when the user declined)
  QStringList tables;  // the tables whose rows changed
  TreeChange::Failure failure = TreeChange::Failure::None;
};

// The newest entry still in effect.
Outcome takeBackNewest(const ChangeTarget& target);
// Entry `number` alone; the later entries stay, when its rows allow.
Outcome takeBackEntry(const ChangeTarget& target, qint64 number);
// Every entry still in effect from the newest back to `number`, in one go.
Outcome takeBackTo(const ChangeTarget& target, qint64 number);
// The entry taken back last.
Outcome makeAgain(const ChangeTarget& target);

// What Edit > Undo and Edit > Redo do now: "Undo Delete All of EventTable",
// or "Undo" (and "Redo") when there is nothing.
QString undoCaption(HistoryStore* history);
QString redoCaption(HistoryStore* history);
}  // namespace Undo
