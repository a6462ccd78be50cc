#include "tools/CensusFix.h"

#include "db/RootsMagicDatabase.h"

namespace CensusFix {
namespace {
// clang-format off
const char* const kCountResidence = "SELECT COUNT(EventId) As RowCount FROM EventTable WHERE EventType = 29 AND (Note Like '%Age: %' OR Details Like '%Age: %' OR Details Like '%relation to %')";
const char* const kCountAgeNotes = "SELECT COUNT(EventId) As RowCount FROM EventTable WHERE EventType = 18 AND Note Like '%Age: %'";
const char* const kFixResidence = "UPDATE EventTable SET EventType = 18 WHERE EventType = 29 AND (Note Like '%Age: %' OR Details Like '%Age: %' OR Details Like '%relation to %')";
const char* const kMoveNoteToDetails = "UPDATE EventTable SET Details = Note, Note = '' WHERE EventType = 18 AND Note Like '%Age: %' AND Details = ''";
const char* const kClearRepeatedNote = "UPDATE EventTable SET Note = '' WHERE EventType = 18 AND Note Like '%Age: %' AND Details = Note";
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

void execute(RootsMagicDatabase& db, const char* sql, QStringList& errors) {
  if (!db.sqlExecute(QLatin1String(sql))) errors << db.errorMessage();
}
}  // namespace

Count countResidenceFacts(RootsMagicDatabase& db) { return count(db, kCountResidence); }

Count countAgeNotes(RootsMagicDatabase& db) { return count(db, kCountAgeNotes); }

QStringList fixResidenceFacts(RootsMagicDatabase& db) {
  QStringList errors;
  execute(db, kFixResidence, errors);
  return errors;
}

QStringList moveAgeNotes(RootsMagicDatabase& db) {
  QStringList errors;
  // Into empty Details first: those rows then have an empty Note and no
  // longer match the second statement.
  execute(db, kMoveNoteToDetails, errors);
  execute(db, kClearRepeatedNote, errors);
  return errors;
}
}  // namespace CensusFix
