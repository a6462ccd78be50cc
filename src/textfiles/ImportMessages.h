#pragma once
// The texts the import gives the user, each in one place. The preview and
// the import engine return them; the windows show them.

#include <QString>

namespace ImportMessages {
QString fileTooLarge();                 // a file over the size limit
QString emptyFile();                    // the single-file import and its preview
QString onlyRecords(int records);       // fewer records than the preview shows
QString tooManyFields();                // a record over the field limit
QString fieldCountVaries(int records);  // a previewed record unlike the first
QString lostLink();                     // the file to import is gone
QString emptyBatchFile(const QString& name);
QString noFieldNames();                 // the batch cannot read a table's columns
QString cannotOpen(const QString& reason);
QString notARegularFile();              // a pipe or a device: reading it might never end
QString cannotRead(const QString& reason);
}  // namespace ImportMessages
