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

SafetyCopyPolicy copyBeforeCommand(SafetyCopies& copies, RootsMagicDatabase& db, QString& failure) {
  return [&copies, &db, &failure](const QString& change, bool) {
    const SafetyCopyResult made = copies.makeCopy(db, change);
    if (!made.made()) failure = made.error;
    SafetyCopyDecision decision;
    decision.goOn = made.made();
    decision.copyPath = made.path;
    return decision;
  };
}

CommandChange::CommandChange(RootsMagicDatabase& tree) : db(tree) {}

ChangeTarget CommandChange::target() {
  if (!history)
    history = std::make_unique<HistoryStore>(HistoryStore::defaultFolder(), db, historyLimitsFromPreferences());
  // A copy of the tree as it is, first, as before every first change in the window.
  return ChangeTarget(db, history.get(), copyBeforeCommand(copies, db, failure));
}
