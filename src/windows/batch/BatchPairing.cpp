#include "windows/batch/BatchPairing.h"

namespace {
bool isRow(const QStringList& fileColumn, qint64 row) { return row >= 0 && row < fileColumn.size(); }
}  // namespace

namespace BatchPairing {
void drop(QStringList& fileColumn, qint64 dropOnRow, qint64& dragSourceRow, const QString& text) {
  // Dropped beside the rows: the pairing being dragged stays where it was.
  if (!isRow(fileColumn, dropOnRow)) {
    dragSourceRow = -1;
    return;
  }
  fileColumn[dropOnRow] = text;
  if (dragSourceRow != -1) {
    if (isRow(fileColumn, dragSourceRow)) fileColumn[dragSourceRow].clear();
    dragSourceRow = -1;
  }
}

void leave(QStringList& fileColumn, qint64 dragSourceRow) {
  if (isRow(fileColumn, dragSourceRow)) fileColumn[dragSourceRow].clear();
}

void focusLost(qint64& dragSourceRow) { dragSourceRow = -1; }
}  // namespace BatchPairing
