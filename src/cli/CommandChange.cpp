#include "cli/CommandChange.h"

#include "userdata/Preferences.h"

#include <QDir>

HistoryLimits historyLimitsFromPreferences() {
  const QString folder = preferencesFolder();
  const StoredPreferences stored =
      folder.isEmpty() ? StoredPreferences() : readPreferencesFile(QDir(folder).filePath(preferencesFileName()));
  HistoryLimits limits;
  limits.entries = stored.historyEntries;
  limits.bytes = qint64(stored.historyMegabytes) * 1024 * 1024;
  return limits;
}

CommandChange::CommandChange(RootsMagicDatabase& tree) : db(tree) {}

ChangeTarget CommandChange::target() {
  if (!history)
    history = std::make_unique<HistoryStore>(HistoryStore::defaultFolder(), db, historyLimitsFromPreferences());
  // A copy of the tree as it is, first, as before every first change in the window.
  const SafetyCopyPolicy copyFirst = [this](const QString& change, bool) {
    const SafetyCopyResult made = copies.makeCopy(db, change);
    SafetyCopyDecision decision;
    decision.goOn = made.made();
    decision.copyPath = made.path;
    if (!made.made()) failure = made.error;
    return decision;
  };
  return ChangeTarget(db, history.get(), copyFirst);
}
