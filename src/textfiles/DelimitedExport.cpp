#include "textfiles/DelimitedExport.h"

#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/BufferedOutput.h"
#include "textfiles/ExportProgress.h"

#include <QSaveFile>
#include <algorithm>

ExportOutcome exportDelimitedText(RootsMagicDatabase& db, const QString& table, const QStringList& chosenFields,
                                  const QStringList& sortFields, DelimitedVariant variant, const QString& exportRoot,
                                  const ProgressCallback& progress) {
  using namespace ExportFiles;
  const DelimitedVariantInfo info = variantInfo(variant);
  ExportOutcome outcome;
  QSaveFile file;
  if (!startExportFile(outcome, file, exportRoot, info.folderName, GeneralMethods::rsAlphaDateTime(3), table))
    return outcome;

  Statement query = db.prepare(DatabaseMethods::rsSQL_GetCertainFields(table, chosenFields, sortFields));
  if (query.failed()) {
    // Nothing to write: the empty file is kept and the export still ends as complete.
    outcome.status = ExportStatus::QueryFailed;
    outcome.messages << query.errorMessage() << invalidRecordSetMessage();
    if (!file.commit()) {
      outcome.messages << cannotWriteFileMessage(outcome.filePath, file.errorString());
      return outcome;
    }
    outcome.messages << exportCompleteMessage(outcome.fileName);
    return outcome;
  }

  // With nothing chosen the query selects rowid,* and only the row id is written.
  const int columns = std::max(1, std::min(int(chosenFields.size()), query.columnCount()));
  const QByteArray& recordDelimiter = info.recordDelimiter;
  const qint64 total = progress ? ExportProgress::rowTotal(db, table) : 0;
  BufferedOutput out(file);
  int size = 0;
  while (query.next()) {
    const char* value = query.textData(0, &size);
    out.append(value, size);
    for (int column = 1; column < columns; ++column) {
      out.append(kFieldDelimiter);
      value = query.textData(column, &size);
      out.append(value, size);
    }
    out.append(recordDelimiter.constData(), recordDelimiter.size());
    ++outcome.rows;
    if (!ExportProgress::due(outcome.rows)) continue;
    if (out.failed()) break;
    if (!reportProgress(progress, outcome.rows, total)) return cancelExport(outcome, file);
  }
  // The database stopped part-way: half a table is not an export.
  if (query.failed()) return failExportQuery(outcome, file, query.errorMessage());
  reportProgress(progress, outcome.rows, total);
  // An uncommitted file is removed with the QSaveFile, leaving any older one.
  QString problem = out.flushBlock() ? QString() : out.failure();
  if (problem.isEmpty() && !file.commit()) problem = file.errorString();
  if (!problem.isEmpty()) {
    outcome.status = ExportStatus::WriteFailed;
    outcome.messages << cannotWriteFileMessage(outcome.filePath, problem);
    return outcome;
  }
  outcome.messages << exportCompleteMessage(outcome.fileName);
  return outcome;
}
