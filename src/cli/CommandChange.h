#pragma once
// What a command that changes the tree (import, undo, mend) gives its change, as the
// window gives its own: the tree's history, kept within the limits the
// preferences set, and a safety copy of the tree as it is before the change.
//
//   CommandChange kept(db);
//   TreeChange change(kept.target(), words, TreeChange::Reach::WholeTable);
//   ... on a declined change: kept.copyFailure() says why no copy was made.

#include "history/HistoryStore.h"
#include "history/TreeChange.h"
#include "userdata/SafetyCopies.h"

#include <QString>
#include <memory>

class RootsMagicDatabase;

// The limits of the history as the preferences file sets them.
HistoryLimits historyLimitsFromPreferences();

// Makes a safety copy of db's tree when the change asks for one; a copy that
// cannot be made stops the change, its reason in failure.
SafetyCopyPolicy copyBeforeCommand(SafetyCopies& copies, RootsMagicDatabase& db, QString& failure);

class CommandChange {
public:
  explicit CommandChange(RootsMagicDatabase& tree);
  CommandChange(const CommandChange&) = delete;
  CommandChange& operator=(const CommandChange&) = delete;

  ChangeTarget target();
  SafetyCopies& safetyCopies() { return copies; }
  // Why the safety copy the change asked for was not made.
  QString copyFailure() const { return failure; }

private:
  RootsMagicDatabase& db;
  SafetyCopies copies;
  std::unique_ptr<HistoryStore> history;  // opened by target()
  QString failure;
};
