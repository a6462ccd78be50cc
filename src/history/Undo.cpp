/*
 * Undoes and redoes history entries by running their stored changesets again through one
 * TreeChange. The four public calls look up entries in the HistoryStore and pass them to apply().
 * apply() first runs refusal() for checks that need no write, then begins the change marked with
 * recordAsTakingBack, so commit files the taking back instead of a new entry. It then applies each
 * changeset in the direction that the request and the entry's storage call for. The first
 * changeset that fails rolls the whole change back, and conflictText() turns a row conflict into a
 * message naming the row and, when one is found, the later entry that touched it.
 */
#include "history/Undo.h"

#include "db/ChangeSession.h"
#include "db/IndexOrders.h"
#include "history/HistoryStore.h"

namespace Undo {
namespace {
// Second-precision text of an entry's time, as the messages show it.
QString when(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// For entry 12 with the words Delete All of EventTable this gives Entry 12 (Delete All of
// EventTable).
QString entryName(const HistoryEntry& entry) {
  return QStringLiteral("Entry %1 (%2)").arg(entry.number).arg(entry.words);
}

// Names a changed row by its table and its key values joined with a comma: EventTable record 5, or
// PersonTable record 3, 7 for a two-column key.
QString recordText(const Changesets::ChangedRow& row) {
  QStringList key;
  for (const QVariant& value : row.keyValues()) key << value.toString();
  return QStringLiteral("%1 record %2").arg(row.table, key.join(QStringLiteral(", ")));
}

// The table is compared without case, so rows of eventtable and EventTable count as the same
// record when their key values are equal.
bool sameRecord(const Changesets::ChangedRow& a, const Changesets::ChangedRow& b) {
  return a.table.compare(b.table, Qt::CaseInsensitive) == 0 && a.keyValues() == b.keyValues();
}

// The newest entry after `after`, still in effect, that changed the row.
std::optional<HistoryEntry> changedBy(HistoryStore& history, const Changesets::ChangedRow& row, qint64 after) {
  // Entries numbered at or below `after` (the one being applied and those before it) are skipped,
  // and so are entries already taken back. The first entry in entries() order that touched the row
  // is returned.
  for (const HistoryEntry& later : history.entries()) {
    if (later.number <= after || later.takenBack) continue;
    bool touched = false;
    Changesets::forEachRow(history.changeset(later.number), [&](const Changesets::ChangedRow& changed) {
      // touched holds the result for the last row visited, and the callback returns false once a
      // row matches, so it stays true only if the walk ends at that match.
      touched = sameRecord(changed, row);
      return !touched;
    });
    if (touched) return later;
  }
  return std::nullopt;
}

QString conflictText(const Changesets::Conflict& conflict, const HistoryEntry& entry, HistoryStore& history,
                     bool back) {
  const QString done = back ? QStringLiteral("undone") : QStringLiteral("redone");
  // A constraint conflict with an empty table is read as a foreign-key breach; one with a table
  // names the row whose write broke a unique index or constraint. Neither case looks for a later
  // entry to blame.
  if (conflict.kind == Changesets::Conflict::Kind::Constraint) {
    const QString rule = conflict.row.table.isEmpty()
                             ? QStringLiteral("it would break a rule of the tree (a foreign key)")
                             : QStringLiteral(
                                   "writing %1 would break a rule of its table (a unique index or a "
                                   "constraint)")
                                   .arg(recordText(conflict.row));
    return QStringLiteral("%1 cannot be %2: %3. Nothing was changed.").arg(entryName(entry), done, rule);
  }
  QString what = recordText(conflict.row);
  // Any other kind says the row was changed since. Example: undoing entry 12 after entry 14 edited
  // EventTable record 5 gives Entry 12 (its words) cannot be undone: EventTable record 5 was
  // changed since by entry 14 (its words, its time). Nothing was changed.
  switch (conflict.kind) {
    case Changesets::Conflict::Kind::Missing:
      what += QStringLiteral(" was deleted since");
      break;
    case Changesets::Conflict::Kind::Exists:
      what += QStringLiteral(" was added since");
      break;
    default:
      what += QStringLiteral(" was changed since");
      break;
  }
  // Only entries after the one being applied are searched; when none of them touched the row, the
  // change is put down to another program.
  const std::optional<HistoryEntry> by = changedBy(history, conflict.row, entry.number);
  what += by ? QStringLiteral(" by entry %1 (%2, %3)").arg(by->number).arg(by->words, when(by->made))
             : QStringLiteral(" by another program");
  return QStringLiteral("%1 cannot be %2: %3. Nothing was changed.").arg(entryName(entry), done, what);
}

// Carries only result and message: tables stays empty and failure stays None, even when the caller
// had gathered tables.
Outcome refused(Result result, const QString& message) {
  Outcome outcome;
  outcome.result = result;
  outcome.message = message;
  return outcome;
}

// Why the entries cannot be applied now, before anything is written; empty when they can.
QString refusal(RootsMagicDatabase& db, const std::vector<HistoryEntry>& entries, bool back, QStringList* tables) {
  for (const HistoryEntry& entry : entries) {
    const QString done = back ? QStringLiteral("undone") : QStringLiteral("redone");
    // An entry that carries a notUndoable reason is refused in either direction before any of its
    // tables is looked at.
    if (!entry.notUndoable.isEmpty())
      return QStringLiteral("%1 cannot be %2: %3").arg(entryName(entry), done, entry.notUndoable);
    for (const HistoryTable& table : entry.tables) {
      // Each table is checked once over all entries. The list both skips repeats and, being the
      // outcome's tables, becomes what a successful apply reports as changed.
      if (tables->contains(table.table, Qt::CaseInsensitive)) continue;
      *tables << table.table;
      const QString order = IndexOrders::changeRefusal(db, table.table);
      if (!order.isEmpty()) return order;
      // An IndexOrders refusal is returned as written, while a shape problem is wrapped with the
      // entry's name and the direction.
      const QString shape = Changesets::shapeProblem(db, {table.table, table.key, 0, 0, 0});
      if (!shape.isEmpty()) return QStringLiteral("%1 cannot be %2: %3").arg(entryName(entry), done, shape);
    }
  }
  return {};
}

// Applies the entries, newest first, in one change: back takes them back.
Outcome apply(const ChangeTarget& target, const std::vector<HistoryEntry>& entries, bool back, const QString& words,
              const QString& doneText) {
  // Every caller returns noHistory() first when target.history is null.
  HistoryStore& history = *target.history;
  Outcome outcome;
  // Refusals are found before the TreeChange exists, so no safety copy is asked for and nothing is
  // begun for entries that cannot be applied.
  const QString why = refusal(target.db, entries, back, &outcome.tables);
  if (!why.isEmpty()) return refused(Result::Refused, why);
  std::vector<qint64> numbers;
  for (const HistoryEntry& entry : entries) numbers.push_back(entry.number);
  TreeChange change(target, words, TreeChange::Reach::Records);
  // Must come before begin(); commit then files these numbers as taken back, or made again,
  // instead of an entry of its own.
  change.recordAsTakingBack(numbers, back);
  // A declined safety copy ends here with an empty message, and failure tells it apart from a
  // database refusal.
  if (!change.begin()) {
    outcome.result = Result::Failed;
    outcome.failure = change.failure();
    outcome.message = change.error();
    return outcome;
  }
  for (const HistoryEntry& entry : entries) {
    // Taking back runs the stored changeset against its direction.
    const bool forward = back == entry.storedBackward;
    const Changesets::ApplyOutcome applied =
        Changesets::apply(target.db, history.changeset(entry.number),
                          forward ? Changesets::Direction::Forward : Changesets::Direction::Backward);
    if (applied.applied) continue;
    // Entries already applied in this loop go back with the rest, so a conflict in the third of
    // three entries leaves the tree as it was.
    change.rollback();
    if (applied.conflict) return refused(Result::RowChanged, conflictText(*applied.conflict, entry, history, back));
    return refused(Result::Failed, QStringLiteral("%1 could not be %2: %3")
                                       .arg(entryName(entry),
                                            back ? QStringLiteral("undone") : QStringLiteral("redone"), applied.error));
  }
  // A commit that fails, for instance because the taking back could not be filed in the history,
  // reports TreeChange's failure and message.
  if (!change.commit()) {
    outcome.result = Result::Failed;
    outcome.failure = change.failure();
    outcome.message = change.error();
    return outcome;
  }
  // tables holds each table of the applied entries, gathered by refusal().
  outcome.result = Result::Done;
  outcome.message = doneText;
  return outcome;
}

Outcome noHistory() { return refused(Result::Nothing, QStringLiteral("Tarnwick keeps no history of this tree.")); }
}  // namespace

Outcome takeBackNewest(const ChangeTarget& target) {
  if (!target.history) return noHistory();
  const std::optional<HistoryEntry> newest = target.history->newestInEffect();
  if (!newest) {
    // Said when the history could have reached further back but for its limits.
    if (const std::optional<HistoryEntry> oldest = target.history->oldestKeptAfterDropping())
      return refused(Result::Nothing, QStringLiteral("There is nothing more to undo: the history keeps only the newest "
                                                     "changes and reaches back to entry %1 of %2.")
                                          .arg(oldest->number)
                                          .arg(when(oldest->made)));
    return refused(Result::Nothing, QStringLiteral("There is nothing to undo."));
  }
  return apply(target, {*newest}, true, QStringLiteral("Undo of ") + newest->words,
               QStringLiteral("Undone: %1.").arg(newest->words));
}

// Later entries stay in effect. If one of them changed the same rows, the changeset meets a
// conflict and the message names that later entry.
Outcome takeBackEntry(const ChangeTarget& target, qint64 number) {
  if (!target.history) return noHistory();
  const std::optional<HistoryEntry> entry = target.history->entry(number);
  if (!entry) return refused(Result::Refused, QStringLiteral("The history of this tree has no entry %1.").arg(number));
  if (entry->takenBack) return refused(Result::Refused, QStringLiteral("%1 is undone already.").arg(entryName(*entry)));
  return apply(target, {*entry}, true, QStringLiteral("Undo of ") + entry->words,
               QStringLiteral("Undone: entry %1, %2.").arg(entry->number).arg(entry->words));
}

Outcome takeBackTo(const ChangeTarget& target, qint64 number) {
  if (!target.history) return noHistory();
  const std::optional<HistoryEntry> oldest = target.history->entry(number);
  if (!oldest) return refused(Result::Refused, QStringLiteral("The history of this tree has no entry %1.").arg(number));
  if (oldest->takenBack)
    return refused(Result::Refused, QStringLiteral("%1 is undone already.").arg(entryName(*oldest)));
  // Collects, in entries() order, every entry still in effect numbered at or above the one asked
  // for. With 7, 8 and 9 where 8 is undone already, asking for 7 takes back 7 and 9 and says
  // Undone: 2 entries, back to entry 7.
  std::vector<HistoryEntry> entries;
  for (const HistoryEntry& entry : target.history->entries())
    if (entry.number >= number && !entry.takenBack) entries.push_back(entry);
  return apply(target, entries, true, QStringLiteral("Undo back to ") + oldest->words,
               QStringLiteral("Undone: %1 entries, back to entry %2, %3.")
                   .arg(entries.size())
                   .arg(oldest->number)
                   .arg(oldest->words));
}

Outcome makeAgain(const ChangeTarget& target) {
  if (!target.history) return noHistory();
  // back is false here, so the changeset of the entry redoable() picks runs in its stored
  // direction.
  const std::optional<HistoryEntry> undone = target.history->redoable();
  if (!undone) return refused(Result::Nothing, QStringLiteral("There is nothing to redo."));
  return apply(target, {*undone}, false, QStringLiteral("Redo of ") + undone->words,
               QStringLiteral("Redone: %1.").arg(undone->words));
}

// A null history gives the bare Undo caption, and so does a history with nothing in effect.
QString undoCaption(HistoryStore* history) {
  const std::optional<HistoryEntry> newest = history ? history->newestInEffect() : std::nullopt;
  return newest ? QStringLiteral("Undo ") + newest->words : QStringLiteral("Undo");
}

QString redoCaption(HistoryStore* history) {
  const std::optional<HistoryEntry> undone = history ? history->redoable() : std::nullopt;
  return undone ? QStringLiteral("Redo ") + undone->words : QStringLiteral("Redo");
}
}  // namespace Undo
