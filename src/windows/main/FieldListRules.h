#pragma once
// The rules behind the field lists of the Export and Import tabs, over plain
// lists of names: what the import list and the preview's first column show
// for a table, which dropped names the sort list takes, where dragged rows
// land, and what the preview shows after the import list was reordered. The
// window turns its widgets' events into calls to these.

#include <QList>
#include <QString>
#include <QStringList>

namespace FieldListRules {
inline const QString kPriKey = QStringLiteral("PriKey");

// A column's primary-key flag as the connection gives it: "True" in any letter case.
bool isPrimaryKeyFlag(const QString& flag);

struct ImportFieldOrder {
  QStringList importRows;         // the rows of the import field list
  QStringList previewColumnZero;  // column 0 of each existing preview row
  bool warnPrimary = false;       // some column belongs to the primary key
};

// The import field list for a table's columns: each name, "*pk" before a
// primary-key column's, then "Not Imported" rows up to the preview's row
// count. The preview's rows name the columns they feed, bare, as far as
// there are columns; the rest are emptied.
ImportFieldOrder importFieldOrder(const QStringList& fieldNames, const QStringList& primaryFlags, int previewRows);

// The sort list after a drop: each dropped name that matches none of the
// names the list held before the drop, ignoring letter case, is appended.
QStringList appendDroppedNames(const QStringList& existing, const QStringList& dropped);

// Dragged rows travel as text, one name a line; a drop yields its non-empty lines.
QString dragText(const QStringList& names);
QStringList namesInDroppedText(const QString& text);

// Where dragged rows go in a list of rowCount rows: before the row under the
// pointer, or after it when the pointer is in its lower half; at the end
// when no row is under the pointer (rowUnderPointer -1).
int insertionRow(int rowUnderPointer, bool inLowerHalf, int rowCount);
// The list's rows, as old indexes in their new order, after the rows
// `moved` are taken out and put back, in their old order, before old row
// `insertBefore` (rowCount: at the end). Indexes out of range are ignored.
QList<int> orderAfterMove(int rowCount, const QList<int>& moved, int insertBefore);

// Column 0 of the preview once the import list has been reordered: row i
// takes the list's row i, as far as both lists have rows; the rest stay.
QStringList previewColumnZeroAfterReorder(const QStringList& importRows, const QStringList& previewColumnZero);
}  // namespace FieldListRules
