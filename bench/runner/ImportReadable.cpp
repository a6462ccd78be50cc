// import_readable: the records of import_tilde's file written as readable
// values (as `tarnwick export --readable` writes them: dates in words, owners,
// facts and places by name, codes by word) and imported with readable values
// read back into stored ones, into EventTable of a fresh copy of the tree;
// against import_tilde's own time.
//
// The file holds every column after the key, so each record gets a new row
// id; the check after the runs compares the new rows with the rows they were
// written from, column by column (all but the key and UTCModDate, which the
// readable file shows to the second and the import sets to its own time).

#include "BenchFiles.h"
#include "Measure.h"
#include "Operations.h"
#include "db/ReadableColumns.h"
#include "db/RootsMagicDatabase.h"
#include "format/EmptyValues.h"
#include "history/TreeChange.h"
#include "textfiles/DelimitedImport.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kTable = QStringLiteral("EventTable");
const QString kWork = QStringLiteral("import_readable");

QString treeCopy(const BenchContext& context) {
  return BenchFiles::folder(context, kWork) + QStringLiteral("/tarnwick.rmtree");
}

// Every column after the key, in the table's order.
QStringList columnsAfterKey(RootsMagicDatabase& db) { return BenchFiles::everyField(db, kTable).mid(2); }

// Made once beside the tree and kept: import_tilde's records, readable.
QString readableFile(const BenchContext& context, qint64 records, QString& error) {
  const QString path = context.tree + QStringLiteral(".import-readable-tilde.txt");
  if (QFileInfo::exists(path)) return path;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, context.tree, context, error)) return {};
  const DatabaseMethods::ReadableColumns readable = readableColumnsOf(db, kTable);
  QStringList shown;
  for (const QString& column : columnsAfterKey(db))
    shown << (readable.contains(column) ? readable.value(column).shown : DatabaseMethods::quoteIdentifier(column));
  Statement rows = db.prepare(
      QStringLiteral("SELECT %1 FROM EventTable ORDER BY rowid LIMIT %2").arg(shown.join(QLatin1Char(','))).arg(records));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return {};
  }
  QByteArray text;
  int size = 0;
  while (rows.next()) {
    for (int column = 0; column < rows.columnCount(); ++column) {
      if (column > 0) text += '\t';
      const char* value = rows.textData(column, &size);
      text.append(value, size);
    }
    text += '~';
  }
  if (rows.failed() || file.write(text) != text.size() || !file.commit()) {
    error = QStringLiteral("cannot make ") + path + QStringLiteral(": ") + rows.errorMessage();
    return {};
  }
  return path;
}
}  // namespace

TarnwickRun importReadable(const BenchContext& context) {
  TarnwickRun run;
  const QString tilde = importTildeFile(context, run.error);
  if (tilde.isEmpty()) return run;
  const qint64 records = recordsIn(tilde);
  const QString file = readableFile(context, records, run.error);
  if (file.isEmpty()) return run;
  const QString copy = BenchFiles::freshTreeCopy(context, treeCopy(context), run.error);
  if (copy.isEmpty()) return run;

  const Stopwatch clock;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, copy, context, run.error)) return run;
  TreeChange change(ChangeTarget(db), QStringLiteral("Import into ") + kTable, TreeChange::Reach::WholeTable);
  const ImportOutcome done = importDelimitedFile(change, kTable, file, DelimitedVariant::TabTilde, columnsAfterKey(db),
                                                 {}, ImportLimits::kBlockSize, true);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();

  run.ok = done.completed() && done.recordsInserted == records && done.recordsRefused == 0;
  if (!run.ok)
    run.error = QStringLiteral("%1 of %2 records inserted, %3 refused (%4)")
                    .arg(done.recordsInserted)
                    .arg(records)
                    .arg(done.recordsRefused)
                    .arg(done.fatalError + done.firstRefusal);
  run.info << QStringLiteral("records=%1").arg(records)
           << QStringLiteral("file_bytes=%1").arg(BenchFiles::fileSize(file))
           << QStringLiteral("tilde_file_bytes=%1").arg(BenchFiles::fileSize(tilde));
  return run;
}

namespace {
// As import_tilde's check: an empty field (which a NULL is written as) gets
// the program's value for an empty field, and an undated row's sort date,
// which the generated tree leaves 0, the one its empty date gives.
bool sameValue(const Statement& mine, const Statement& source, int column) {
  if (mine.text(column) == source.text(column) && mine.isNull(column) == source.isNull(column)) return true;
  const QString name = mine.columnName(column);
  if (source.text(column).isEmpty())
    return mine.text(column).isEmpty() || mine.text(column) == EmptyValues::of(kTable, name).toString();
  return name == QLatin1String("SortDate") && source.text(mine.columnCount() - 1).isEmpty();
}
}  // namespace

// The new rows hold the stored values of the rows the file was written from.
QString importReadableCheck(const BenchContext& context) {
  RootsMagicDatabase db;
  QString error;
  if (!BenchFiles::openTree(db, treeCopy(context), context, error)) return error;
  QStringList columns;
  for (const QString& column : columnsAfterKey(db))
    if (column != QLatin1String("UTCModDate")) columns << DatabaseMethods::quoteIdentifier(column);
  // The source's own date last, for its sort date.
  const QString list = columns.join(QLatin1Char(',')) + QStringLiteral(",\"Date\"");
  const QueryResult first = db.select(QStringLiteral("SELECT count(*) FROM EventTable WHERE rowid > 1000000"));
  const qint64 added = first.ok ? first.rows.text(0, 0).toLongLong() : 0;
  if (added == 0) return QStringLiteral("no new rows");
  Statement mine = db.prepare(
      QStringLiteral("SELECT %1 FROM EventTable WHERE rowid > 1000000 ORDER BY rowid").arg(list));
  Statement source = db.prepare(QStringLiteral("SELECT %1 FROM EventTable ORDER BY rowid LIMIT %2").arg(list).arg(added));
  qint64 rows = 0;
  while (mine.next()) {
    if (!source.next()) return QStringLiteral("more new rows than rows written");
    ++rows;
    for (int column = 0; column < mine.columnCount() - 1; ++column)
      if (!sameValue(mine, source, column))
        return QStringLiteral("new row %1 differs in column %2: %3 for %4")
            .arg(rows)
            .arg(mine.columnName(column), mine.text(column), source.text(column));
  }
  if (mine.failed() || source.failed()) return mine.errorMessage() + source.errorMessage();
  return QString();
}
