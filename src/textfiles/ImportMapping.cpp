#include "textfiles/ImportMapping.h"

namespace ImportMapping {
namespace {
const QString kPrimaryKeyMark = QStringLiteral("*pk");
}  // namespace

QString notImported() { return QStringLiteral("Not Imported"); }

bool isNotImported(const QString& text) { return text.compare(notImported(), Qt::CaseInsensitive) == 0; }

QStringList previewColumnZero(const QStringList& importFieldRows, qsizetype fieldCount) {
  QStringList column;
  for (qsizetype k = 0; k < fieldCount; ++k) {
    const QString row = k < importFieldRows.size() ? importFieldRows[k] : QString();
    column << (isNotImported(row) ? QString() : row);
  }
  return column;
}

QStringList paddedImportFieldRows(const QStringList& importFieldRows, qsizetype fieldCount) {
  QStringList rows = importFieldRows;
  while (rows.size() < fieldCount) rows << notImported();
  return rows;
}

QString importFieldRow(const QString& column, bool primaryKey) {
  return primaryKey ? kPrimaryKeyMark + column : column;
}

bool isPrimaryKeyRow(const QString& text) { return text.startsWith(kPrimaryKeyMark); }

QStringList importMapping(const QStringList& columnZero) {
  QStringList mapping;
  for (const QString& name : columnZero) mapping << (isNotImported(name) || isPrimaryKeyRow(name) ? QString() : name);
  return mapping;
}

FileLayout fileLayout(qsizetype fieldCount, qsizetype tableColumns) {
  if (tableColumns <= 0) return FileLayout::Unmatched;
  if (fieldCount == tableColumns) return FileLayout::TableColumns;
  if (fieldCount == tableColumns + 1) return FileLayout::PriKeyFirst;
  return FileLayout::Unmatched;
}

QStringList layoutRows(FileLayout layout, const QStringList& tableRows) {
  if (layout != FileLayout::PriKeyFirst) return tableRows;
  return QStringList{notImported()} + tableRows;
}
}  // namespace ImportMapping
