#include "textfiles/DelimitedImport.h"

#include "db/DerivedValues.h"
#include "db/ReadableValueReader.h"
#include "db/RootsMagicDatabase.h"
#include "history/TreeChange.h"
#include "textfiles/DelimitedRecordReader.h"
#include "textfiles/FieldSplitter.h"
#include "textfiles/ImportMapping.h"
#include "textfiles/ImportMessages.h"
#include "textfiles/ImportValueCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr qint64 kRecordsPerProgressReport = 256;

struct MappedField {
  qsizetype field;
  QString column;
  bool emptyIsNull;
};

// SQLite's own affinity rules for a declared column type.
bool hasNumericAffinity(const QString& declaredType) {
  const QString type = declaredType.toUpper();
  if (type.contains(QLatin1String("INT"))) return true;
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
      type.contains(QLatin1String("TEXT")))
    return false;
  if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty()) return false;
  return true;  // REAL or NUMERIC
}

// The table's columns as the import needs them, read once.
struct TableShape {
  QStringList rows;                  // the import field list's row of each column, in order
  QHash<QString, bool> emptyAsNull;  // which columns store an empty field as NULL, by lower-case name
};

TableShape tableShape(RootsMagicDatabase& db, const QString& table) {
  TableShape shape;
  const QueryResult info = db.select(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"), {table});
  for (const QStringList& row : info.rows.rows) {
    shape.rows << ImportMapping::importFieldRow(row[0], row[2].toInt() > 0);
    shape.emptyAsNull.insert(row[0].toLower(), hasNumericAffinity(row[1]));
  }
  return shape;
}

std::vector<MappedField> mappedFields(const TableShape& shape, const QStringList& mapping, qsizetype fieldCount) {
  std::vector<MappedField> fields;
  const qsizetype mappedCount = qMin(fieldCount, mapping.size());
  for (qsizetype k = 0; k < mappedCount; ++k) {
    const QString& column = mapping[k];
    if (column.isEmpty() || ImportMapping::isNotImported(column)) continue;
    fields.push_back({k, column, shape.emptyAsNull.value(column.toLower(), false)});
  }
  return fields;
}

ImportValueCheck valueCheck(const QString& table, const std::vector<MappedField>& fields) {
  std::vector<ImportValueCheck::MappedColumn> columns;
  for (const MappedField& field : fields) columns.push_back({field.field, field.column});
  return ImportValueCheck(table, columns);
}

ImportOutcome stopped(ImportOutcome::Stop stop, const QString& message) {
  ImportOutcome outcome;
  outcome.stop = stop;
  outcome.fatalError = message;
  return outcome;
}

// A record the database refuses undoes its own changes: under SQLite's
// default ABORT resolution a failing INSERT backs out what it did and the
// transaction goes on. A FAIL conflict clause, a trigger (which may raise
// FAIL or change other tables) or a virtual table may leave part of a
// refused record behind; only such tables get a savepoint around each record,
// which otherwise costs a fifth of the import's time.
bool recordsNeedSavepoints(RootsMagicDatabase& db, const QString& table) {
  const QueryResult found = db.select(
      QStringLiteral("SELECT count(*) FROM (SELECT type, tbl_name, sql FROM sqlite_master UNION ALL "
                     "SELECT type, tbl_name, sql FROM sqlite_temp_master) WHERE tbl_name = ?1 COLLATE NOCASE "
                     "AND (type = 'trigger' OR "
                     "(type = 'table' AND (sql LIKE '%FAIL%' OR sql LIKE 'CREATE VIRTUAL%')))"),
      {table});
  return !found.ok || found.rows.rowCount() != 1 || found.rows.text(0, 0) != QLatin1String("0");
}

// Savepoint statements around each record, prepared once.
struct RecordSavepoint {
  explicit RecordSavepoint(RootsMagicDatabase& db)
      : begin(db.prepare(QStringLiteral("SAVEPOINT import_record"))),
        release(db.prepare(QStringLiteral("RELEASE import_record"))),
        undo(db.prepare(QStringLiteral("ROLLBACK TO import_record"))) {}
  bool ready() const { return !begin.failed() && !release.failed() && !undo.failed(); }
  Statement begin;
  Statement release;
  Statement undo;
};

// One file into one table. With a change, the import is that change of the
// tree; without, a transaction of its own (a savepoint inside a batch's).
class ImportRun {
public:
  ImportRun(RootsMagicDatabase& database, TreeChange* treeChange, const QString& tableName,
            const ProgressCallback& report, bool readable)
      : db(database), change(treeChange), table(tableName), progress(report), readable(readable) {}

  // Without a mapping the fields go by the file's layout (the batch import).
  ImportOutcome run(QFile& file, DelimitedVariant variant, const std::optional<QStringList>& mapping,
                    qsizetype blockSize);

private:
  bool takes(const QByteArray& record);
  void prepareReading();
  bool readsBack();
  bool insert();
  ImportOutcome undone(ImportOutcome::Stop stop, const QString& message);

  RootsMagicDatabase& db;
  TreeChange* change;
  const QString table;
  const ProgressCallback& progress;
  const bool readable;
  ImportOutcome outcome;
  // A file of readable values: the fields read back, by their place in fields.
  struct ReadField {
    size_t mapped;  // in fields
    ReadableKind kind;
  };
  std::optional<ReadableValueReader> reader;
  std::vector<ReadField> readFields;  // OwnerType and dates first, for the OwnerID and sort dates beside them
  std::optional<size_t> ownerTypeField;
  std::vector<QByteArray> readValues;  // by field in the record, what pieces then point at
  QHash<QString, QString> rowDates;    // the record's stored dates, by lower-case column name
  std::vector<MappedField> fields;
  qsizetype fieldsToCut = 0;
  qsizetype layoutFields = -1;  // every record's field count in a file laid out by the table's columns
  std::optional<ImportValueCheck> checks;
  std::optional<InsertPlan> plan;
  std::optional<Statement> insertRow;
  std::optional<RecordSavepoint> savepoint;
  std::vector<QByteArrayView> pieces;
  SqlValues values;
  // The rows written, when rows of other tables follow them (DerivedValues::followWrites).
  bool keepRowids = false;
  std::vector<qint64> written;
};

ImportOutcome ImportRun::run(QFile& file, DelimitedVariant variant, const std::optional<QStringList>& mapping,
                             qsizetype blockSize) {
  const qint64 total = file.size();
  DelimitedRecordReader reader(file, variant, blockSize);
  QByteArray record;
  if (!reader.next(record)) {
    if (reader.failed())
      return stopped(ImportOutcome::Stop::FileUnreadable, ImportMessages::cannotRead(reader.errorString()));
    return stopped(ImportOutcome::Stop::EmptyFile, ImportMessages::emptyFile());
  }

  // The first record decides the layout; a file laid out by the table's
  // columns keeps it in every record.
  const TableShape shape = tableShape(db, table);
  const qsizetype firstFields = fieldCount(record);
  const ImportMapping::FileLayout layout = ImportMapping::fileLayout(firstFields, shape.rows.size());
  if (layout != ImportMapping::FileLayout::Unmatched) layoutFields = firstFields;
  if (!mapping && layout == ImportMapping::FileLayout::Unmatched)
    return stopped(ImportOutcome::Stop::FileRefused,
                   ImportMessages::fitsNoLayout(table, firstFields, shape.rows.size()));
  fields = mappedFields(
      shape, mapping ? *mapping : ImportMapping::importMapping(ImportMapping::layoutRows(layout, shape.rows)),
      firstFields);
  if (!fields.empty()) fieldsToCut = fields.back().field + 1;
  checks.emplace(valueCheck(table, fields));
  if (readable) prepareReading();

  std::optional<TransactionGuard> transaction;
  if (change) {
    if (!change->begin())
      return stopped(ImportOutcome::Stop::DatabaseError,
                     QStringLiteral("The import could not start: ") + change->error());
  } else {
    transaction.emplace(db);
    if (!transaction->begun())
      return stopped(ImportOutcome::Stop::DatabaseError,
                     QStringLiteral("The import could not start: ") + db.errorMessage());
  }
  if (!fields.empty()) {
    QStringList columns;
    for (const MappedField& field : fields) columns << field.column;
    // Every row also gets what the genealogy program writes besides the
    // file's fields: values for the columns left empty, derived values, the
    // time of the import.
    plan.emplace(db, table, columns);
    keepRowids = DerivedValues::changesOtherRows(table);
    insertRow.emplace(db.prepareInsert(table, plan->columns()));
    if (recordsNeedSavepoints(db, table)) savepoint.emplace(db);
    if (savepoint && !savepoint->ready())
      return undone(ImportOutcome::Stop::DatabaseError,
                    QStringLiteral("The import could not start: ") + savepoint->begin.errorMessage());
  }

  do {
    ++outcome.recordsRead;
    if (!QByteArrayView(record).isValidUtf8())
      return undone(ImportOutcome::Stop::FileUnreadable,
                    ImportMessages::notUtf8(outcome.recordsRead) + QStringLiteral(" Nothing was imported."));
    if (!takes(record) || !insert()) return outcome;
    if (outcome.recordsRead % kRecordsPerProgressReport == 0 &&
        !reportProgress(progress, reader.bytesConsumed(), total))
      return undone(ImportOutcome::Stop::Cancelled, QString());
  } while (reader.next(record));

  if (reader.failed())
    return undone(ImportOutcome::Stop::FileUnreadable, ImportMessages::cannotRead(reader.errorString()));
  if (!reportProgress(progress, total, total)) return undone(ImportOutcome::Stop::Cancelled, QString());
  if (!DerivedValues::followWrites(db, table, written))
    return undone(ImportOutcome::Stop::DatabaseError,
                  QStringLiteral("The import stopped and was undone: ") + db.errorMessage());
  if (change) {
    change->setWords(QStringLiteral("Import of %1 into %2: %3 records")
                         .arg(QFileInfo(file.fileName()).fileName(), table)
                         .arg(outcome.recordsInserted));
    if (!change->commit())
      return undone(ImportOutcome::Stop::DatabaseError,
                    QStringLiteral("The import could not be saved, so nothing was imported: ") + change->error());
  } else if (!transaction->commit()) {
    return undone(ImportOutcome::Stop::DatabaseError,
                  QStringLiteral("The import could not be saved, so nothing was imported: ") + db.errorMessage());
  }
  return outcome;
}

// Whether the record fits the file's layout and its columns hold its values;
// when not, the whole import is undone and says why.
bool ImportRun::takes(const QByteArray& record) {
  if (layoutFields >= 0) {
    const qsizetype count = fieldCount(record);
    if (count != layoutFields) {
      outcome = undone(ImportOutcome::Stop::FileRefused,
                       ImportMessages::fieldCountChanged(outcome.recordsRead, count, layoutFields));
      return false;
    }
  }
  if (fields.empty()) return true;
  splitFields(record, fieldsToCut, pieces);
  if (reader && !readsBack()) return false;
  if (!checks->checksAnything()) return true;
  if (const std::optional<ValueRefusal> refused = checks->firstRefused(pieces)) {
    outcome = undone(ImportOutcome::Stop::FileRefused, ImportMessages::valueRefused(outcome.recordsRead, *refused));
    return false;
  }
  return true;
}

void ImportRun::prepareReading() {
  reader.emplace(db, table);
  reader->keepNamesThroughOwnWrites();
  for (size_t k = 0; k < fields.size(); ++k) {
    const ReadableKind kind = reader->kindOf(fields[k].column);
    if (kind.kind == ReadableKind::Stored) continue;
    if (fields[k].column.compare(QLatin1String("OwnerType"), Qt::CaseInsensitive) == 0) ownerTypeField = k;
    readFields.push_back({k, kind});
  }
  const auto rank = [this](const ReadField& read) {
    if (ownerTypeField && read.mapped == *ownerTypeField) return 0;
    return read.kind.kind == ReadableKind::Date ? 1 : 2;
  };
  std::stable_sort(readFields.begin(), readFields.end(),
                   [&rank](const ReadField& a, const ReadField& b) { return rank(a) < rank(b); });
  readValues.resize(size_t(fieldsToCut));
}

// "SortDate2" goes with "Date2": the date column of a sort date column.
QString dateColumnOf(const QString& sortDateColumn) { return sortDateColumn.mid(4).toLower(); }

// The readable fields of the record cut into pieces become their stored
// values; false (the import undone, saying why) when one cannot be read.
bool ImportRun::readsBack() {
  qint64 ownerType = 0;
  rowDates.clear();
  for (const ReadField& read : readFields) {
    const MappedField& field = fields[read.mapped];
    QByteArrayView& piece = pieces[size_t(field.field)];
    if (piece.isEmpty()) continue;
    const QString rowDate =
        read.kind.kind == ReadableKind::SortDate ? rowDates.value(dateColumnOf(field.column)) : QString();
    const ValueReading reading = reader->read(read.kind, fieldText(piece), ownerType, rowDate);
    if (reading.outcome == ValueReading::Outcome::Refused) {
      outcome = undone(ImportOutcome::Stop::FileRefused,
                       ImportMessages::readableRefused(outcome.recordsRead, field.field, field.column, reading.reason));
      return false;
    }
    QByteArray& value = readValues[size_t(field.field)];
    value = reading.stored.toUtf8();  // a time not taken: empty, the column's own value
    piece = QByteArrayView(value);
    if (ownerTypeField && read.mapped == *ownerTypeField) ownerType = reading.stored.toLongLong();
    if (read.kind.kind == ReadableKind::Date) rowDates.insert(field.column.toLower(), reading.stored);
  }
  return true;
}

// The record that takes() cut into pieces becomes a row.
bool ImportRun::insert() {
  if (fields.empty()) return true;  // nothing to insert for this record
  values.clear();
  for (const MappedField& field : fields) {
    const QByteArrayView piece = pieces[size_t(field.field)];
    if (piece.isEmpty() && field.emptyIsNull)
      values.emplace_back();
    else
      values.emplace_back(fieldText(piece));
  }
  plan->complete(values);
  if (savepoint && !savepoint->begin.execute({})) {
    outcome = undone(ImportOutcome::Stop::DatabaseError,
                     QStringLiteral("The import stopped and was undone: ") + savepoint->begin.errorMessage());
    return false;
  }
  if (insertRow->execute(values)) {
    ++outcome.recordsInserted;
    if (keepRowids) written.push_back(db.lastRowID());
    if (savepoint) savepoint->release.execute({});
    return true;
  }
  ++outcome.recordsRefused;
  if (outcome.firstRefusal.isEmpty()) outcome.firstRefusal = insertRow->errorMessage();
  // Some failures (a full disk, a ROLLBACK conflict clause) end the whole
  // transaction; what was imported before is gone, so the import stops.
  if (!db.inTransaction()) {
    outcome = undone(ImportOutcome::Stop::DatabaseError,
                     QStringLiteral("The import stopped and was undone: ") + insertRow->errorMessage());
    return false;
  }
  if (savepoint) {
    savepoint->undo.execute({});
    savepoint->release.execute({});
  }
  return true;
}

ImportOutcome ImportRun::undone(ImportOutcome::Stop stop, const QString& message) {
  ImportOutcome result = outcome;
  result.stop = stop;
  result.cancelled = stop == ImportOutcome::Stop::Cancelled;
  result.fatalError = message;
  result.recordsInserted = 0;  // the change or the transaction guard rolls everything back
  if (change) change->rollback();
  return result;
}

ImportOutcome importOpenFile(RootsMagicDatabase& db, TreeChange* change, const QString& table, const QString& path,
                             DelimitedVariant variant, const std::optional<QStringList>& mapping,
                             const ProgressCallback& progress, qsizetype blockSize, const QString& emptyFileMessage,
                             bool readable) {
  if (!QFileInfo(path).isFile())  // opening a pipe would wait for a writer
    return stopped(ImportOutcome::Stop::FileUnreadable, ImportMessages::notARegularFile());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return stopped(ImportOutcome::Stop::FileUnreadable, ImportMessages::cannotOpen(file.errorString()));
  if (file.atEnd()) return stopped(ImportOutcome::Stop::EmptyFile, emptyFileMessage);
  ImportOutcome outcome = ImportRun(db, change, table, progress, readable).run(file, variant, mapping, blockSize);
  if (outcome.stop == ImportOutcome::Stop::EmptyFile) outcome.fatalError = emptyFileMessage;
  return outcome;
}

bool fileExists(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.exists() && !info.isDir();
}
}  // namespace

