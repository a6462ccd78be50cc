#pragma once
// The pairing rules of the batch window, without widgets. fileColumn holds
// column 1 of the table list, one paired file name per table row (empty for
// none); dragSourceRow is the row a pairing is being dragged from, -1 for
// none. The window turns its drag events into these calls:
//
//   dragSourceRow = row;                                  // a drag starts on a row
//   BatchPairing::drop(files, dropOnRow, dragSourceRow, text);
//   BatchPairing::leave(files, dragSourceRow);            // dragged out of the list
//
// A row index outside the list never writes anything.

#include <QString>
#include <QStringList>

namespace BatchPairing {
// Pairs the dropped text with row dropOnRow, replacing its pairing, then
// empties the row the drag came from: a pairing dragged onto another row
// moves, one dragged onto its own row is removed. A drop that is not over a
// row changes no pairing; the drag is over either way.
void drop(QStringList& fileColumn, qint64 dropOnRow, qint64& dragSourceRow, const QString& text);
// A drag left the list without a drop: the pairing it came from is removed
// at once. The source row is kept, the drag may still come back and drop.
void leave(QStringList& fileColumn, qint64 dragSourceRow);
// The list lost the keyboard focus: a drag that starts elsewhere next has no
// source row here.
void focusLost(qint64& dragSourceRow);

// The table of `tables` that a file's name names, empty for none: the
// table's name, letter case aside (as SQLite names tables), alone or with an
// extension ("PlaceTable.txt"), and either way with or without the date and
// time the Export tab puts before it ("250314_0932PlaceTable").
QString tableNamedBy(const QString& fileName, const QStringList& tables);
// Pairs each table that has no file with the file of fileNames that names
// it, as the folder is read. A file paired already stays with its table, and
// a table that two files name is left to the user.
void pairByName(QStringList& fileColumn, const QStringList& tables, const QStringList& fileNames);
// A row besides dropOnRow that is paired with `text` and keeps it after the
// drop (not the row the drag came from), -1 for none: pairing the text with
// dropOnRow would send the file to a second table.
qint64 otherRowPairedWith(const QStringList& fileColumn, const QString& text, qint64 dropOnRow, qint64 dragSourceRow);
}  // namespace BatchPairing
