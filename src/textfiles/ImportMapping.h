#pragma once
// The field mapping of the import: row k of the preview names the table
// column that receives field k of every record; an empty text or "Not
// Imported" (in any letter case) skips the field.
//
//   QStringList column0 = previewColumnZero(importFieldRows, preview.fieldCount);
//   ... the user reorders ...
//   importDelimitedFile(db, table, path, variant, importMapping(column0));

#include <QString>
#include <QStringList>

namespace ImportMapping {
QString notImported();  // "Not Imported"
bool isNotImported(const QString& text);
// Column 0 of the preview rows: row k of the import field list, or empty when
// the list has no row k or that row reads "Not Imported".
QStringList previewColumnZero(const QStringList& importFieldRows, qsizetype fieldCount);
// The import field list padded with "Not Imported" rows to fieldCount rows;
// it never loses a row.
QStringList paddedImportFieldRows(const QStringList& importFieldRows, qsizetype fieldCount);
// Column 0 of the preview as the import takes it: "Not Imported" becomes empty.
QStringList importMapping(const QStringList& columnZero);
}  // namespace ImportMapping
