#pragma once
// SQLite's session extension on one connection: recording what a write
// changes as a changeset, the differences between two databases of the
// connection, and reading and applying changesets. A changeset names every
// row it touches by its primary key and holds the values before and after;
// tables without a primary key cannot be recorded (SQLite passes them over).
//
//   ChangeSession session(db);              // records the main database from now on
//   session.attachAll();
//   ... writes ...
//   session.writeChangeset(sink);           // streamed, in pieces
//   Changesets::apply(db, source, Changesets::Direction::Backward);  // undoes it
//
// A difference: a session on the database "copy" with diff("main", table)
// gives the changes that turn main's table into the copy's.

#include "db/Statement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RootsMagicDatabase;

// Takes the next piece of a changeset; false stops the writing (a failure).
using ChangesetSink = std::function<bool(const char* bytes, int size)>;
// Fills up to `size` bytes of a changeset; the count given, 0 at its end, -1 on a failure.
using ChangesetSource = std::function<int(char* buffer, int size)>;
// A source that reads a changeset held whole in memory (which must outlive it).
ChangesetSource changesetSource(const QByteArray& changeset);

class ChangeSession {
public:
  // Records changes to the tables of `schema` ("main", or an attached one)
  // made through db's connection, once tables are attached.
  explicit ChangeSession(RootsMagicDatabase& db, const QString& schema = QStringLiteral("main"));
  ~ChangeSession();
  ChangeSession(const ChangeSession&) = delete;
  ChangeSession& operator=(const ChangeSession&) = delete;

  bool ok() const { return error.isEmpty(); }
  QString errorMessage() const { return error; }

  // Every table, those created later too.
  bool attachAll();
  bool attach(const QString& table);
  // Adds the changes that turn `table` of fromSchema into this session's
  // table: an insert for each row only this session's table has, a delete
  // for each row only fromSchema's has, an update for each row whose values
  // differ. Both tables must have the same columns and primary key.
  bool diff(const QString& fromSchema, const QString& table);

  bool isEmpty() const;
  // The tables written since attachAll, in order, recorded or not: a table
  // without a primary key is written but not recorded.
  QStringList tablesWritten() const;

  QByteArray changeset();
  // The changeset in pieces of about 64 KB, never whole in memory.
  bool writeChangeset(const ChangesetSink& sink);

private:
  struct Handle;
  std::unique_ptr<Handle> handle;
  QString error;
};

namespace Changesets {
// Forward: as recorded. Backward: inverted (what undoes it).
enum class Direction { Forward, Backward };
enum class RowChange { Insert, Update, Delete };

// One row of a changeset. A value is absent (nullopt) where the changeset
// holds none: the columns an update left alone, "before" of an insert,
// "after" of a delete. A null QVariant is SQL's NULL.
struct ChangedRow {
  QString table;
  RowChange change = RowChange::Insert;
  std::vector<bool> key;  // per column: part of the primary key
  std::vector<std::optional<QVariant>> before;
  std::vector<std::optional<QVariant>> after;
  QStringList columns;  // the column names, when a connection was given and the table has them
  // The primary key's values, from whichever side has them.
  SqlValues keyValues() const;
};

// Visits every row, in order; false when the changeset cannot be read or
// visit answered false. With `db`, rows carry their columns' names.
bool forEachRow(const ChangesetSource& source, const std::function<bool(const ChangedRow&)>& visit,
                Direction direction = Direction::Forward, RootsMagicDatabase* db = nullptr, QString* error = nullptr);

struct TableCount {
  QString table;
  std::vector<bool> key;  // the table's shape as the changeset has it
  qint64 inserted = 0;
  qint64 updated = 0;
  qint64 deleted = 0;
};
// Per table, in the changeset's order; nullopt when it cannot be read.
std::optional<std::vector<TableCount>> count(const ChangesetSource& source, Direction direction = Direction::Forward,
                                             QString* error = nullptr);

QByteArray invert(const QByteArray& changeset, QString* error = nullptr);

// The rows of main's `table` as the changeset of their insertion, in row
// order, written as SQLite's session extension writes one (what takes a
// Delete All back), read straight from the table: no session's memory and
// no lookup of each row. False (nothing useful written) for a table without
// a primary key or with generated columns, or when it cannot be read;
// *count gets the rows written.
bool writeTableAsInserts(RootsMagicDatabase& db, const QString& table, const ChangesetSink& sink,
                         TableCount* count = nullptr, QString* error = nullptr);

// The first row an apply found not as the changeset expects it.
struct Conflict {
  enum class Kind {
    Changed,     // the row's values are not those the changeset starts from
    Missing,     // the row is gone
    Exists,      // a row with its key is there already
    Constraint,  // the change breaks a constraint of the table
  };
  Kind kind = Kind::Changed;
  ChangedRow row;  // as it was to be applied
  // The row as the table holds it (Changed, Exists), per column.
  std::vector<std::optional<QVariant>> current;
};

struct ApplyOutcome {
  bool applied = false;
  std::optional<Conflict> conflict;  // why not, when a row was not as expected
  QString error;                     // why not, otherwise
};

// Applies the changeset to db's main database in one savepoint, the
// triggers of its tables off (the changeset holds what they wrote). The
// first row not as expected ends it: nothing is applied.
// A table missing from db, or without the columns and primary key the
// changeset has, is passed over by apply without a word: ask this first.
// Empty when db's main table fits; otherwise why not.
QString shapeProblem(RootsMagicDatabase& db, const TableCount& table);
ApplyOutcome apply(RootsMagicDatabase& db, const ChangesetSource& source, Direction direction = Direction::Forward);
}  // namespace Changesets
