#include "windows/batch/BatchPairing.h"

#include <QHash>
#include <QRegularExpression>

namespace {
bool isRow(const QStringList& fileColumn, qint64 row) { return row >= 0 && row < fileColumn.size(); }

// The name less its extension, when it has one (".hidden" has none).
QString withoutExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.first(dot) : name;
}

// The name less the export's date and time (GeneralMethods::rsAlphaDateTime(3): "250314_0932").
QString withoutExportStamp(const QString& name) {
  static const QRegularExpression stamp(QStringLiteral("^[0-9]{6}_[0-9]{4}"));
  const QRegularExpressionMatch found = stamp.match(name);
  return found.hasMatch() ? name.mid(found.capturedLength()) : name;
}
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

QString tableNamedBy(const QString& fileName, const QStringList& tables) {
  const QString base = withoutExtension(fileName);
  for (const QString& candidate : {fileName, base, withoutExportStamp(fileName), withoutExportStamp(base)}) {
    if (candidate.isEmpty()) continue;
    for (const QString& table : tables)
      if (table.compare(candidate, Qt::CaseInsensitive) == 0) return table;
  }
  return {};
}

void pairByName(QStringList& fileColumn, const QStringList& tables, const QStringList& fileNames) {
  QHash<QString, QStringList> namers;  // each table's files, by the table's name
  for (const QString& file : fileNames) {
    const QString table = tableNamedBy(file, tables);
    if (!table.isEmpty() && !namers[table].contains(file)) namers[table] << file;
  }
  for (qsizetype row = 0; row < fileColumn.size() && row < tables.size(); ++row) {
    const QStringList files = namers.value(tables[row]);
    if (files.size() != 1 || !fileColumn[row].isEmpty() || fileColumn.contains(files.first())) continue;
    fileColumn[row] = files.first();
  }
}

qint64 otherRowPairedWith(const QStringList& fileColumn, const QString& text, qint64 dropOnRow, qint64 dragSourceRow) {
  // A pairing dropped on its own row is removed, not paired again.
  if (text.isEmpty() || !isRow(fileColumn, dropOnRow) || dropOnRow == dragSourceRow) return -1;
  for (qint64 row = 0; row < fileColumn.size(); ++row)
    if (row != dropOnRow && row != dragSourceRow && fileColumn[row] == text) return row;
  return -1;
}
}  // namespace BatchPairing
