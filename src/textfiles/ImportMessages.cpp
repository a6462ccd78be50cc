#include "textfiles/ImportMessages.h"

#include "textfiles/ImportLimits.h"

namespace ImportMessages {
QString fileTooLarge() {
  return QStringLiteral("Cannot handle large databases. You will have to do more elaborate coding for that.");
}

QString emptyFile() { return QStringLiteral("There are no records in this file. It is an empty file."); }

QString onlyRecords(int records) {
  return QStringLiteral("Only ") + QString::number(records) + QStringLiteral(" record(s) in this file.");
}

QString tooManyFields() {
  return QStringLiteral("More fields than ") + QString::number(ImportLimits::kMostFields) +
         QStringLiteral(
             " is not allowed. That is a lot of fields. I wonder if your record delimiter is correct for "
             "the file you are importing.");
}

QString fieldCountVaries(int records) {
  return QStringLiteral("File being imported is not clean in that the number of fields varies in the first ") +
         QString::number(records) + QStringLiteral(" records");
}

QString notUtf8(qint64 record) {
  return QStringLiteral("Record ") + QString::number(record) +
         QStringLiteral(
             " of this file is not UTF-8 text, so the file is not read: its accented letters would be "
             "lost. Files from older Windows programs are often in Windows-1252; save the file as UTF-8 "
             "(for example with a text editor) and try again.");
}

QString lostLink() { return QStringLiteral("Lost link to the file to be imported"); }

QString emptyBatchFile(const QString& name) {
  return QStringLiteral("There are no records in ") + name + QStringLiteral(". It is an empty file.");
}

QString noFieldNames() { return QStringLiteral("pbImport@Action: Cannot figure out field names"); }

QString cannotOpen(const QString& reason) { return QStringLiteral("The file cannot be opened: ") + reason; }

QString notARegularFile() { return cannotOpen(QStringLiteral("Not a regular file")); }

QString cannotRead(const QString& reason) { return QStringLiteral("The file cannot be read: ") + reason; }

QString importationComplete() { return QStringLiteral("Importation complete"); }

QString importFinished(qint64 inserted, qint64 refused, const QString& firstRefusal) {
  const QString rows = inserted == 1 ? QStringLiteral("1 record was imported")
                                     : QStringLiteral("%1 records were imported").arg(inserted);
  if (refused == 0) return QStringLiteral("Importation complete: %1.").arg(rows);
  const QString refusals =
      refused == 1 ? QStringLiteral("1 record was refused") : QStringLiteral("%1 records were refused").arg(refused);
  return QStringLiteral("%1; %2 by the database. The first refusal: %3").arg(rows, refusals, firstRefusal);
}

QString priKeyFieldNotImported(const QString& table) {
  return QStringLiteral(
             "The file has one field more than %1 has columns, as an export with PriKey has: its first field "
             "(PriKey) is not imported, and the key column (*pk) takes new values, so the records are added beside "
             "those already there. To import a field anyway, drag its column's row of the import field list to "
             "its place before Do Import.")
      .arg(table);
}

QString importCancelled() { return QStringLiteral("The import was cancelled; nothing was imported."); }

QString recordsRefused(qint64 refused, qint64 read, const QString& firstRefusal) {
  return QString::number(refused) + QStringLiteral(" of ") + QString::number(read) +
         (read == 1 ? QStringLiteral(" record ") : QStringLiteral(" records ")) +
         (refused == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
         QStringLiteral(" refused by the database. The first refusal: ") + firstRefusal;
}

QString batchCancelled(const QString& name) {
  return QStringLiteral("The batch import was cancelled at ") + name +
         QStringLiteral(": nothing of that file was imported. The files before it stay imported.");
}

namespace {
const QString kNothingImported = QStringLiteral(" Nothing was imported.");

// A field as the message quotes it: long ones cut.
QString quoted(const QString& value) {
  constexpr qsizetype kLongest = 40;
  const QString shown = value.size() > kLongest ? value.first(kLongest) + QChar(0x2026) : value;
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString whatTheColumnHolds(ColumnRule rule) {
  switch (rule) {
    case ColumnRule::WholeNumber:
    case ColumnRule::SortDate:
      return QStringLiteral("a whole number");
    case ColumnRule::Number:
      return QStringLiteral("a number");
    case ColumnRule::DateText:
      return QStringLiteral("a date as the program stores it (such as \"D.+19210113..+00000000..\")");
    case ColumnRule::None:
      break;
  }
  return QString();
}
}  // namespace

QString valueRefused(qint64 record, const ValueRefusal& refusal) {
  QString text = QStringLiteral("Record %1, field %2 (%3) holds %4, which is not %5.")
                     .arg(record)
                     .arg(refusal.field + 1)
                     .arg(refusal.column, quoted(refusal.value), whatTheColumnHolds(refusal.rule));
  if (refusal.readableValues)
    text += QStringLiteral(
        " The file looks like a file of readable values (names for links, words for codes and dates): choose "
        "\"Readable values\" to import it as such.");
  return text + kNothingImported;
}

QString readableRefused(qint64 record, qsizetype field, const QString& column, const QString& reason) {
  return QStringLiteral("Record %1, field %2 (%3) cannot be read: %4").arg(record).arg(field + 1).arg(column, reason) +
         kNothingImported;
}

QString fitsNoLayout(const QString& table, qsizetype fields, qsizetype columns) {
  return QStringLiteral(
             "Record 1 has %1 fields, but a file for %2 has %3, one for each column, or %4 with PriKey first, as the "
             "Export tab writes it.")
             .arg(fields)
             .arg(table)
             .arg(columns)
             .arg(columns + 1) +
         kNothingImported;
}

QString fieldCountChanged(qint64 record, qsizetype fields, qsizetype firstFields) {
  return QStringLiteral("Record %1 has %2 fields where record 1 has %3: its fields would go into the wrong columns.")
             .arg(record)
             .arg(fields)
             .arg(firstFields) +
         kNothingImported;
}
}  // namespace ImportMessages
