#pragma once
// The changes that turn tables of the tree into the same tables of another
// database attached to its connection, as a changeset, with every value
// compared exactly: its type and every byte count, letter case too, where
// the tables' own collations (RMNOCASE) would call "Smith" and "SMITH" the
// same name and SQLite's sqlite3session_diff would pass the row over. Taking
// such a changeset back gives the tables back value for value.
//
//   Changesets::writeDifference(db, "copy", {"PersonTable", "EventTable"}, sink);
//
// Rows correspond by their primary key; each table is read once on each
// side, in key order, side by side. Both sides of a table must have the
// same columns; a table without a primary key, or with generated columns,
// is passed over (SQLite's changesets cannot hold its rows as they are) and
// named in *passedOver.

#include "db/ChangeSession.h"

#include <QString>
#include <QStringList>

namespace Changesets {
// False, with the database's message in *error, when a table cannot be read
// or the sink refused a piece.
bool writeDifference(RootsMagicDatabase& db, const QString& otherSchema, const QStringList& tables,
                     const ChangesetSink& sink, QStringList* passedOver = nullptr, QString* error = nullptr);
}  // namespace Changesets
