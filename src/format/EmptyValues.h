#pragma once
// What the genealogy program writes into a column the user left empty, by
// table and column, for every table of the file versions 7 to 11: 0 in number
// columns, an empty text in text columns, "." for an empty date and the
// largest BIGINT as the sort date of no date. A column without an entry
// (a table's key, UTCModDate, the blobs Fields, FieldDefs, DataRec and
// Thumbnail, and every column of a table that is not the program's) has no
// such value. Some columns with an entry are written otherwise whatever the
// user leaves empty (db/DerivedValues): version 7's EditDate of a person or
// an event is the time of the write, a name's BirthYear and DeathYear its
// person's, a sort date its date's where the program keeps them in step.

#include <QString>
#include <QVariant>

namespace EmptyValues {
// The value, or a null QVariant when the column has none. Names are matched
// ignoring case, as SQLite matches them.
QVariant of(const QString& table, const QString& column);
// True when the table is one of the program's tables.
bool knowsTable(const QString& table);
}  // namespace EmptyValues
