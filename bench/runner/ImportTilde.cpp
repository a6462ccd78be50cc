// import_tilde: a "Tab Tilde" file of at most 10,000,000 bytes (the largest
// file the import accepts), made from EventTable's own rows, imported into
// EventTable of a fresh copy of the tree with every field but the key
// mapped, so that every record gets a new row id; against the shell's
// .import of the same file into EventTable of another fresh copy.
//
// The file's key field holds the row's id plus 1,000,000: the shell cannot
// skip a field, and these keys are exactly the new row ids Tarnwick's
// import makes, so both sides end with the same rows.

#include "BenchFiles.h"
#include "Measure.h"
#include "Operations.h"
#include "format/EmptyValues.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/TreeChange.h"
#include "textfiles/DelimitedImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kTable = QStringLiteral("EventTable");
const QString kWork = QStringLiteral("import_tilde");
constexpr qint64 kKeyOffset = 1000000;

QString treeCopy(const BenchContext& context, const QString& side) {
  return BenchFiles::folder(context, kWork) + QLatin1Char('/') + side + QStringLiteral(".rmtree");
}

// Field 0, the key, is not imported; fields 1 to 16 go to the columns after the key.
QStringList mapping(RootsMagicDatabase& db) {
  return QStringList{QString()} + BenchFiles::everyField(db, kTable).mid(2);  // without "PriKey" and EventID
}

}  // namespace

// Made once beside the tree and kept.
QString importTildeFile(const BenchContext& context, QString& error) {
  const QString path = context.tree + QStringLiteral(".import-tab-tilde.txt");
  if (QFileInfo::exists(path)) return path;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, context.tree, context, error)) return {};
  Statement rows = db.prepare(QStringLiteral("SELECT rowid + %1, * FROM EventTable ORDER BY rowid").arg(kKeyOffset));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return {};
  }
  QByteArray text;
  QByteArray record;
  int size = 0;
  while (rows.next()) {
    record.clear();
    // The key column itself is left out: the file's key is the new row id.
    for (int column = 0; column < rows.columnCount(); ++column) {
      if (column == 1) continue;
      if (column > 0) record += '\t';
      const char* value = rows.textData(column, &size);
      record.append(value, size);
    }
    record += '~';
    if (text.size() + record.size() > 10'000'000) break;
    text += record;
  }
  if (rows.failed() || file.write(text) != text.size() || !file.commit()) {
    error = QStringLiteral("cannot make ") + path;
    return {};
  }
  return path;
}

qint64 recordsIn(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().count('~') : -1;
}

namespace {
// The import as the window makes it: with a history (an entry on disk
// before the commit) or without one.
TarnwickRun timedImport(const BenchContext& context, bool keepHistory) {
  TarnwickRun run;
  const QString file = importTildeFile(context, run.error);
  if (file.isEmpty()) return run;
  const QString copy = BenchFiles::freshTreeCopy(context, treeCopy(context, QStringLiteral("tarnwick")), run.error);
  if (copy.isEmpty()) return run;
  const QString historyFolder = BenchFiles::freshFolder(context, kWork + QStringLiteral("/History"));

  const Stopwatch clock;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, copy, context, run.error)) return run;
  std::unique_ptr<HistoryStore> history;
  if (keepHistory) history = std::make_unique<HistoryStore>(historyFolder, db);
  TreeChange change(ChangeTarget(db, history.get()), QStringLiteral("Import into ") + kTable,
                    TreeChange::Reach::WholeTable);
  const ImportOutcome done = importDelimitedFile(change, kTable, file, DelimitedVariant::TabTilde, mapping(db));
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();

  const qint64 records = recordsIn(file);
  const QueryResult last = db.select(QStringLiteral("SELECT max(rowid) FROM EventTable"));
  const qint64 lastRowid = last.ok ? last.rows.text(0, 0).toLongLong() : -1;
  run.ok = done.completed() && done.recordsInserted == records && done.recordsRefused == 0 &&
           lastRowid == kKeyOffset + records;
  if (!run.ok)
    run.error = QStringLiteral("%1 of %2 records inserted, %3 refused (%4), last row id %5")
                    .arg(done.recordsInserted)
                    .arg(records)
                    .arg(done.recordsRefused)
                    .arg(done.fatalError + done.firstRefusal)
                    .arg(lastRowid);
  run.info << QStringLiteral("records=%1").arg(records)
           << QStringLiteral("file_bytes=%1").arg(BenchFiles::fileSize(file));
  if (history) run.info << QStringLiteral("entry_bytes=%1").arg(BenchFiles::fileSize(history->file()));
  return run;
}
}  // namespace

TarnwickRun importTilde(const BenchContext& context) { return timedImport(context, false); }

TarnwickRun importTildeWithHistory(const BenchContext& context) { return timedImport(context, true); }

ShellCommand importTildeBaseline(const BenchContext& context) {
  ShellCommand command;
  const QString file = importTildeFile(context, command.error);
  if (file.isEmpty()) return command;
  const QString copy = BenchFiles::freshTreeCopy(context, treeCopy(context, QStringLiteral("shell")), command.error);
  if (copy.isEmpty()) return command;
  command.arguments = {"-bail",
                       copy.toStdString(),
                       ".load \"" + context.modulePath.toStdString() + "\" sqlite3_extension_init",
                       ".mode ascii",
                       ".separator \"\\t\" \"~\"",
                       ".import \"" + file.toStdString() + "\" EventTable"};
  return command;
}

// Both copies must hold the same new rows, read as text: the shell stores an
// empty field as an empty text where Tarnwick stores NULL in a number column,
// and both read back as "". Two differences are by design, as the genealogy
// program writes: UTCModDate is the time of the import where the shell keeps
// the file's, and a field left empty gets the program's value for an empty
// field ("." for a date) where the shell keeps the empty text.
QString importTildeCheck(const BenchContext& context) {
  RootsMagicDatabase tarnwick;
  RootsMagicDatabase shell;
  QString error;
  if (!BenchFiles::openTree(tarnwick, treeCopy(context, QStringLiteral("tarnwick")), context, error) ||
      !BenchFiles::openTree(shell, treeCopy(context, QStringLiteral("shell")), context, error))
    return error;
  const QString newRows =
      QStringLiteral("SELECT rowid, * FROM EventTable WHERE rowid > %1 ORDER BY rowid").arg(kKeyOffset);
  Statement mine = tarnwick.prepare(newRows);
  Statement theirs = shell.prepare(newRows);
  qint64 rows = 0;
  for (;;) {
    const bool more = mine.next();
    if (more != theirs.next()) return QStringLiteral("the tables differ in length after %1 new rows").arg(rows);
    if (!more) break;
    ++rows;
    for (int column = 0; column < mine.columnCount(); ++column)
      if (mine.text(column) != theirs.text(column) && mine.columnName(column) != QLatin1String("UTCModDate") &&
          !(theirs.text(column).isEmpty() &&
            mine.text(column) == EmptyValues::of(QStringLiteral("EventTable"), mine.columnName(column)).toString()))
        return QStringLiteral("row id %1 differs in column %2").arg(mine.text(0), mine.columnName(column));
  }
  if (mine.failed() || theirs.failed()) return mine.errorMessage() + theirs.errorMessage();
  return rows > 0 ? QString() : QStringLiteral("no new rows");
}
