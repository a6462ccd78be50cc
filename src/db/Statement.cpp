/*
 * Wraps one sqlite3_stmt. The constructor prepares a single statement and binds the values to ?1,
 * ?2 and on; every failure sets hasFailed and error and leaves stmt null. Rows are then read with
 * next(), which finalizes the statement at the end or on an error, so the accessors read as empty,
 * zero or NULL afterwards. execute() instead resets and rebinds one prepared statement on each
 * call. sameValue compares the current rows of two statements by SQLite's own value rules.
 */
#include "db/Statement.h"

#include <cstring>
#include <sqlite3.h>

namespace {
// Maps a QVariant onto SQLite's storage classes: integer types and bool become a 64-bit integer
// (true as 1), doubles a REAL, byte arrays a blob, and every other type its string as UTF-8 text,
// so a ULongLong binds as decimal text. SQLITE_TRANSIENT makes SQLite copy the bytes, since blob
// and utf8 are destroyed on return.
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
  // An invalid or null QVariant binds NULL whatever its type.
  if (!value.isValid() || value.isNull()) return sqlite3_bind_null(stmt, index) == SQLITE_OK;
  switch (value.typeId()) {
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::UInt:
  case QMetaType::Bool:
    return sqlite3_bind_int64(stmt, index, value.toLongLong()) == SQLITE_OK;
  case QMetaType::Double:
    return sqlite3_bind_double(stmt, index, value.toDouble()) == SQLITE_OK;
  case QMetaType::QByteArray: {
    const QByteArray blob = value.toByteArray();
    return sqlite3_bind_blob64(stmt, index, blob.constData(), sqlite3_uint64(blob.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  default: {
    const QByteArray utf8 = value.toString().toUtf8();
    return sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
  }
  }
}
}  // namespace

Statement::Statement(sqlite3* connection, const QString& sql, const SqlValues& values) : db(connection) {
  if (!db) {
    hasFailed = true;
    error = QStringLiteral("No database is open.");
    return;
  }
  const QByteArray utf8 = sql.toUtf8();
  const char* tail = nullptr;
  // tail is left pointing at the first byte after the first statement, which the loop below
  // inspects.
  if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK) {
    fail();
    return;
  }
  // SQLite reports success with a null statement when the text holds only whitespace or comments.
  if (!stmt) {  // an empty statement
    hasFailed = true;
    error = QStringLiteral("The statement is empty.");
    return;
  }
  // One statement per prepare: anything after the first is refused, never run.
  for (const char* p = tail; p && *p; ++p) {
    // Whitespace and semicolons may follow, so "SELECT 1;" passes, but "SELECT 1; DELETE ..." is
    // refused, as is a trailing comment.
    if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != ';') {
      sqlite3_finalize(stmt);
      stmt = nullptr;
      hasFailed = true;
      error = QStringLiteral("Only one SQL statement may be run at a time.");
      return;
    }
  }
  // Values bind in order to parameters 1, 2 and on; a failed bind finalizes the statement through
  // fail().
  for (int i = 0; i < int(values.size()); ++i) {
    if (!bindValue(stmt, i + 1, values[size_t(i)])) {
      fail();
      return;
    }
  }
}

Statement::~Statement() {
  if (stmt) sqlite3_finalize(stmt);
}

// The moved-from object keeps db and its flags but loses stmt, so its destructor finalizes
// nothing.
Statement::Statement(Statement&& other) noexcept
    : db(other.db), stmt(other.stmt), hasFailed(other.hasFailed), error(std::move(other.error)) {
  other.stmt = nullptr;
}

// The self check keeps a self-move from finalizing the very statement it would then take over.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt) sqlite3_finalize(stmt);
    db = other.db;
    stmt = other.stmt;
    hasFailed = other.hasFailed;
    error = std::move(other.error);
    other.stmt = nullptr;
  }
  return *this;
}

// Takes the connection's latest message and drops the statement, so every later next() returns
// false at once.
void Statement::fail() {
  hasFailed = true;
  error = QString::fromUtf8(sqlite3_errmsg(db));
  if (stmt) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
}

// SQLITE_DONE finalizes without failing, so a loop over next() ends with failed() false; any other
// code records the error.
bool Statement::next() {
  if (!stmt) return false;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) fail();
  else {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  return false;
}

// Steps until next() reports the end or an error; any rows are skipped.
bool Statement::run() {
  while (next()) {
  }
  return !hasFailed;
}

// Unlike next(), this keeps stmt after an error and resets it. Clearing hasFailed and error first
// makes each call report only its own outcome.
bool Statement::execute(const SqlValues& values) {
  // A statement that failed to prepare, or that next() has finalized, cannot run; an earlier
  // message is kept.
  if (!stmt) {
    hasFailed = true;
    if (error.isEmpty()) error = QStringLiteral("The statement could not be prepared.");
    return false;
  }
  hasFailed = false;
  error.clear();
  // The reset must come before rebinding, and clearing the bindings makes parameters beyond the
  // given values NULL rather than the last call's.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (int i = 0; i < int(values.size()); ++i) {
    if (!bindValue(stmt, i + 1, values[size_t(i)])) {
      hasFailed = true;
      error = QString::fromUtf8(sqlite3_errmsg(db));
      return false;
    }
  }
  // Steps through and discards any rows until the statement is done or fails.
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) {
    hasFailed = true;
    error = QString::fromUtf8(sqlite3_errmsg(db));
  }
  // A reset statement holds no read or write state between rows.
  sqlite3_reset(stmt);
  return !hasFailed;
}

