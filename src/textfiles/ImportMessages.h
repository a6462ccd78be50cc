#pragma once
// The texts the import gives the user, each in one place. The preview and
// the import engine return them; the windows show them.

#include "textfiles/ImportValueCheck.h"

#include <QString>

namespace ImportMessages {
QString fileTooLarge();                 // a file over the size limit
QString emptyFile();                    // the single-file import and its preview
QString onlyRecords(int records);       // fewer records than the preview shows
QString tooManyFields();                // a record over the field limit
QString fieldCountVaries(int records);  // a previewed record unlike the first
QString lostLink();                     // the file to import is gone
QString emptyBatchFile(const QString& name);
QString noFieldNames();  // the batch cannot read a table's columns
QString cannotOpen(const QString& reason);
QString notARegularFile();  // a pipe or a device: reading it might never end
QString cannotRead(const QString& reason);
// A record whose bytes are not UTF-8 (a file from an older Windows program is
// often Windows-1252): refused rather than read with replacement characters.
QString notUtf8(qint64 record);
QString importationComplete();  // the end of a batch
// The end of a single-file import: how many records became rows, and how
// many the database refused (with its own message for the first).
QString importFinished(qint64 inserted, qint64 refused, const QString& firstRefusal);
// The preview of a file shaped like an export with PriKey first.
QString priKeyFieldNotImported(const QString& table);
QString importCancelled();  // the single-file import, undone whole
// How many of the records read the database refused, with its own message
// for the first: a completed import with refusals is not a plain success.
QString recordsRefused(qint64 refused, qint64 read, const QString& firstRefusal);
// The batch stopped by the user while importing the file called name.
QString batchCancelled(const QString& name);
// A file refused whole, nothing of it imported: a field of record `record`
// (counted from 1) that its column cannot hold...
QString valueRefused(qint64 record, const ValueRefusal& refusal);
// A readable value of the record that cannot be read back (an unknown or
// ambiguous name, a word no code has): why, and that nothing was imported.
QString readableRefused(qint64 record, qsizetype field, const QString& column, const QString& reason);
// ...the first record, whose field count fits no layout of the table (the
// batch import)...
QString fitsNoLayout(const QString& table, qsizetype fields, qsizetype columns);
// ...or a record whose field count differs from the first record's, in a
// file laid out by the table's columns.
QString fieldCountChanged(qint64 record, qsizetype fields, qsizetype firstFields);
}  // namespace ImportMessages
