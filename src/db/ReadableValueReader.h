#pragma once
// Readable values (as View > Readable Values and the readable exports show
// them, or as people type them) read back into what a table of the tree
// stores: dates as the program writes them (format/DateReading), sort dates
// from the date they show, links by name or "Name [12]" (LinkNames), codes by
// word or number. A modification time and a blob cannot be shown exactly, so
// they are taken in their stored form only: a time as its number, a blob's
// text as given, never "(binary, N bytes)". Every other column takes the text
// as it is, and an empty text stays empty (the column's value for an empty
// field).
//
//   ReadableValueReader reader(db, "EventTable");
//   const ValueReading date = reader.read(QStringLiteral("Date"), u"abt 1850");  // "D.+18500000.A+00000000.."
//   reader.read(QStringLiteral("OwnerID"), u"Windsor, George_VI [1]", 0);          // "1"

#include "db/LinkNames.h"
#include "db/ReadableColumns.h"
#include "format/RmDate.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

struct ValueReading {
  enum class Outcome {
    Read,      // stored is what the column stores for it
    TextDate,  // read as no date: stored as a text date ("T" and the words)
    NotTaken,  // a readable modification time: the column keeps its own value
    Refused    // an unknown or ambiguous name, a word no code has...: reason says why
  };
  Outcome outcome = Outcome::Read;
  QString stored;
  QString reason;
  bool taken() const { return outcome == Outcome::Read || outcome == Outcome::TextDate; }
};

class ReadableValueReader {
public:
  ReadableValueReader(RootsMagicDatabase& db, const QString& table);

  // How the column reads (Stored for a column the table does not have).
  ReadableKind kindOf(const QString& column) const;
  // ownerType: the row's OwnerType, for an OwnerID beside one. rowDate: the
  // stored date of the row's date column, for its sort date: a sort date shown
  // as that date's own sort date shows is that one, exactly (what a shown sort
  // date leaves out, a second year of 5000 or later, comes from the date).
  ValueReading read(const QString& column, QStringView text, qint64 ownerType = 0, QStringView rowDate = {});
  // The same for a column whose kind is known.
  ValueReading read(const ReadableKind& kind, QStringView text, qint64 ownerType = 0, QStringView rowDate = {});
  // Up to limit records of the link column's kind whose name begins with
  // prefix; for an OwnerID, of the kind the row's OwnerType names.
  std::vector<LinkCandidate> complete(const QString& column, const QString& prefix, int limit, qint64 ownerType = 0);
  // For an import: names are read once, as the tree was when it began, not
  // again after each record it adds.
  void keepNamesThroughOwnWrites() { links.keepNamesThroughOwnWrites(); }
  // The tree's date format with the connection's date style over it: how dates are shown and read.
  DateFormat dateFormat() const { return format; }

private:
  RootsMagicDatabase& db;
  QString table;
  QHash<QString, ReadableKind> kinds;  // by lower-case column name
  DateFormat format;
  LinkNames links;
};
