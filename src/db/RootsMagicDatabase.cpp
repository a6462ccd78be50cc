#include "db/RootsMagicDatabase.h"

#include "db/DatabaseMethods.h"
#include "db/DerivedFunctions.h"
#include "db/FieldType.h"
#include "db/QueryInterrupt.h"
#include "db/ReadableFunctions.h"
#include "db/VersionRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <sys/stat.h>

using DatabaseMethods::quoteIdentifier;

namespace {
int busyTimeoutMs = 5000;
quint64 openings = 0;

// Before SQLite's first use in the program: no count of its memory, which
// Tarnwick never asks for and which takes a lock at every allocation.
void configureSqliteOnce() {
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  Q_UNUSED(configured);
}
}  // namespace

void RootsMagicDatabase::setDefaultBusyTimeout(int milliseconds) { busyTimeoutMs = milliseconds; }

int RootsMagicDatabase::defaultBusyTimeout() { return busyTimeoutMs; }

RootsMagicDatabase::~RootsMagicDatabase() {
  forgetInterrupt();
  if (db) sqlite3_close_v2(db);
}

void RootsMagicDatabase::forgetInterrupt() {
  if (interrupt) interrupt->forgetConnection();
  interrupt = nullptr;
}

bool RootsMagicDatabase::connect(const QString& path, Access access) {
  forgetInterrupt();
  if (db) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  file = path;
  module.clear();
  lockedOut = false;
  // SQLite would take an empty file for a new database, and would wait
  // forever on a pipe that no one writes to.
  const QFileInfo info(path);
  const bool create = access == Access::Create;
  if (info.exists() && (!info.isFile() || (info.size() == 0 && !create))) {
    remember(true, info.isFile() ? QStringLiteral("The file is empty.") : QStringLiteral("Not a regular file."));
    return false;
  }
  configureSqliteOnce();
  sqlite3* handle = nullptr;
  // Never create a tree: only an existing one is opened (Create is for
  // Tarnwick's own files). SQLite falls back to
  // read-only by itself when the file cannot be written. One thread uses the
  // connection, so SQLite need not lock it around every call.
  const int mode = access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                   : create                   ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                              : SQLITE_OPEN_READWRITE;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    remember(true, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory"));
    if (handle) sqlite3_close_v2(handle);
    return false;
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, busyTimeoutMs);
  // A double-quoted name that is not a column must be an error, never a string.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // The readable values, beside the module's collation: every reader of the
  // tree (grid, exports, command line) shows them the same way.
  registerReadableFunctions(handle, &readableDateStyle);
  // SQLite reads a file lazily; reading the schema now tells a database from
  // a text file or a file cut off before its schema.
  Statement probe(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
  probe.run();
  if (probe.failed()) {
    const int code = sqlite3_errcode(handle) & 0xFF;
    lockedOut = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    remember(true, probe.errorMessage());
    sqlite3_close_v2(handle);
    return false;
  }
  db = handle;
  opening = ++openings;
  addDerivedFunctions(*this);
  struct stat opened {};
  const bool known = ::stat(QFile::encodeName(path).constData(), &opened) == 0;
  openedDevice = known ? quint64(opened.st_dev) : 0;
  openedInode = known ? quint64(opened.st_ino) : 0;
  openedUniqueId = create ? QString() : uniqueId();
  remember(false, QString());
  return true;
}

QString RootsMagicDatabase::uniqueId() { return readUniqueId(nullptr); }

QString RootsMagicDatabase::readUniqueId(bool* unreadable) {
  Statement record = prepare(QStringLiteral("SELECT CAST(DataRec AS TEXT) FROM ConfigTable WHERE RecType = 1 LIMIT 1"));
  const bool found = record.next();
  if (unreadable) *unreadable = record.failed();
  if (!found) return {};
  static const QRegularExpression pattern(QStringLiteral("<UniqueID>\\s*([^<\\s]+)\\s*</UniqueID>"));
  return pattern.match(record.text(0)).captured(1);
}

QString RootsMagicDatabase::replacedOnDisk() {
  if (!db || file.isEmpty()) return {};
  struct stat now {};
  if (::stat(QFile::encodeName(file).constData(), &now) != 0)
    return QStringLiteral("is no longer where it was opened (it was moved, renamed or deleted)");
  if (quint64(now.st_dev) != openedDevice || quint64(now.st_ino) != openedInode)
    return QStringLiteral("was replaced on disk by another file since it was opened");
  // A UniqueID that cannot be read now (another program's lock) tells nothing.
  bool unreadable = false;
  const QString identityNow = openedUniqueId.isEmpty() ? QString() : readUniqueId(&unreadable);
  if (!openedUniqueId.isEmpty() && !unreadable && identityNow != openedUniqueId)
    return QStringLiteral("was replaced on disk by another file since it was opened");
  return {};
}

bool RootsMagicDatabase::connectInMemory() {
  forgetInterrupt();
  if (db) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  file.clear();
  lockedOut = false;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    remember(true, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory"));
    if (handle) sqlite3_close_v2(handle);
    return false;
  }
  sqlite3_extended_result_codes(handle, 1);
  registerReadableFunctions(handle, &readableDateStyle);
  db = handle;
  addDerivedFunctions(*this);
  remember(false, QString());
  return true;
}

void RootsMagicDatabase::setBusyTimeout(int milliseconds) {
  if (db) sqlite3_busy_timeout(db, milliseconds);
}

bool RootsMagicDatabase::loadModule(const QString& libraryPath) {
  if (!db) {
    remember(true, QStringLiteral("No database is open."));
    return false;
  }
  // Enabled for this one statement only, so nothing a file holds (a trigger,
  // a view) can load a library later. The path is a bound value.
  sqlite3_enable_load_extension(db, 1);
  Statement load(db, QStringLiteral("SELECT load_extension(?1, 'sqlite3_extension_init')"), {libraryPath});
  load.run();
  sqlite3_enable_load_extension(db, 0);
  remember(load);
  if (!load.failed()) module = libraryPath;
  return !load.failed();
}

void RootsMagicDatabase::GetDatabaseVersion(const QString& extension) {
  versionRecord = VersionRecordState::Missing;
  Statement query = prepare(QStringLiteral("SELECT DataRec FROM ConfigTable WHERE RecType = 1"));
  if (!query.next()) {
    // No row is a missing record; a ConfigTable without these columns, or a
    // file that fails to read it, is one that cannot be read.
    if (query.failed()) {
      Statement table = prepare(QStringLiteral(
          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ConfigTable' COLLATE NOCASE"));
      if (table.next() || table.failed()) versionRecord = VersionRecordState::Unreadable;
    }
    return;
  }
  const QByteArray text = query.bytes(0);
  if (text.isEmpty()) return;
  const VersionRecord record = parseVersionRecord(text);
  versionRecord = record.version ? VersionRecordState::Read : VersionRecordState::Unreadable;
  if (record.version) rmVersion = correctedVersion(*record.version, extension);
  if (record.stVersion) stVersion = *record.stVersion;
}

QString RootsMagicDatabase::FieldType(qint64 code) { return FieldTypes::nameForCode(code); }

namespace {
QVariant argumentValue(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
  case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(value)));
  case SQLITE_FLOAT: return QVariant(sqlite3_value_double(value));
  case SQLITE_BLOB: {
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
    return QVariant(QByteArray(bytes, sqlite3_value_bytes(value)));
  }
  case SQLITE_TEXT: {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
  }
  default: return {};
  }
}

void setResult(sqlite3_context* context, const QVariant& result) {
  if (!result.isValid() || result.isNull()) return sqlite3_result_null(context);
  switch (result.typeId()) {
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::UInt:
  case QMetaType::Bool: return sqlite3_result_int64(context, result.toLongLong());
  case QMetaType::Double: return sqlite3_result_double(context, result.toDouble());
  case QMetaType::QByteArray: {
    const QByteArray blob = result.toByteArray();
    return sqlite3_result_blob64(context, blob.constData(), sqlite3_uint64(blob.size()), SQLITE_TRANSIENT);
  }
  default: {
    const QByteArray utf8 = result.toString().toUtf8();
    return sqlite3_result_text64(context, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
  }
  }
}

void callFunction(sqlite3_context* context, int count, sqlite3_value** values) {
  const auto* function = static_cast<const SqlFunction*>(sqlite3_user_data(context));
  SqlValues arguments;
  arguments.reserve(size_t(count));
  for (int i = 0; i < count; ++i) arguments.push_back(argumentValue(values[i]));
  setResult(context, (*function)(arguments));
}

void forgetFunction(void* function) { delete static_cast<SqlFunction*>(function); }
}  // namespace

bool RootsMagicDatabase::addFunction(const QString& name, int arguments, SqlFunction function) {
  if (!db) {
    remember(true, QStringLiteral("No database is open."));
    return false;
  }
  // SQLite owns the copy from here and deletes it when the function goes,
  // also when registering fails.
  auto* owned = new SqlFunction(std::move(function));
  const int rc = sqlite3_create_function_v2(db, name.toUtf8().constData(), arguments,
                                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, owned,
                                            callFunction, nullptr, nullptr, forgetFunction);
  remember(rc != SQLITE_OK, rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db)));
  return rc == SQLITE_OK;
}

