#pragma once
// Which columns of a table read differently in readable values, and the SQL
// (over the functions of ReadableFunctions.h) that shows and orders each:
// dates, sort dates, day-number times, links as names, codes as words, blobs
// as text. The table's own key and the columns without a readable form are
// left out and show as stored.
//
//   const DatabaseMethods::ReadableColumns readable = readableColumnsOf(db, "EventTable");
//   readable.value("Date").shown;   // rm_date("Date")

#include "db/DatabaseMethods.h"
#include "format/ReadableCodes.h"

#include <QString>
#include <vector>

class RootsMagicDatabase;

struct TableColumn {
  QString name;
  QString declaredType;
  bool primaryKey = false;
};

// The kind of record a column holds the key of, as rm_link() names it
// ("person" for a family's FatherID, "place" for an event's SiteID); kOwnerLink
// for an OwnerID beside an OwnerType, whose kind each row's OwnerType gives
// (ownerKind()); empty for a column that links to nothing.
constexpr const char* kOwnerLink = "owner";
QString linkKindOf(const QString& table, const QString& column, const std::vector<TableColumn>& columns);

// How a column reads in readable values, and so how a readable text goes back
// into it: a date, a sort date, a day-number time, a link (link is its kind,
// or kOwnerLink), a code (code is its kind), a blob shown as text; Stored for
// a column shown as stored (the table's own key among them).
struct ReadableKind {
  enum Kind { Stored, Date, SortDate, Time, Link, Code, Blob };
  Kind kind = Stored;
  QString link;
  CodeKind code = CodeKind::YesNo;
};
ReadableKind readableKindOf(const QString& table, const TableColumn& column, const std::vector<TableColumn>& columns);

// The columns of a table of the open tree (hidden ones left out); none when
// they cannot be read.
std::vector<TableColumn> tableColumnsOf(RootsMagicDatabase& db, const QString& table);

// From the table's name and columns alone.
DatabaseMethods::ReadableColumns readableColumns(const QString& table, const std::vector<TableColumn>& columns);
// The same for a table of the open tree; none when its columns cannot be read.
DatabaseMethods::ReadableColumns readableColumnsOf(RootsMagicDatabase& db, const QString& table);

// The record of the table whose keyColumn holds key, one "Column: value"
// line per column as it reads; empty when there is none or it cannot be read.
QString readableRecordText(RootsMagicDatabase& db, const QString& table, const QString& keyColumn, qint64 key);
