#pragma once
// The field mapping of the import: row k of the preview names the table
// column that receives field k of every record; an empty text or "Not
// Imported" (in any letter case) skips the field.
//
//   QStringList column0 = previewColumnZero(importFieldRows, preview.fieldCount);
//   ... the user reorders ...
//   importDelimitedFile(db, table, path, variant, importMapping(column0));
//
// The layout of a file against a table's columns is decided here alone, for
// the Import tab (its first mapping) and the batch import (its only one):
//
//   const FileLayout layout = fileLayout(fieldCount(firstRecord), columns.size());
//   QStringList mapping = importMapping(layoutRows(layout, tableRows));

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
// The row of the import field list for a column: its name, with "*pk" before
// it for a column of the primary key.
QString importFieldRow(const QString& column, bool primaryKey);
// A row of the import field list that names a primary-key column ("*pk"
// before the name).
bool isPrimaryKeyRow(const QString& text);
// Column 0 of the preview as the import takes it: "Not Imported" becomes
// empty, and so does a "*pk" row: no column has that name, and a key copied
// into the table it came from would clash with the record it came from, so
// the key column takes new values instead.
QStringList importMapping(const QStringList& columnZero);

// How the fields of a record line up with a table's columns, by their count.
enum class FileLayout {
  Unmatched,     // neither layout: fields go where the Import tab's user maps them; the batch refuses the file
  TableColumns,  // one field per column, in the table's order
  PriKeyFirst,   // the rowid ("PriKey"), then one field per column: the Export tab's defaults
};
FileLayout fileLayout(qsizetype fieldCount, qsizetype tableColumns);
// The import field list that maps a file of the layout: the table's rows
// (importFieldRow of each column, in order), after a "Not Imported" row for
// the PriKey field. An unmatched layout maps field k to row k.
QStringList layoutRows(FileLayout layout, const QStringList& tableRows);
}  // namespace ImportMapping