Statement RootsMagicDatabase::prepare(const QString& sql, const SqlValues& values) {
  return Statement(db, sql, values);
}

QueryResult RootsMagicDatabase::select(const QString& sql, const SqlValues& values) {
  QueryResult result;
  Statement query = prepare(sql, values);
  if (!query.failed()) {
    for (int i = 0; i < query.columnCount(); ++i) result.rows.columns << query.columnName(i);
  }
  const int columns = result.rows.columns.size();
  while (query.next()) {
    QStringList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) row << query.text(i);
    result.rows.rows.push_back(std::move(row));
  }
  remember(query);
  result.ok = !query.failed();
  result.error = query.errorMessage();
  if (!result.ok) result.rows = RowSet();
  return result;
}

bool RootsMagicDatabase::sqlExecute(const QString& sql, const SqlValues& values) {
  Statement statement = prepare(sql, values);
  statement.run();
  remember(statement);
  return !statement.failed();
}

QueryResult RootsMagicDatabase::tableList() {
  return select(
      QStringLiteral("SELECT name AS TableName FROM sqlite_master WHERE type = 'table' "
                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
}

QueryResult RootsMagicDatabase::recordColumns(const QString& table) {
  // hidden: 0 an ordinary column, 1 a virtual table's hidden one, 2 and 3 generated.
  QueryResult columns = select(QStringLiteral("SELECT name AS ColumnName, CASE WHEN hidden IN (2, 3) THEN 'True' "
                                              "ELSE 'False' END AS Generated FROM pragma_table_xinfo(?1) "
                                              "WHERE hidden <> 1"),
                               {table});
  if (columns.ok && columns.rows.rowCount() == 0) {
    columns.ok = false;
    columns.error = QStringLiteral("no such table: ") + table;
    remember(true, columns.error);
  }
  return columns;
}

QString RootsMagicDatabase::rowidAlias(const QString& table) {
  const QueryResult key = select(QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk = 1 AND "
                                                "upper(type) = 'INTEGER' AND "
                                                "(SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1"),
                                 {table});
  return key.ok && key.rows.rowCount() == 1 ? key.rows.text(0, 0) : QString();
}

QueryResult RootsMagicDatabase::fieldSchema(const QString& table) {
  QueryResult raw = select(QStringLiteral("SELECT name, type, pk, \"notnull\" FROM pragma_table_info(?1)"), {table});
  QueryResult result;
  if (!raw.ok) {
    result.error = raw.error;
    return result;
  }
  if (raw.rows.rowCount() == 0) {
    result.error = QStringLiteral("no such table: ") + table;
    remember(true, result.error);
    return result;
  }
  result.ok = true;
  result.rows.columns = QStringList{QStringLiteral("ColumnName"), QStringLiteral("FieldType"),
                                    QStringLiteral("IsPrimary"), QStringLiteral("NotNull"), QStringLiteral("Length")};
  for (const QStringList& column : raw.rows.rows) {
    const QString& declared = column[1];
    result.rows.rows.push_back({column[0], QString::number(FieldTypes::codeForDeclaredType(declared)),
                                column[2].toInt() > 0 ? QStringLiteral("True") : QStringLiteral("False"),
                                column[3].toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False"),
                                FieldTypes::lengthForDeclaredType(declared)});
  }
  return result;
}

namespace {
QString insertSql(const QString& table, const QStringList& columns) {
  if (columns.isEmpty())
    return QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" DEFAULT VALUES");
  QStringList names;
  QStringList marks;
  for (const QString& column : columns) {
    names << quoteIdentifier(column);
    marks << QStringLiteral("?%1").arg(marks.size() + 1);
  }
  return QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
         QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}
}  // namespace

