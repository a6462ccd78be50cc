/*
 * Imports a folder's text files into their paired tables inside one TreeChange. runBatchImport
 * resolves each pairing to a plain file directly inside the folder and begins the change. It then
 * imports the files in list order, turning each file's progress into progress over the bytes of
 * all files, and collects messages as files are passed over or the run ends. Whatever stop ends
 * the loop, the change is still committed, so the files imported before it are kept unless the
 * commit fails.
 */
#include "textfiles/BatchRun.h"

#include "db/IndexOrders.h"
#include "db/RootsMagicDatabase.h"
#include "history/TreeChange.h"
#include "textfiles/DelimitedImport.h"
#include "textfiles/ImportMessages.h"

#include <QDir>
#include <QFileInfo>

namespace {
struct PairedFile {
  QString table;
  QString name;
  QString path;
};

// The pairings whose file is in the folder, in list order.
std::vector<PairedFile> pairedFiles(const QString& folder, const std::vector<BatchPairingRow>& rows) {
  // Rows with no file name, or whose name batchFilePath rejects or finds no plain file for, are
  // dropped without a message.
  std::vector<PairedFile> files;
  for (const BatchPairingRow& row : rows) {
    if (row.fileName.isEmpty()) continue;
    const QString path = batchFilePath(folder, row.fileName);
    if (!path.isEmpty()) files.push_back({row.table, row.fileName, path});
  }
  return files;
}

// The denominator of the whole run's progress, in bytes.
qint64 totalSize(const std::vector<PairedFile>& files) {
  qint64 total = 0;
  for (const PairedFile& file : files) total += QFileInfo(file.path).size();
  return total;
}
}  // namespace

QStringList batchFolderItems(const QString& folder) {
  // The . and .. entries are left out; hidden and system items are listed, sorted by name without
  // regard to case.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name | QDir::IgnoreCase);
}

QString batchFilePath(const QString& folder, const QString& name) {
  // A name with either separator, or . or .., could point outside the folder, so it is turned away
  // before any path is built; ../other.txt gives an empty text.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
      name.contains(QLatin1Char('\\')))
    return {};
  const QFileInfo file(QDir(folder).filePath(name));
  // A folder, or a name with nothing behind it, also gives an empty text.
  return file.isFile() ? file.filePath() : QString();
}

BatchRunResult runBatchImport(TreeChange& batch, const QString& folder, const std::vector<BatchPairingRow>& rows,
                              const ProgressCallback& progress, bool readable) {
  RootsMagicDatabase& db = batch.db();
  BatchRunResult result;
  QStringList refusals;
  const std::vector<PairedFile> files = pairedFiles(folder, rows);
  // One change over every file: a program killed part-way leaves the tree as
  // before the batch or, once saved, as after it. Each file still goes in
  // whole or not at all inside it.
  if (!batch.begin()) {
    result.ending = BatchRunResult::Ending::Stopped;
    result.messages << QStringLiteral("The batch import could not start: ") + batch.error();
    return result;
  }
  const qint64 total = totalSize(files);
  qint64 before = 0;  // bytes of the files already imported

  for (const PairedFile& file : files) {
    // Maps one file's progress onto the whole run: with files of 100 and 300 bytes, being 50 bytes
    // into the second reports 150 of 400. The callback's own total is ignored.
    const ProgressCallback fileProgress = [&](qint64 done, qint64) {
      return reportProgress(progress, before + done, total);
    };
    // A table refused as a whole: its file is passed over, the others go in.
    const QString refusal = IndexOrders::changeRefusal(db, file.table);
    if (!refusal.isEmpty()) {
      result.messages << file.name + QStringLiteral(": ") + refusal;
      // The passed-over file's size is still added, so the progress of later files starts where it
      // would have.
      before += QFileInfo(file.path).size();
      continue;
    }
    const ImportOutcome done = importBatchFile(db, file.table, file.path, fileProgress,
                                               ImportLimits::kBlockSize, readable);
    before += QFileInfo(file.path).size();
    // Counted before the stop is looked at; a failed commit below sets the count back to zero.
    result.recordsInserted += done.recordsInserted;
    // Refused records are gathered only for files that completed, and they are held back to form
    // one message at the end.
    if (done.completed() && done.recordsRefused > 0)
      refusals << file.name + QStringLiteral(": ") +
                      ImportMessages::recordsRefused(done.recordsRefused, done.recordsRead, done.firstRefusal);

    using Stop = ImportOutcome::Stop;
    const Stop stop = done.stop;
    if (stop == Stop::None || stop == Stop::FileMissing) continue;  // gone since the list was made: passed over
    if (stop == Stop::NoColumns || stop == Stop::FileUnreadable || stop == Stop::FileRefused) {
      // A NoColumns message is shown as the import wrote it, without the file name in front.
      result.messages << (stop == Stop::NoColumns ? done.fatalError
                                                  : file.name + QStringLiteral(": ") + done.fatalError);
      continue;
    }
    // An empty file ends the run but leaves ending at Completed, so the window still says the
    // import is complete.
    if (stop == Stop::EmptyFile) {
      result.messages << done.fatalError;
      break;
    }
    // No message is added here; only the TooLarge ending tells of it.
    if (stop == Stop::FileTooLarge) {
      result.ending = BatchRunResult::Ending::TooLarge;
      break;
    }
    // Cancelled, or the database could not take the file: the later files
    // would meet the same database.
    result.ending = BatchRunResult::Ending::Stopped;
    result.messages << (stop == Stop::Cancelled ? ImportMessages::batchCancelled(file.name)
                                                : file.name + QStringLiteral(": ") + done.fatalError);
    break;
  }
  // The refusal lines come after every other message, joined into one.
  if (!refusals.isEmpty()) result.messages << refusals.join(QLatin1Char('\n'));
  // For 214 records from a folder named events this gives Batch Import from events: 214 records.
  batch.setWords(
      QStringLiteral("Batch Import from %1: %2 records").arg(QDir(folder).dirName()).arg(result.recordsInserted));
  // Commit runs after a stop too, so the files before the stop are saved. If it fails, nothing of
  // the run is kept and the count is cleared.
  if (!batch.commit()) {
    result.ending = BatchRunResult::Ending::Stopped;
    result.recordsInserted = 0;
    result.messages << QStringLiteral("The batch import could not be saved, so nothing of it was imported: ") +
                           batch.error();
  }
  return result;
}

BatchRunResult runBatchImport(RootsMagicDatabase& db, const QString& folder, const std::vector<BatchPairingRow>& rows,
                              const ProgressCallback& progress, bool readable) {
  // A ChangeTarget with the connection alone, so there is no safety copy and no history entry; the
  // run is still one begun and committed change.
  TreeChange batch(ChangeTarget(db), QStringLiteral("Batch Import"), TreeChange::Reach::WholeTable);
  return runBatchImport(batch, folder, rows, progress, readable);
}
