// `tarnwick history TREE`: the tree's history, newest entry first, one line
// each. `tarnwick undo TREE [--entry N]`: takes back the newest change still
// in effect, or entry N alone, after a safety copy of the tree, as Edit >
// Undo does in the window; the one command that changes the tree.

#include "cli/CommandChange.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/Undo.h"
#include "userdata/SafetyCopies.h"

#include <QDir>
#include <QFileDevice>

namespace {
QString when(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// One entry: number, time, words, counts, and "undone" when taken back,
// separated by tabs.
QString entryLine(const HistoryEntry& entry) {
  QStringList fields{QString::number(entry.number), when(entry.made), entry.words, entry.countsText()};
  if (entry.takenBack) fields << QStringLiteral("undone");
  return fields.join(QLatin1Char('\t'));
}
}  // namespace

int runHistoryCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  RootsMagicDatabase db;
  const QString problem = openTreeForCommand(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  HistoryStore history(HistoryStore::defaultFolder(), db, historyLimitsFromPreferences());
  if (!history.problem().isEmpty()) return refuse(errors, history.problem());
  const std::vector<HistoryEntry> entries = history.entries();
  if (entries.empty()) output.line(QStringLiteral("No changes of this tree are recorded."));
  for (const HistoryEntry& entry : entries) output.line(entryLine(entry));
  if (const std::optional<HistoryEntry> oldest = history.oldestKeptAfterDropping())
    output.line(QStringLiteral("Older entries were dropped: Undo reaches back to entry %1 of %2.")
                          .arg(oldest->number)
                          .arg(when(oldest->made)));
  return kStatusClean;
}

int runUndoCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  RootsMagicDatabase db;
  const QString problem = openTreeForChange(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  SafetyCopies copies;
  if (copies.holds(db.databaseFile()))
    return refuse(errors, QStringLiteral("%1 is a safety copy; it has no history of its own.")
                              .arg(QDir::toNativeSeparators(request.tree)));
  HistoryStore history(HistoryStore::defaultFolder(), db, historyLimitsFromPreferences());
  // A copy of the tree as it is, first, as before every first change in the window.
  QString copyFailure;
  const ChangeTarget target(db, &history, copyBeforeCommand(copies, db, copyFailure));
  const Undo::Outcome done =
      request.entry > 0 ? Undo::takeBackEntry(target, request.entry) : Undo::takeBackNewest(target);
  switch (done.result) {
    case Undo::Result::Done:
      output.line(done.message);
      return kStatusClean;
    case Undo::Result::RowChanged:
      refuse(errors, done.message);
      return kStatusFound;
    default:
      if (done.failure == TreeChange::Failure::Declined)
        return refuse(
            errors, QStringLiteral("No safety copy of the tree could be made, so nothing was undone: ") + copyFailure);
      return refuse(errors, done.message);
  }
}
