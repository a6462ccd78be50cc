/*
 * Turns a readable text typed for a column back into the value to store, the reverse of the
 * readable SQL functions. The constructor works out each column's ReadableKind once, keyed by its
 * lowercase name, and fixes the date format from the tree's setting with the database's date style
 * over it. read() dispatches on the kind: dates, sort dates, codes and blobs are handled here, and
 * links are handed to the links resolver. Each result is Read, TextDate, Refused or NotTaken, with
 * a reason where the text cannot be stored. complete() offers candidates only for link columns.
 */
#include "db/ReadableValueReader.h"

#include "db/RootsMagicDatabase.h"
#include "db/Statement.h"
#include "format/DateReading.h"
#include "format/SortDate.h"

namespace {
DateFormat treeDateFormat(RootsMagicDatabase& db) {
  Statement found = db.prepare(QStringLiteral("SELECT DataRec FROM ConfigTable WHERE RecType = 1 LIMIT 1"));
  // Uses setting 0 when ConfigTable has no RecType 1 row, the same default the SQL functions use.
  const DateFormat tree = dateFormatFromSetting(found.next() ? dateFormatSettingOf(found.bytes(0)) : 0);
  return db.dateStyle().over(tree);
}

ValueReading read(QString stored) { return {ValueReading::Outcome::Read, std::move(stored), {}}; }
ValueReading refused(QString reason) { return {ValueReading::Outcome::Refused, {}, std::move(reason)}; }

// A whole number as SQLite would store it in the column.
std::optional<qint64> wholeNumber(QStringView text) {
  bool ok = false;
  // Trims first: " 42 " gives 42, while "4.2" and "" give nothing.
  const qint64 number = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

ValueReading readCode(CodeKind kind, QStringView text) {
  if (const std::optional<qint64> code = codeOfWord(kind, text.trimmed())) return read(QString::number(*code));
  // The refusal lists every word the kind takes, so the user sees what would be accepted.
  return refused(QStringLiteral("\"%1\" is none of the words this column takes (%2).")
                     .arg(text, codeWords(kind).join(QStringLiteral(", "))));
}

// The date a sort date shows ("1921" is the year, as shown), else the number
// the column stores.
ValueReading readSortDate(QStringView text, DateFormat format) {
  // "no date" is matched in any case; after it, date reading comes before numbers, and a whole
  // number is stored as it stands only when it does not read as a date.
  if (text.trimmed().compare(QLatin1String("no date"), Qt::CaseInsensitive) == 0)
    return read(QString::number(kNoSortDate));
  const DateReading date = readDate(text, format);
  if (!date.textDate) return read(QString::number(sortDateOf(QStringView(date.stored))));
  if (const std::optional<qint64> number = wholeNumber(text)) return read(QString::number(*number));
  return refused(QStringLiteral("\"%1\" is not a date.").arg(text));
}

ValueReading readBlob(QStringView text) {
  // The "(binary, N bytes)" text is a label shown for a non-text blob, so storing it would replace
  // the bytes with that label.
  if (text.startsWith(QLatin1String("(binary, ")) && text.endsWith(QLatin1String(" bytes)")))
    return refused(QStringLiteral("\"%1\" stands for bytes that are not text; they cannot be read back from it.")
                       .arg(text));
  return read(text.toString());
}
}  // namespace

ReadableValueReader::ReadableValueReader(RootsMagicDatabase& database, const QString& tableName)
    : db(database), table(tableName), format(treeDateFormat(database)), links(database) {
  const std::vector<TableColumn> columns = tableColumnsOf(db, table);
  // Keys are lowercase, so kindOf() ignores case; a column not found reads as Stored.
  for (const TableColumn& column : columns) kinds.insert(column.name.toLower(), readableKindOf(table, column, columns));
}

ReadableKind ReadableValueReader::kindOf(const QString& column) const { return kinds.value(column.toLower()); }

ValueReading ReadableValueReader::read(const QString& column, QStringView text, qint64 ownerType,
                                       QStringView rowDate) {
  return read(kindOf(column), text, ownerType, rowDate);
}

ValueReading ReadableValueReader::read(const ReadableKind& kind, QStringView text, qint64 ownerType,
                                       QStringView rowDate) {
  // Empty text is stored as an empty string, whatever the column's kind.
  if (text.isEmpty()) return ::read(QString());
  switch (kind.kind) {
    case ReadableKind::Stored: return ::read(text.toString());
    case ReadableKind::Date: {
      DateReading date = readDate(text, format);
      return {date.textDate ? ValueReading::Outcome::TextDate : ValueReading::Outcome::Read, std::move(date.stored), {}};
    }
    case ReadableKind::SortDate:
      // If the text is exactly what the row's Date would show, the sort date worked out from that
      // Date is stored, instead of one read back from the shorter text shown.
      if (!rowDate.isEmpty()) {
        const qint64 ofDate = sortDateOf(rowDate);
        if (displaySortDate(ofDate, format) == text.trimmed()) return ::read(QString::number(ofDate));
      }
      return readSortDate(text, format);
    case ReadableKind::Time:
      // Only numbers are taken: a whole number, a nonzero real such as "45000.5", or "0". Other
      // text, such as a shown time, is NotTaken rather than Refused.
      if (wholeNumber(text) || text.trimmed().toString().toDouble() != 0 || text.trimmed() == QLatin1String("0"))
        return ::read(text.toString());
      return {ValueReading::Outcome::NotTaken, {},
              QStringLiteral("A modification time is taken only as the number the table stores.")};
    case ReadableKind::Link: {
      const QString typed = text.toString();
      // An owner link is resolved by the kind that the row's OwnerType names.
      const LinkMatch match = kind.link == QLatin1String(kOwnerLink) ? links.resolveOwner(ownerType, typed)
                                                                      : links.resolve(kind.link, typed);
      if (match.outcome == LinkMatch::Outcome::Found) return ::read(QString::number(match.id));
      return refused(match.message);
    }
    case ReadableKind::Code: return readCode(kind.code, text);
    case ReadableKind::Blob: return readBlob(text);
  }
  // Reached only with a kind value outside the enum; the text is then stored as typed.
  return ::read(text.toString());
}

std::vector<LinkCandidate> ReadableValueReader::complete(const QString& column, const QString& prefix, int limit,
                                                        qint64 ownerType) {
  const ReadableKind kind = kindOf(column);
  if (kind.kind != ReadableKind::Link) return {};
  // No candidates for an OwnerType that names no kind.
  const QString linked = kind.link == QLatin1String(kOwnerLink) ? ownerKind(ownerType) : kind.link;
  if (linked.isEmpty()) return {};
  return links.complete(linked, prefix, limit);
}
