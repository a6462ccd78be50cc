#pragma once
// Type codes of a table's columns, from their declared SQLite types.
//
// SQLite keeps a declared type only as text. It is mapped to the codes the
// windows name (FieldType): exact well-known names first, then SQLite's own
// affinity rules; a column declared without a type is 255.
//   INTEGER, INT, BIGINT, INT64 -> 19 "Int64"   SMALLINT -> 2   TINYINT -> 1
//   TEXT, VARCHAR(n), CLOB, NVARCHAR -> 5        CHAR(n), CHARACTER -> 4
//   FLOAT -> 6   REAL, DOUBLE -> 7   BOOLEAN -> 12   DATE -> 8   TIME -> 9
//   DATETIME, TIMESTAMP -> 10   CURRENCY, MONEY -> 11   DECIMAL, NUMERIC -> 13
//   BINARY, VARBINARY -> 14   BLOB -> 16
// Other declared types follow affinity: "...INT..." 19, "...CHAR/CLOB/TEXT..." 5,
// "...BLOB..." 16, "...REAL/FLOA/DOUB..." 7, anything else 255.
// The length is the size given in parentheses ("VARCHAR(25)" -> "25"), empty
// when none is declared: SQLite itself stores values of any length.

#include <QString>

namespace FieldTypes {
int codeForDeclaredType(const QString& declaredType);
QString lengthForDeclaredType(const QString& declaredType);
QString nameForCode(qint64 code);
}  // namespace FieldTypes