ImportOutcome importDelimitedFile(TreeChange& change, const QString& table, const QString& path,
                                  DelimitedVariant variant, const QStringList& mapping,
                                  const ProgressCallback& progress, qsizetype blockSize, bool readable) {
  RootsMagicDatabase& db = change.db();
  if (!fileExists(path)) return stopped(ImportOutcome::Stop::FileMissing, ImportMessages::lostLink());
  if (!db.isConnected()) return stopped(ImportOutcome::Stop::DatabaseError, QStringLiteral("No database is open."));
  return importOpenFile(db, &change, table, path, variant, mapping, progress, blockSize, ImportMessages::emptyFile(),
                        readable);
}

ImportOutcome importDelimitedFile(RootsMagicDatabase& db, const QString& table, const QString& path,
                                  DelimitedVariant variant, const QStringList& mapping,
                                  const ProgressCallback& progress, qsizetype blockSize, bool readable) {
  TreeChange change(ChangeTarget(db), QStringLiteral("Import into ") + table, TreeChange::Reach::WholeTable);
  return importDelimitedFile(change, table, path, variant, mapping, progress, blockSize, readable);
}

ImportOutcome importBatchFile(RootsMagicDatabase& db, const QString& table, const QString& path,
                              const ProgressCallback& progress, qsizetype blockSize, bool readable) {
  if (!fileExists(path)) return stopped(ImportOutcome::Stop::FileMissing, ImportMessages::lostLink());
  const QString name = QFileInfo(path).fileName();
  if (QFileInfo(path).size() > ImportLimits::kLargestFile)
    return stopped(ImportOutcome::Stop::FileTooLarge, ImportMessages::fileTooLarge());
  if (!db.isConnected()) return stopped(ImportOutcome::Stop::DatabaseError, QStringLiteral("No database is open."));
  if (QFileInfo(path).size() == 0) return stopped(ImportOutcome::Stop::EmptyFile, ImportMessages::emptyBatchFile(name));

  const QueryResult schema = db.fieldSchema(table);
  if (!schema.ok || schema.rows.rowCount() == 0)
    return stopped(ImportOutcome::Stop::NoColumns, ImportMessages::noFieldNames());
  return importOpenFile(db, nullptr, table, path, DelimitedVariant::TabAscii172, std::nullopt, progress, blockSize,
                        ImportMessages::emptyBatchFile(name), readable);
}