bool RootsMagicDatabase::insertRecord(const QString& table, const ColumnValues& values) {
  QStringList columns;
  SqlValues bound;
  for (const auto& [name, value] : values) {
    columns << name;
    bound.push_back(value);
  }
  // In a savepoint, like every write of one record: what a trigger wrote
  // before refusing the record goes with it.
  return inSavepoint([&] { return sqlExecute(insertSql(table, columns), bound); });
}

Statement RootsMagicDatabase::prepareInsert(const QString& table, const QStringList& columns) {
  return prepare(insertSql(table, columns));
}

bool RootsMagicDatabase::updateRecord(const QString& table, qint64 rowid, const ColumnValues& values) {
  if (values.empty()) {
    remember(false, QString());
    return true;
  }
  QStringList assignments;
  SqlValues bound;
  for (const auto& [name, value] : values) {
    assignments << quoteIdentifier(name) + QStringLiteral(" = ?%1").arg(bound.size() + 1);
    bound.push_back(value);
  }
  bound.push_back(rowid);
  return changeOneRecord(QStringLiteral("UPDATE ") + quoteIdentifier(table) + QStringLiteral(" SET ") +
                             assignments.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE rowid = ?%1").arg(bound.size()),
                         bound);
}

bool RootsMagicDatabase::deleteRecord(const QString& table, qint64 rowid) {
  return changeOneRecord(QStringLiteral("DELETE FROM ") + quoteIdentifier(table) + QStringLiteral(" WHERE rowid = ?1"),
                         {rowid});
}

