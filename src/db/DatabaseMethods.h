#pragma once
// Builders of the SQL texts the windows share. Every table and column name is
// written as a quoted identifier, so a name read from a file is only ever a
// name. "PriKey" is how the windows show a table's rowid; it becomes rowid here.

#include <QString>
#include <QStringList>

namespace DatabaseMethods {
QString quoteIdentifier(const QString& name);
QString rsSQL_GetAllRecords(const QString& table);
QString rsSQL_GetOneRecord(const QString& table, const QString& rowid);
QString rsSQL_GetCertainFields(const QString& table, const QStringList& fields, const QStringList& sortFields);
QString rsSQL_DeleteAllRecords(const QString& table);
QString rsSQL_CountRecords(const QString& table);
}  // namespace DatabaseMethods
