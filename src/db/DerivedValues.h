#pragma once
// What the genealogy program writes into a row besides what the user typed,
// computed in one place that every write calls before it writes: the record
// editor's change and new record, the imports and Census Fix.
// - The time of the write, on every row inserted or changed: UTCModDate (in
//   the tables that have it, versions 8 and up); in version 7 trees EditDate
//   of a person (the day) and of an event (the day and time), local time.
// - Values that follow another column of the row, in the tables where the
//   program keeps them so (the table in DerivedValues.cpp says which, and
//   why): SortDate from Date (SortDate1-3 from Date1-3), PlaceTable.Reverse
//   from Name, NameTable's SurnameMP, GivenMP and NicknameMP from Surname,
//   Given and Nickname. MultimediaTable's SortDate is not one of them: the
//   program leaves it "no date" whatever the media's date.
// - NameTable's BirthYear and DeathYear follow the person's birth and death
//   events: a name written gets them from the events, and an event written
//   sets them in its person's names (followWrites, after the write).
// - In a new row, the value the program writes for an empty field in every
//   column the user left empty (format/EmptyValues), and a person's UniqueID.
// A value the user gives for a column always wins (the program lets a user
// set a sort date of their own), except the time of the write: it tells the
// program's synchronisation that the row changed, so it is always stamped.
// Tables that are not the program's are written exactly as given.
//
//   InsertPlan plan(db, "EventTable", {"OwnerID", "Date"});  // once per import
//   SqlValues row{1, "D.+19210113..+00000000.."};
//   plan.complete(row);  // values for plan.columns(): Date, SortDate, ..., UTCModDate
//   ... insert the rows ...; DerivedValues::followWrites(db, "EventTable", rowids);

#include "db/RootsMagicDatabase.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class InsertPlan {
public:
  // `given` names the columns the caller has values for, in order.
  InsertPlan(RootsMagicDatabase& db, const QString& table, const QStringList& given);
  // The given columns, then those the plan adds.
  const QStringList& columns() const { return names; }
  // Takes the values of the given columns (a null value or an empty text is
  // a field left empty) and makes them the values of columns().
  void complete(SqlValues& values) const;

private:
  struct Column {
    enum class Rule { AsGiven, Stamp, EmptyValue, Follows, UniqueId, PersonYear };
    Rule rule = Rule::AsGiven;
    QVariant empty;     // what a field left empty becomes
    QVariant stamp;     // the time of the write, for Stamp
    int source = -1;    // the column this one follows (for PersonYear: the person's)
    int eventType = 0;  // PersonYear: the fact type whose year it is
    std::function<QVariant(const QVariant& source)> derive;
  };
  RootsMagicDatabase* db;
  QString table;
  QStringList names;
  std::vector<Column> rules;  // one per name
};

namespace DerivedValues {
// A new record: the typed values completed for the table.
ColumnValues forInsert(RootsMagicDatabase& db, const QString& table, const ColumnValues& typed);
// A change of the record `rowid`: the changed values, the values that follow
// them (and those the record lacks, NULL where their source has a value) and
// the time of the change.
ColumnValues forUpdate(RootsMagicDatabase& db, const QString& table, qint64 rowid, const ColumnValues& changed);
// For a statement that changes many rows of the table at once: an assignment
// of UTCModDate to bind as ?`parameter` (", "UTCModDate" = ?1"), and its value;
// both empty when the table has no such column.
struct Assignment {
  QString sql;
  SqlValues values;
};
Assignment changeStamp(RootsMagicDatabase& db, const QString& table, int parameter);

// The sort date of a date text, as the program encodes it (format/SortDate):
// the sort date of no date for an empty text and for any text that is not a
// date of the program's.
qint64 sortDateOf(const QString& dateText);
// The current time in the program's UTCModDate encoding, from the clock tests set.
double now();

// After rows of `table` were written (inserted or changed; `rowids` names
// them), inside the write's transaction: the rows of other tables that the
// program changes with them. A birth or death event written sets BirthYear
// or DeathYear in every name of its person that differs (stamped as
// changed); removing an event changes nothing, as in the program. False,
// with the database's message in db.errorMessage(), when it refused a change.
bool followWrites(RootsMagicDatabase& db, const QString& table, const std::vector<qint64>& rowids);
// True when followWrites has work for rows written to `table`, so a writer
// of many rows keeps their row ids only then.
bool changesOtherRows(const QString& table);
// The year the program keeps for a date text in BirthYear and DeathYear: the
// (first) date's year as written, negative BC; 0 for no year, no date or a
// text date.
int yearOf(const QString& dateText);
}  // namespace DerivedValues