bool RootsMagicDatabase::executeInSavepoint(const QString& sql, const SqlValues& values) {
  return inSavepoint([&] { return sqlExecute(sql, values); });
}

bool RootsMagicDatabase::changeOneRecord(const QString& sql, const SqlValues& values) {
  // A column of the table may itself be named rowid, and then "rowid" means
  // that column, whose values need not be unique: a change that would reach
  // more than one record is undone.
  return inSavepoint([&] {
    if (!sqlExecute(sql, values)) return false;
    const qint64 changed = sqlite3_changes64(db);
    if (changed == 1) return true;
    remember(true, changed == 0 ? QStringLiteral("The record no longer exists in the table.")
                                : QStringLiteral("The rowid names more than one record here, so nothing was changed."));
    return false;
  });
}

bool RootsMagicDatabase::inSavepoint(const std::function<bool()>& work) {
  const bool outerTransaction = inTransaction();
  if (!sqlExecute(QStringLiteral("SAVEPOINT one_statement"))) return false;
  const bool ok = work();
  // A failure that ended the whole transaction (a full disk) took the
  // savepoint with it; these two then fail and change nothing.
  if (!ok) Statement(db, QStringLiteral("ROLLBACK TO one_statement"), {}).run();
  Statement release(db, QStringLiteral("RELEASE one_statement"), {});
  if (release.run()) return ok;
  // Releasing the outermost savepoint commits; a commit that failed (a
  // reader kept the file) leaves nothing half done.
  if (ok) remember(release);
  if (!outerTransaction) rollback();
  return false;
}

bool RootsMagicDatabase::commit() {
  if (!db || !inTransaction()) return true;
  return sqlExecute(QStringLiteral("COMMIT"));
}

bool RootsMagicDatabase::beginWriting() {
  if (isReadOnly()) {
    remember(true, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));
    return false;
  }
  return sqlExecute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool RootsMagicDatabase::isReadOnly() const { return db && sqlite3_db_readonly(db, "main") == 1; }

qint64 RootsMagicDatabase::lastRowID() const { return db ? sqlite3_last_insert_rowid(db) : 0; }

void RootsMagicDatabase::rollback() {
  // Keeps the error that led to the rollback, which is what the user needs.
  if (!inTransaction()) return;
  Statement(db, QStringLiteral("ROLLBACK"), {}).run();
}

bool RootsMagicDatabase::inTransaction() const { return db && !sqlite3_get_autocommit(db); }

void RootsMagicDatabase::remember(const Statement& statement) {
  remember(statement.failed(), statement.errorMessage());
}

void RootsMagicDatabase::remember(bool failed, const QString& message) {
  lastFailed = failed;
  lastError = message;
}

TransactionGuard::TransactionGuard(RootsMagicDatabase& database) : db(database) {
  nested = db.inTransaction();
  active = nested ? db.sqlExecute(QStringLiteral("SAVEPOINT transaction_guard")) : db.beginWriting();
}

TransactionGuard::~TransactionGuard() {
  if (!active) return;
  if (!nested) {
    db.rollback();
    return;
  }
  // A failure that ended the whole transaction has undone the savepoint too.
  if (!db.inTransaction()) return;
  db.prepare(QStringLiteral("ROLLBACK TO transaction_guard")).run();
  db.prepare(QStringLiteral("RELEASE transaction_guard")).run();
}

bool TransactionGuard::commit() {
  if (!active) return false;
  if (!db.sqlExecute(nested ? QStringLiteral("RELEASE transaction_guard") : QStringLiteral("COMMIT"))) return false;
  active = false;
  return true;
}
