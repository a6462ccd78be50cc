#include "checks/CensusFix.h"

#include "db/RootsMagicDatabase.h"
#include "history/TreeChange.h"

namespace CensusFix {
namespace {
// clang-format off
const char* const kCountResidence = "SELECT COUNT(EventId) As RowCount FROM EventTable WHERE EventType = 29 AND (Note Like '%Age: %' OR Details Like '%Age: %' OR Details Like '%relation to %')";
const char* const kCountAgeNotes = "SELECT COUNT(EventId) As RowCount FROM EventTable WHERE EventType = 18 AND Note Like '%Age: %'";
// Each update is "SET ... %1 WHERE ...": %1 takes the assignment of the
// time of the change where the tree keeps one.
const char* const kFixResidence = "UPDATE EventTable SET EventType = 18%1 WHERE EventType = 29 AND (Note Like '%Age: %' OR Details Like '%Age: %' OR Details Like '%relation to %')";
const char* const kMoveNoteToDetails = "UPDATE EventTable SET Details = Note, Note = ''%1 WHERE EventType = 18 AND Note Like '%Age: %' AND Details = ''";
const char* const kClearRepeatedNote = "UPDATE EventTable SET Note = ''%1 WHERE EventType = 18 AND Note Like '%Age: %' AND Details = Note";
// clang-format on

Count count(RootsMagicDatabase& db, const char* sql) {
  Count result;
  const QueryResult query = db.select(QLatin1String(sql));
  if (!query.ok) {
    result.error = query.error;
    return result;
  }
  result.ok = true;
  result.rows = query.rows.rowCount() > 0 ? query.rows.int64(0, QStringLiteral("RowCount")) : 0;
  return result;
}

// Runs one of the updates in a savepoint, so that a statement refused
// halfway keeps none of its rows, stamping the rows it changes as the
// genealogy program does.
bool update(TreeChange& change, const char* sql) {
  const DerivedValues::Assignment stamp = change.changeStamp(QStringLiteral("EventTable"), 1);
  return change.db().executeInSavepoint(QLatin1String(sql).arg(stamp.sql), stamp.values);
}
}  // namespace

Count countResidenceFacts(RootsMagicDatabase& db) { return count(db, kCountResidence); }

Count countAgeNotes(RootsMagicDatabase& db) { return count(db, kCountAgeNotes); }

QStringList fixResidenceFacts(TreeChange& change) {
  if (!change.begin()) return {change.error()};
  change.setWords(QStringLiteral("Census Fix of census facts added as Residence"));
  if (!update(change, kFixResidence)) {
    const QString error = change.db().errorMessage();
    change.rollback();
    return {error};
  }
  if (!change.commit()) return {change.error()};
  return {};
}

QStringList moveAgeNotes(TreeChange& change) {
  // Both statements are one change of the tree: a program killed between
  // them must not leave it half repaired. Each runs in a savepoint of its
  // own, so a refused one leaves nothing behind and the other still runs.
  // Without the change (a read-only file, another program's lock) both
  // statements are refused, each with the database's message, as on their own.
  if (!change.begin()) return {change.error(), change.error()};
  change.setWords(QStringLiteral("Census Fix of census facts with their age in Note"));
  RootsMagicDatabase& db = change.db();
  QStringList errors;
  // Into empty Details first: those rows then have an empty Note and no
  // longer match the second statement.
  if (!update(change, kMoveNoteToDetails)) errors << db.errorMessage();
  // A failure that ended the transaction (a full disk) undid the first
  // statement already; the second then runs on its own.
  if (!update(change, kClearRepeatedNote)) errors << db.errorMessage();
  if (errors.size() < 2 && !change.commit()) errors << change.error();
  return errors;
}

QStringList fixResidenceFacts(RootsMagicDatabase& db) {
  TreeChange change(ChangeTarget(db), QStringLiteral("Census Fix"), TreeChange::Reach::WholeTable);
  return fixResidenceFacts(change);
}

QStringList moveAgeNotes(RootsMagicDatabase& db) {
  TreeChange change(ChangeTarget(db), QStringLiteral("Census Fix"), TreeChange::Reach::WholeTable);
  return moveAgeNotes(change);
}
}  // namespace CensusFix
