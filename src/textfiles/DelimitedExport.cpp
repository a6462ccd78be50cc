#include "textfiles/DelimitedExport.h"

#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/ExportProgress.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Collects small writes into large ones: a value is usually a few bytes, and
// a million rows must not mean millions of device calls.
class BufferedWriter {
public:
  explicit BufferedWriter(QIODevice& device) : device(device), buffer(kSize) {}

  void write(const char* data, qsizetype size) {
    if (used + size > kSize) flush();
    if (size >= kSize) {
      ok = ok && device.write(data, size) == size;
      return;
    }
    std::memcpy(buffer.data() + used, data, size_t(size));
    used += size;
  }

  void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }

  void put(char c) {
    if (used == kSize) flush();
    buffer[size_t(used++)] = c;
  }

  bool flush() {
    if (used > 0) ok = ok && device.write(buffer.data(), used) == used;
    used = 0;
    return ok;
  }

private:
  static constexpr qsizetype kSize = 1 << 20;
  QIODevice& device;
  std::vector<char> buffer;
  qsizetype used = 0;
  bool ok = true;
};
}  // namespace

ExportOutcome exportDelimitedText(RootsMagicDatabase& db, const QString& table, const QStringList& chosenFields,
                                  const QStringList& sortFields, DelimitedVariant variant, const QString& exportRoot,
                                  const ProgressCallback& progress) {
  using namespace ExportFiles;
  const DelimitedVariantInfo info = variantInfo(variant);
  ExportOutcome outcome;
  const QString folderProblem = createExportFolder(exportRoot, info.folderName);
  if (!folderProblem.isEmpty()) {
    outcome.status = ExportStatus::FolderFailed;
    outcome.messages << folderProblem;
    return outcome;
  }
  outcome.fileName = exportFileName(GeneralMethods::rsAlphaDateTime(3), table);
  outcome.filePath = QDir(QDir(exportRoot).filePath(info.folderName)).filePath(outcome.fileName);

  // Written beside the target and renamed over it at the end, so a failure
  // part-way never leaves half a file where a good one was.
  QSaveFile file(outcome.filePath);
  if (!file.open(QIODevice::WriteOnly)) {
    outcome.status = ExportStatus::FileFailed;
    outcome.messages << cannotCreateFileMessage(outcome.filePath, file.errorString());
    return outcome;
  }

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
  BufferedWriter out(file);
  int size = 0;
  while (query.next()) {
    const char* value = query.textData(0, &size);
    out.write(value, size);
    for (int column = 1; column < columns; ++column) {
      out.put(kFieldDelimiter);
      value = query.textData(column, &size);
      out.write(value, size);
    }
    out.write(recordDelimiter);
    ++outcome.rows;
    if (ExportProgress::due(outcome.rows) && !reportProgress(progress, outcome.rows, total)) {
      file.cancelWriting();
      outcome.status = ExportStatus::Cancelled;
      outcome.messages << cancelledMessage(outcome.fileName);
      return outcome;
    }
  }
  if (query.failed()) {
    // The database stopped part-way: half a table is not an export.
    file.cancelWriting();
    outcome.status = ExportStatus::QueryFailed;
    outcome.messages << query.errorMessage() << invalidRecordSetMessage();
    return outcome;
  }
  reportProgress(progress, outcome.rows, total);
  // An uncommitted file is removed with the QSaveFile, leaving any older one.
  if (!out.flush() || !file.commit()) {
    outcome.status = ExportStatus::WriteFailed;
    outcome.messages << cannotWriteFileMessage(outcome.filePath, file.errorString());
    return outcome;
  }
  outcome.messages << exportCompleteMessage(outcome.fileName);
  return outcome;
}
