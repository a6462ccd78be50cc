/*
 * Pure rules over plain lists of names and row indexes, with no widget state; the window reads its
 * widgets into lists, calls these, and writes the results back. Each function returns a new list
 * and leaves its arguments as they were.
 */
#include "windows/main/FieldListRules.h"

#include "textfiles/ImportMapping.h"

#include <QRegularExpression>
#include <algorithm>

namespace FieldListRules {
bool isPrimaryKeyFlag(const QString& flag) { return flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0; }

ImportFieldOrder importFieldOrder(const QStringList& fieldNames, const QStringList& primaryFlags, int previewRows) {
  ImportFieldOrder order;
  // One entry per preview row: the field name while names last, then empty; names {A,B} with 3
  // rows give {A,B,""}.
  for (int i = 0; i < previewRows; ++i) order.previewColumnZero << (i < fieldNames.size() ? fieldNames[i] : QString());
  for (int i = 0; i < fieldNames.size(); ++i) {
    // A column with no flag, when the flags list is shorter, counts as not primary.
    const bool primary = i < primaryFlags.size() && isPrimaryKeyFlag(primaryFlags[i]);
    order.warnPrimary = order.warnPrimary || primary;
    order.importRows << ImportMapping::importFieldRow(fieldNames[i], primary);
  }
  while (order.importRows.size() < previewRows) order.importRows << ImportMapping::notImported();
  return order;
}

QStringList appendDroppedNames(const QStringList& existing, const QStringList& dropped) {
  QStringList names = existing;
  for (const QString& name : dropped) {
    if (name.isEmpty()) continue;
    // Only the rows from before the drop count: each dropped name is tested on its own.
    if (!existing.contains(name, Qt::CaseInsensitive)) names << name;
  }
  return names;
}

QString dragText(const QStringList& names) { return names.join(QLatin1Char('\n')); }

QStringList namesInDroppedText(const QString& text) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  return text.split(lineEnd, Qt::SkipEmptyParts);
}

int insertionRow(int rowUnderPointer, bool inLowerHalf, int rowCount) {
  // Negative or past-the-end rows, as when no row is under the pointer, put the drop at the end.
  if (rowUnderPointer < 0 || rowUnderPointer >= rowCount) return rowCount;
  return inLowerHalf ? rowUnderPointer + 1 : rowUnderPointer;
}

QList<int> orderAfterMove(int rowCount, const QList<int>& moved, int insertBefore) {
  // Built by scanning rows, so duplicate or out-of-range entries in moved are dropped.
  QList<int> taken;
  for (int row = 0; row < rowCount; ++row) {
    if (moved.contains(row)) taken << row;
  }
  QList<int> order;
  bool placed = false;
  // Example: rowCount 5, moved {3,1}, insertBefore 4: taken {1,3}; rows 0 and 2 pass, row 4 places
  // {1,3}, giving {0,2,1,3,4}.
  for (int row = 0; row < rowCount; ++row) {
    if (!placed && row >= insertBefore) {
      order << taken;
      placed = true;
    }
    if (!taken.contains(row)) order << row;
  }
  // An insertBefore at or past rowCount never triggers the loop's placement, so the moved rows go
  // last.
  if (!placed) order << taken;
  return order;
}

QStringList previewColumnZeroAfterReorder(const QStringList& importRows, const QStringList& previewColumnZero) {
  QStringList column = previewColumnZero;
  const qsizetype shared = std::min(importRows.size(), previewColumnZero.size());
  for (qsizetype i = 0; i < shared; ++i) column[i] = importRows[i];
  return column;
}
}  // namespace FieldListRules
