#include "db/FieldType.h"

#include <QHash>
#include <QRegularExpression>

namespace FieldTypes {
namespace {
QString baseName(const QString& declaredType) {
  QString base = declaredType.trimmed().toUpper();
  const int paren = base.indexOf(QLatin1Char('('));
  if (paren >= 0) base = base.left(paren).trimmed();
  return base.simplified();
}
}  // namespace

int codeForDeclaredType(const QString& declaredType) {
  static const QHash<QString, int> exact = {
      {QStringLiteral("INTEGER"), 19},   {QStringLiteral("INT"), 19},       {QStringLiteral("BIGINT"), 19},
      {QStringLiteral("INT64"), 19},     {QStringLiteral("SMALLINT"), 2},   {QStringLiteral("TINYINT"), 1},
      {QStringLiteral("MEDIUMINT"), 3},  {QStringLiteral("TEXT"), 5},       {QStringLiteral("VARCHAR"), 5},
      {QStringLiteral("NVARCHAR"), 5},   {QStringLiteral("CLOB"), 5},       {QStringLiteral("CHAR"), 4},
      {QStringLiteral("CHARACTER"), 4},  {QStringLiteral("NCHAR"), 4},      {QStringLiteral("FLOAT"), 6},
      {QStringLiteral("REAL"), 7},       {QStringLiteral("DOUBLE"), 7},     {QStringLiteral("DOUBLE PRECISION"), 7},
      {QStringLiteral("BOOLEAN"), 12},   {QStringLiteral("BOOL"), 12},      {QStringLiteral("DATE"), 8},
      {QStringLiteral("TIME"), 9},       {QStringLiteral("DATETIME"), 10},  {QStringLiteral("TIMESTAMP"), 10},
      {QStringLiteral("CURRENCY"), 11},  {QStringLiteral("MONEY"), 11},     {QStringLiteral("DECIMAL"), 13},
      {QStringLiteral("NUMERIC"), 13},   {QStringLiteral("BINARY"), 14},    {QStringLiteral("VARBINARY"), 14},
      {QStringLiteral("BLOB"), 16},
  };
  const QString base = baseName(declaredType);
  if (base.isEmpty()) return 255;
  const auto found = exact.constFind(base);
  if (found != exact.constEnd()) return found.value();
  if (base.contains(QLatin1String("INT"))) return 19;
  if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("CLOB")) ||
      base.contains(QLatin1String("TEXT")))
    return 5;
  if (base.contains(QLatin1String("BLOB"))) return 16;
  if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA")) ||
      base.contains(QLatin1String("DOUB")))
    return 7;
  return 255;
}

QString lengthForDeclaredType(const QString& declaredType) {
  static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
  const QRegularExpressionMatch match = size.match(declaredType);
  return match.hasMatch() ? match.captured(1) : QString();
}

QString nameForCode(qint64 code) {
  static const char* const names[] = {"Null",       "Byte",      "SmallInt", "Integer",          "Char",
                                      "Text or VarChar", "Float", "Double",   "Date",             "Time",
                                      "TimeStamp",  "Currency",  "Boolean",  "Decimal",          "Binary",
                                      "Long Text (Blob)", "Long VarBinary (Blob)", "MacPICT", "String", "Int64"};
  if (code >= 0 && code <= 19) return QString::fromLatin1(names[code]);
  if (code == 255) return QStringLiteral("Unrecognized Data Type");
  return QStringLiteral("rsFieldType passed ? value");
}
}  // namespace FieldTypes