int Statement::columnCount() const { return stmt ? sqlite3_column_count(stmt) : 0; }

QString Statement::columnName(int column) const {
  return stmt ? QString::fromUtf8(sqlite3_column_name(stmt, column)) : QString();
}

int Statement::columnIndex(const QString& name) const {
  for (int i = 0; i < columnCount(); ++i)
    if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool Statement::isNull(int column) const { return !stmt || sqlite3_column_type(stmt, column) == SQLITE_NULL; }

// On a finalized statement, or for a NULL column, where sqlite3_column_text returns null, this
// gives "" with size 0.
const char* Statement::textData(int column, int* size) const {
  if (!stmt) {
    *size = 0;
    return "";
  }
  const unsigned char* p = sqlite3_column_text(stmt, column);
  *size = sqlite3_column_bytes(stmt, column);
  return p ? reinterpret_cast<const char*>(p) : "";
}

QString Statement::text(int column) const {
  int size = 0;
  const char* p = textData(column, &size);
  return QString::fromUtf8(p, size);
}

QByteArray Statement::bytes(int column) const {
  if (!stmt) return {};
  const void* p = sqlite3_column_blob(stmt, column);
  const int size = sqlite3_column_bytes(stmt, column);
  return p ? QByteArray(static_cast<const char*>(p), size) : QByteArray();
}

qint64 Statement::int64(int column) const { return stmt ? sqlite3_column_int64(stmt, column) : 0; }

int Statement::valueType(int column) const { return stmt ? sqlite3_column_type(stmt, column) : SQLITE_NULL; }

namespace {
// SQLite's own test of an integer against a real: equal only when the real
// is that integer exactly.
bool sameNumber(sqlite3_int64 integer, double real) {
  // The range test also rejects NaN, since every comparison with NaN is false, and keeps the cast
  // below within the int64 range. For 3 and 3.0 both conversions round-trip and match; for 3 and
  // 3.5 the cast gives 3, but double(3) is not 3.5.
  if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0)) return false;
  return sqlite3_int64(real) == integer && double(integer) == real;
}

bool sameBytes(const void* a, int sizeA, const void* b, int sizeB) {
  return sizeA == sizeB && (sizeA == 0 || std::memcmp(a, b, size_t(sizeA)) == 0);
}
}  // namespace

bool Statement::sameValue(int column, const Statement& other, int otherColumn) const {
  sqlite3_stmt* const b = other.stmt;
  // Two statements with no current statement count as equal, and such a statement never equals a
  // live one.
  if (!stmt || !b) return !stmt && !b;
  const int typeA = sqlite3_column_type(stmt, column);
  const int typeB = sqlite3_column_type(b, otherColumn);
  const bool numberA = typeA == SQLITE_INTEGER || typeA == SQLITE_FLOAT;
  const bool numberB = typeB == SQLITE_INTEGER || typeB == SQLITE_FLOAT;
  if (numberA && numberB) {
    if (typeA == SQLITE_INTEGER && typeB == SQLITE_INTEGER)
      return sqlite3_column_int64(stmt, column) == sqlite3_column_int64(b, otherColumn);
    if (typeA == SQLITE_FLOAT && typeB == SQLITE_FLOAT)
      return sqlite3_column_double(stmt, column) == sqlite3_column_double(b, otherColumn);
    // A mixed integer and real compare by exact value, so 1 equals 1.0 but 2^53+1 does not equal
    // the real 2^53.
    return typeA == SQLITE_INTEGER
               ? sameNumber(sqlite3_column_int64(stmt, column), sqlite3_column_double(b, otherColumn))
               : sameNumber(sqlite3_column_int64(b, otherColumn), sqlite3_column_double(stmt, column));
  }
  // Outside numbers, different types are unequal, so the text "1" matches neither the integer 1
  // nor a blob.
  if (typeA != typeB) return false;
  switch (typeA) {
  case SQLITE_NULL:
    return true;
  // The size is read after sqlite3_column_text so that it is the length of the UTF-8 form.
  case SQLITE_TEXT: {
    const unsigned char* textA = sqlite3_column_text(stmt, column);
    const int sizeA = sqlite3_column_bytes(stmt, column);
    const unsigned char* textB = sqlite3_column_text(b, otherColumn);
    return sameBytes(textA, sizeA, textB, sqlite3_column_bytes(b, otherColumn));
  }
  default: {
    const void* blobA = sqlite3_column_blob(stmt, column);
    const int sizeA = sqlite3_column_bytes(stmt, column);
    const void* blobB = sqlite3_column_blob(b, otherColumn);
    return sameBytes(blobA, sizeA, blobB, sqlite3_column_bytes(b, otherColumn));
  }
  }
}
