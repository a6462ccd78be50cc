#include "db/ReadableColumns.h"

#include "db/RootsMagicDatabase.h"

#include <QRegularExpression>

using DatabaseMethods::quoteIdentifier;
using DatabaseMethods::ReadableColumn;

namespace {
struct NamedLink {
  const char* column;
  const char* kind;
};
// Columns that hold the key of a record elsewhere, in any table.
constexpr NamedLink kLinks[] = {
    {"PersonID", "person"},   {"ChildID", "person"},      {"FatherID", "person"}, {"MotherID", "person"},
    {"FamilyID", "family"},   {"EventID", "event"},       {"SourceID", "source"}, {"CitationID", "citation"},
    {"PlaceID", "place"},     {"SiteID", "place"},        {"MasterID", "place"},  {"EventType", "fact"},
    {"FactTypeID", "fact"},   {"MediaID", "media"},       {"RoleID", "role"},     {"TaskID", "task"},
    {"AddressID", "address"}, {"TemplateID", "template"}, {"TagID", "tag"}};

struct NamedCode {
  const char* column;
  const char* kind;
};
constexpr NamedCode kCodes[] = {{"Sex", "sex"},           {"Living", "yesno"},        {"IsPrivate", "yesno"},
                                {"Proof", "proof"},       {"ProofFather", "proof"},   {"ProofMother", "proof"},
                                {"NameType", "nametype"}, {"PlaceType", "placetype"}, {"OwnerType", "ownertype"}};

bool named(const QString& column, const char* name) {
  return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool matches(const QString& column, const char* pattern) {
  const QRegularExpression expression(QRegularExpression::anchoredPattern(QLatin1String(pattern)),
                                      QRegularExpression::CaseInsensitiveOption);
  return expression.match(column).hasMatch();
}

QString call(const char* function, const QString& column) {
  return QLatin1String(function) + QLatin1Char('(') + quoteIdentifier(column) + QLatin1Char(')');
}

QString callWithKind(const char* function, const char* kind, const QString& column) {
  return QLatin1String(function) + QStringLiteral("('") + QLatin1String(kind) + QStringLiteral("',") +
         quoteIdentifier(column) + QLatin1Char(')');
}

bool hasColumn(const std::vector<TableColumn>& columns, const char* name) {
  for (const TableColumn& c : columns)
    if (named(c.name, name)) return true;
  return false;
}

const char* codeName(CodeKind kind) {
  switch (kind) {
    case CodeKind::Sex: return "sex";
    case CodeKind::YesNo: return "yesno";
    case CodeKind::Proof: return "proof";
    case CodeKind::NameType: return "nametype";
    case CodeKind::PlaceType: return "placetype";
    case CodeKind::TaskStatus: return "taskstatus";
    case CodeKind::Color: return "color";
    case CodeKind::OwnerType: return "ownertype";
  }
  return "";
}

std::optional<ReadableColumn> readableColumn(const QString& table, const TableColumn& column,
                                             const std::vector<TableColumn>& columns) {
  const QString& name = column.name;
  const ReadableKind kind = readableKindOf(table, column, columns);
  switch (kind.kind) {
    case ReadableKind::Stored: return std::nullopt;
    // Dates sort by when they are, the way the program orders them.
    case ReadableKind::Date: return ReadableColumn{call("rm_date", name), call("rm_sortdate_of", name)};
    case ReadableKind::SortDate: return ReadableColumn{call("rm_sortdate", name), quoteIdentifier(name)};
    case ReadableKind::Time: return ReadableColumn{call("rm_moddate", name), quoteIdentifier(name)};
    case ReadableKind::Link: {
      if (kind.link == QLatin1String(kOwnerLink)) {
        const QString shown = QStringLiteral("rm_owner(") + quoteIdentifier(QStringLiteral("OwnerType")) +
                              QLatin1Char(',') + quoteIdentifier(name) + QLatin1Char(')');
        return ReadableColumn{shown, shown};
      }
      const QString shown = callWithKind("rm_link", kind.link.toLatin1().constData(), name);
      return ReadableColumn{shown, shown};
    }
    case ReadableKind::Code: {
      const QString shown = callWithKind("rm_code", codeName(kind.code), name);
      return ReadableColumn{shown, kind.code == CodeKind::Color ? quoteIdentifier(name) : shown};
    }
    case ReadableKind::Blob: {
      const QString shown = call("rm_text", name);
      return ReadableColumn{shown, shown};
    }
  }
  return std::nullopt;
}
}  // namespace

ReadableKind readableKindOf(const QString& table, const TableColumn& column, const std::vector<TableColumn>& columns) {
  const QString& name = column.name;
  // A record's own key is its number, not a link.
  if (column.primaryKey) return {};
  if (matches(name, "Date[1-3]?") && !column.declaredType.contains(QLatin1String("FLOAT"), Qt::CaseInsensitive))
    return {ReadableKind::Date, {}, {}};
  if (matches(name, "SortDate[1-3]?")) return {ReadableKind::SortDate, {}, {}};
  if (matches(name, "UTCModDate|EditDate|extDate|anDate|fsDate")) return {ReadableKind::Time, {}, {}};
  const QString link = linkKindOf(table, name, columns);
  if (!link.isEmpty()) return {ReadableKind::Link, link, {}};
  for (const NamedCode& code : kCodes)
    if (named(name, code.column)) return {ReadableKind::Code, {}, *codeKindNamed(QString::fromLatin1(code.kind))};
  if (named(name, "Status") && (named(table, "TaskTable") || named(table, "ResearchTable")))
    return {ReadableKind::Code, {}, CodeKind::TaskStatus};
  if (matches(name, "Color[1-9]?")) return {ReadableKind::Code, {}, CodeKind::Color};
  if (column.declaredType.compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0) return {ReadableKind::Blob, {}, {}};
  return {};
}

QString linkKindOf(const QString& table, const QString& column, const std::vector<TableColumn>& columns) {
  if (named(column, "OwnerID")) {
    if (hasColumn(columns, "OwnerType")) return QLatin1String(kOwnerLink);
    if (named(table, "NameTable")) return QStringLiteral("person");
  }
  for (const NamedLink& link : kLinks)
    if (named(column, link.column)) return QLatin1String(link.kind);
  return QString();
}

DatabaseMethods::ReadableColumns readableColumns(const QString& table, const std::vector<TableColumn>& columns) {
  DatabaseMethods::ReadableColumns readable;
  for (const TableColumn& column : columns) {
    if (const std::optional<ReadableColumn> found = readableColumn(table, column, columns))
      readable.insert(column.name, *found);
  }
  return readable;
}

QString readableRecordText(RootsMagicDatabase& db, const QString& table, const QString& keyColumn, qint64 key) {
  const QueryResult columns = db.recordColumns(table);
  if (!columns.ok) return {};
  QStringList fields;
  for (int row = 0; row < columns.rows.rowCount(); ++row) fields << columns.rows.text(row, 0);
  const QString sql = DatabaseMethods::rsSQL_GetCertainFields(table, fields, {}, readableColumnsOf(db, table)) +
                      QStringLiteral(" WHERE ") + quoteIdentifier(keyColumn) + QStringLiteral(" = ?1 LIMIT 1");
  const QueryResult record = db.select(sql, {key});
  if (!record.ok || record.rows.rowCount() == 0) return {};
  QStringList lines;
  for (int column = 0; column < fields.size(); ++column)
    lines << fields[column] + QStringLiteral(": ") + record.rows.text(0, column);
  return lines.join(QLatin1Char('\n'));
}

std::vector<TableColumn> tableColumnsOf(RootsMagicDatabase& db, const QString& table) {
  const QueryResult info =
      db.select(QStringLiteral("SELECT name, type, pk FROM pragma_table_xinfo(?1) WHERE hidden <> 1"), {table});
  std::vector<TableColumn> columns;
  if (!info.ok) return columns;
  for (const QStringList& row : info.rows.rows) columns.push_back({row[0], row[1], row[2].toInt() > 0});
  return columns;
}

DatabaseMethods::ReadableColumns readableColumnsOf(RootsMagicDatabase& db, const QString& table) {
  const std::vector<TableColumn> columns = tableColumnsOf(db, table);
  if (columns.empty()) return {};
  return readableColumns(table, columns);
}
