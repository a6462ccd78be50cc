/*
 * Wraps SQLite's session extension: a ChangeSession records the writes made on one connection and
 * gives them back as a changeset, either whole or streamed to a sink, while the Changesets
 * functions read, count, invert and apply changesets streamed from a source. Sources and sinks are
 * std::function callbacks that inputFrom and outputTo adapt to SQLite's streaming callbacks.
 * Reading goes through an Iterator that turns each entry into a ChangedRow, looking up column
 * names in main once per table. writeTableAsInserts writes the changeset bytes itself, a table
 * header and then one insert record per row, with no session involved. apply runs with triggers
 * off and a larger page cache, and it ends at the first conflict, which it reports.
 */
#include "db/ChangeSession.h"

#include "db/DatabaseMethods.h"
#include "db/RootsMagicDatabase.h"

#include <QHash>

// The session extension's declarations are compiled in only on request.
#ifndef SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_SESSION 1
#endif
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <cstring>

// Gives the code here the connection's raw sqlite3 handle, which every SQLite call in this file
// needs.
struct ChangeSessionAccess {
  static sqlite3* handle(RootsMagicDatabase& db) { return db.db; }
};

namespace {
// Prefers the connection's message, because it usually names the table or column involved;
// otherwise it falls back to SQLite's generic text for rc, for example "out of memory" for
// SQLITE_NOMEM.
QString messageOf(sqlite3* db, int rc) {
  const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
  // The session functions set no message of their own on the connection.
  if (text.isEmpty() || text == QLatin1String("not an error")) return QString::fromUtf8(sqlite3_errstr(rc));
  return text;
}

// A null pointer means the changeset holds no value for that column, and it becomes nullopt. SQL
// NULL takes the default branch and becomes a null QVariant, so the two cases stay distinct.
std::optional<QVariant> valueOf(sqlite3_value* value) {
  if (!value) return std::nullopt;
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_value_double(value));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
      return QVariant(QByteArray(bytes, sqlite3_value_bytes(value)));
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      // The length comes from sqlite3_value_bytes rather than from a terminator, so text that
      // contains zero bytes is kept whole.
      return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    default:
      return QVariant();
  }
}

// A sink answering false becomes SQLITE_IOERR, which makes SQLite stop streaming and pass that
// error back to the caller.
int outputTo(void* sink, const void* data, int size) {
  return (*static_cast<const ChangesetSink*>(sink))(static_cast<const char*>(data), size) ? SQLITE_OK : SQLITE_IOERR;
}

// SQLite passes in the room it has in *size; the source replies with how many bytes it filled, 0
// meaning the end of the changeset. A negative count ends the read as an I/O error.
int inputFrom(void* source, void* data, int* size) {
  const int given = (*static_cast<const ChangesetSource*>(source))(static_cast<char*>(data), *size);
  if (given < 0) return SQLITE_IOERR;
  *size = given;
  return SQLITE_OK;
}

// Any op that is neither an insert nor a delete counts as an update.
Changesets::RowChange rowChangeOf(int op) {
  if (op == SQLITE_INSERT) return Changesets::RowChange::Insert;
  if (op == SQLITE_DELETE) return Changesets::RowChange::Delete;
  return Changesets::RowChange::Update;
}

// The column names of main's tables, read once per table.
class ColumnNames {
public:
  explicit ColumnNames(RootsMagicDatabase* database) : db(database) {}
  // The list is cached per table, even when it is empty. It is returned only when its length
  // equals the changeset's column count. For example, a table that now has 4 columns, read against
  // a changeset that records 3, gets an empty list, so names are never paired with the wrong
  // values.
  QStringList of(const QString& table, int count) {
    if (!db) return {};
    auto known = names.constFind(table);
    if (known == names.constEnd()) {
      QStringList columns;
      const QueryResult info = db->select(QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main')"), {table});
      for (const QStringList& row : info.rows.rows) columns << row.value(0);
      known = names.insert(table, columns);
    }
    return known->size() == count ? *known : QStringList();
  }

private:
  RootsMagicDatabase* db;
  QHash<QString, QStringList> names;
};

// The row the iterator stands on.
Changesets::ChangedRow rowAt(sqlite3_changeset_iter* iter, ColumnNames* names) {
  Changesets::ChangedRow row;
  const char* table = nullptr;
  int columns = 0, op = 0, indirect = 0;
  sqlite3changeset_op(iter, &table, &columns, &op, &indirect);
  row.table = QString::fromUtf8(table);
  row.change = rowChangeOf(op);
  unsigned char* key = nullptr;
  // The pk array holds one byte per column, and a nonzero byte marks a primary key column.
  sqlite3changeset_pk(iter, &key, &columns);
  row.key.resize(size_t(columns));
  row.before.resize(size_t(columns));
  row.after.resize(size_t(columns));
  for (int i = 0; i < columns; ++i) {
    row.key[size_t(i)] = key && key[i];
    sqlite3_value* value = nullptr;
    // For an update, SQLite gives old values only for the key and the changed columns; the other
    // columns come back as null pointers and stay nullopt.
    if (op != SQLITE_INSERT && sqlite3changeset_old(iter, i, &value) == SQLITE_OK)
      row.before[size_t(i)] = valueOf(value);
    value = nullptr;
    if (op != SQLITE_DELETE && sqlite3changeset_new(iter, i, &value) == SQLITE_OK)
      row.after[size_t(i)] = valueOf(value);
  }
  if (names) row.columns = names->of(row.table, columns);
  return row;
}

// An iterator over a streamed changeset, finalized on every way out.
class Iterator {
public:
  // The source is copied into the member input before its address is registered with SQLite, so
  // the callback's context lives exactly as long as the iterator. This is also why copying is
  // deleted.
  Iterator(const ChangesetSource& source, Changesets::Direction direction) : input(source) {
    const int flags = direction == Changesets::Direction::Backward ? SQLITE_CHANGESETSTART_INVERT : 0;
    rc = sqlite3changeset_start_v2_strm(&iter, inputFrom, &input, flags);
  }
  ~Iterator() {
    if (iter) sqlite3changeset_finalize(iter);
  }
  Iterator(const Iterator&) = delete;
  Iterator& operator=(const Iterator&) = delete;

  bool next() {
    if (rc != SQLITE_OK) return false;
    const int step = sqlite3changeset_next(iter);
    if (step == SQLITE_ROW) return true;
    // A read error is kept in rc, so later calls to next() return false at once and finish()
    // reports this error.
    if (step != SQLITE_DONE) rc = step;
    return false;
  }
  // After the last next(): whether the whole changeset was read.
  bool finish(QString* error) {
    // The finalize code is kept only when no earlier error was recorded; an earlier error takes
    // precedence. Setting iter to null stops the destructor from finalizing a second time.
    if (rc == SQLITE_OK)
      rc = sqlite3changeset_finalize(iter);
    else
      sqlite3changeset_finalize(iter);
    iter = nullptr;
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_OK;
  }
  sqlite3_changeset_iter* get() const { return iter; }

private:
  ChangesetSource input;
  sqlite3_changeset_iter* iter = nullptr;
  int rc = SQLITE_OK;
};
}  // namespace

// The offset sits in a shared_ptr, so every copy of the returned function (Iterator and apply each
// copy it) advances the same position. Example: for a 100-byte changeset read in 64-byte requests,
// the calls return 64, then 36, then 0.
ChangesetSource changesetSource(const QByteArray& changeset) {
  auto offset = std::make_shared<qsizetype>(0);
  return [&changeset, offset](char* buffer, int size) {
    const qsizetype given = std::min<qsizetype>(size, changeset.size() - *offset);
    std::memcpy(buffer, changeset.constData() + *offset, size_t(given));
    *offset += given;
    return int(given);
  };
}

struct ChangeSession::Handle {
  sqlite3* db = nullptr;
  sqlite3_session* session = nullptr;
  QStringList written;
  ~Handle() {
    if (session) sqlite3session_delete(session);
  }
  // SQLite calls this filter when a table not yet attached is first written. Answering 1 attaches
  // every such table, and the list records each name once, in order of first write.
  static int noteTable(void* self, const char* table) {
    QStringList& written = static_cast<Handle*>(self)->written;
    const QString name = QString::fromUtf8(table);
    if (!written.contains(name)) written << name;
    return 1;
  }
};

ChangeSession::ChangeSession(RootsMagicDatabase& db, const QString& schema) : handle(std::make_unique<Handle>()) {
  handle->db = ChangeSessionAccess::handle(db);
  // On failure, session stays null, so every later method returns false or an empty result, and
  // the error is kept here.
  if (!handle->db) {
    error = QStringLiteral("No database is open.");
    return;
  }
  const int rc = sqlite3session_create(handle->db, schema.toUtf8().constData(), &handle->session);
  if (rc != SQLITE_OK) error = messageOf(handle->db, rc);
}

ChangeSession::~ChangeSession() = default;

bool ChangeSession::attachAll() {
  if (!handle->session) return false;
  // The filter must be set before attach(nullptr), so that it sees every table from the first
  // write onward.
  sqlite3session_table_filter(handle->session, Handle::noteTable, handle.get());
  const int rc = sqlite3session_attach(handle->session, nullptr);
  if (rc != SQLITE_OK) error = messageOf(handle->db, rc);
  return rc == SQLITE_OK;
}

bool ChangeSession::attach(const QString& table) {
  if (!handle->session) return false;
  const int rc = sqlite3session_attach(handle->session, table.toUtf8().constData());
  if (rc != SQLITE_OK) error = messageOf(handle->db, rc);
  return rc == SQLITE_OK;
}

bool ChangeSession::diff(const QString& fromSchema, const QString& table) {
  // Attached first: SQLite's diff finds no rows in a table it attaches itself.
  if (!attach(table)) return false;
  char* message = nullptr;
  const int rc =
      sqlite3session_diff(handle->session, fromSchema.toUtf8().constData(), table.toUtf8().constData(), &message);
  // diff's own message is more specific than the connection's, so it is preferred when SQLite
  // supplies one.
  if (rc != SQLITE_OK) error = message ? QString::fromUtf8(message) : messageOf(handle->db, rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// A session that could not be created counts as empty.
bool ChangeSession::isEmpty() const { return !handle->session || sqlite3session_isempty(handle->session); }

QStringList ChangeSession::tablesWritten() const { return handle->written; }

QByteArray ChangeSession::changeset() {
  if (!handle->session) return {};
  int size = 0;
  void* bytes = nullptr;
  // The whole changeset is built in one buffer owned by SQLite. It is copied into the QByteArray
  // and then released with sqlite3_free.
  const int rc = sqlite3session_changeset(handle->session, &size, &bytes);
  QByteArray result;
  if (rc == SQLITE_OK)
    result = QByteArray(static_cast<const char*>(bytes), size);
  else
    error = messageOf(handle->db, rc);
  sqlite3_free(bytes);
  return result;
}

bool ChangeSession::writeChangeset(const ChangesetSink& sink) {
  if (!handle->session) return false;
  // The const_cast is only there to fit SQLite's void* context; outputTo reads the sink only
  // through a const pointer.
  const int rc = sqlite3session_changeset_strm(handle->session, outputTo, const_cast<ChangesetSink*>(&sink));
  if (rc != SQLITE_OK) error = messageOf(handle->db, rc);
  return rc == SQLITE_OK;
}

namespace Changesets {
// Key values come from before for updates and deletes and from after for inserts. Example: key
// {true, false, true} yields two values, those of columns 0 and 2.
SqlValues ChangedRow::keyValues() const {
  SqlValues values;
  for (size_t i = 0; i < key.size(); ++i) {
    if (!key[i]) continue;
    const std::optional<QVariant>& value = before[i] ? before[i] : after[i];
    values.push_back(value.value_or(QVariant()));
  }
  return values;
}

bool forEachRow(const ChangesetSource& source, const std::function<bool(const ChangedRow&)>& visit, Direction direction,
                RootsMagicDatabase* db, QString* error) {
  ColumnNames names(db);
  Iterator rows(source, direction);
  bool stopped = false;
  while (!stopped && rows.next()) stopped = !visit(rowAt(rows.get(), &names));
  return rows.finish(error) && !stopped;
}

std::optional<std::vector<TableCount>> count(const ChangesetSource& source, Direction direction, QString* error) {
  std::vector<TableCount> tables;
  Iterator rows(source, direction);
  while (rows.next()) {
    const char* table = nullptr;
    int columns = 0, op = 0, indirect = 0;
    sqlite3changeset_op(rows.get(), &table, &columns, &op, &indirect);
    // Rows of a table come together, so only the last table can be this one.
    if (tables.empty() || tables.back().table != QLatin1String(table)) {
      TableCount counted;
      counted.table = QString::fromUtf8(table);
      unsigned char* key = nullptr;
      sqlite3changeset_pk(rows.get(), &key, &columns);
      // The key flags are taken once, from the first row of each table.
      for (int i = 0; i < columns; ++i) counted.key.push_back(key && key[i]);
      tables.push_back(counted);
    }
    TableCount& counted = tables.back();
    if (op == SQLITE_INSERT)
      ++counted.inserted;
    else if (op == SQLITE_DELETE)
      ++counted.deleted;
    else
      ++counted.updated;
  }
  if (!rows.finish(error)) return std::nullopt;
  return tables;
}

QByteArray invert(const QByteArray& changeset, QString* error) {
  int size = 0;
  void* bytes = nullptr;
  // The const_cast only fits SQLite's signature; the input changeset is not changed.
  const int rc =
      sqlite3changeset_invert(int(changeset.size()), const_cast<char*>(changeset.constData()), &size, &bytes);
  QByteArray inverted;
  if (rc == SQLITE_OK)
    inverted = QByteArray(static_cast<const char*>(bytes), size);
  else if (error)
    *error = QString::fromUtf8(sqlite3_errstr(rc));
  sqlite3_free(bytes);
  return inverted;
}

namespace {
// Pieces of about the size SQLite streams a changeset in.
constexpr qsizetype kPieceBytes = 64 * 1024;

// The bytes of a changeset being written, handed on in pieces.
class ChangesetWriter {
public:
  // The extra 1024 bytes past a piece let the row that crosses the 64 KiB mark usually fit without
  // growing the buffer.
  explicit ChangesetWriter(const ChangesetSink& target) : sink(target) { bytes.resize(kPieceBytes + 1024); }

  void byte(char value) {
    room(1);
    bytes[used++] = value;
  }
  void raw(const void* data, qsizetype size) {
    room(size);
    std::memcpy(bytes.data() + used, data, size_t(size));
    used += size;
  }
  // SQLite's variable-length integer, as the changeset format writes lengths.
  void varint(quint64 value) {
    char out[9];
    int n = 0;
    // Values above 56 bits take the 9-byte form, where the last byte carries a full 8 bits.
    if (value > 0x00ffffffffffffffULL) {
      out[8] = char(value & 0xff);
      value >>= 8;
      for (int i = 7; i >= 0; --i) {
        out[i] = char((value & 0x7f) | 0x80);
        value >>= 7;
      }
      raw(out, 9);
      return;
    }
    char reversed[9];
    do {
      reversed[n++] = char((value & 0x7f) | 0x80);
      value >>= 7;
    } while (value != 0);
    reversed[0] &= 0x7f;
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    raw(out, n);
  }
  // Most significant byte first, so 1 is written as seven zero bytes followed by 0x01.
  void bigEndian(quint64 value) {
    room(8);
    for (int i = 7; i >= 0; --i) {
      bytes[used + i] = char(value & 0xff);
      value >>= 8;
    }
    used += 8;
  }
  // Hands on what is written once a piece is full; false when the sink refused.
  bool pieceDone() { return used < kPieceBytes || handOn(); }
  bool handOn() {
    if (used == 0) return true;
    const bool ok = sink(bytes.constData(), int(used));
    // The buffer is emptied even when the sink refuses.
    used = 0;
    return ok;
  }

private:
  void room(qsizetype size) {
    if (used + size > bytes.size()) bytes.resize(std::max(bytes.size() * 2, used + size));
  }
  const ChangesetSink& sink;
  QByteArray bytes;
  qsizetype used = 0;
};
}  // namespace

bool writeTableAsInserts(RootsMagicDatabase& db, const QString& table, const ChangesetSink& sink, TableCount* count,
                         QString* error) {
  const QueryResult info =
      db.select(QStringLiteral("SELECT pk, hidden FROM pragma_table_xinfo(?1, 'main') ORDER BY cid"), {table});
  if (!info.ok || info.rows.rowCount() == 0) {
    if (error) *error = info.ok ? QStringLiteral("no such table: ") + table : info.error;
    return false;
  }
  QByteArray key;
  TableCount counted;
  counted.table = table;
  bool keyed = false;
  for (const QStringList& column : info.rows.rows) {
    if (column[1] != QLatin1String("0")) return false;  // generated or hidden: not as SQLite records it
    const int ordinal = column[0].toInt();
    // Each column's key byte is its pk ordinal, so a nonzero byte marks a key column, matching the
    // way rowAt and count read the header.
    key.append(char(ordinal));
    counted.key.push_back(ordinal > 0);
    keyed = keyed || ordinal > 0;
  }
  if (!keyed) return false;
  sqlite3* handle = ChangeSessionAccess::handle(db);
  const QByteArray name = table.toUtf8();
  QByteArray sql = "SELECT * FROM \"main\".\"" + QByteArray(name).replace("\"", "\"\"") + "\" ORDER BY rowid";
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &rows, nullptr) != SQLITE_OK) {
    if (error) *error = messageOf(handle, sqlite3_errcode(handle));
    return false;
  }
  ChangesetWriter out(sink);
  const int columns = int(key.size());
  bool ok = true;
  int rc = SQLITE_OK;
  while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
    // The table header is written just before the first row, so an empty table writes nothing at
    // all.
    if (counted.inserted == 0) {
      out.byte('T');
      out.varint(quint64(columns));
      out.raw(key.constData(), key.size());
      // A QByteArray keeps a zero byte after its data, so size()+1 includes the terminator that
      // the format requires after the name.
      out.raw(name.constData(), name.size() + 1);  // with its terminating zero
    }
    // A record consists of the op byte and an indirect flag of 0, then each column as a type byte
    // followed by its payload. A NULL is the type byte alone.
    out.byte(char(SQLITE_INSERT));
    out.byte('\0');  // not indirect
    for (int i = 0; i < columns; ++i) {
      const int type = sqlite3_column_type(rows, i);
      out.byte(char(type));
      if (type == SQLITE_INTEGER) {
        out.bigEndian(quint64(sqlite3_column_int64(rows, i)));
      } else if (type == SQLITE_FLOAT) {
        const double real = sqlite3_column_double(rows, i);
        quint64 bits = 0;
        // The double's IEEE bits are written big-endian, in the same way as an integer.
        std::memcpy(&bits, &real, 8);
        out.bigEndian(bits);
      } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const void* bytes =
            type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(rows, i)) : sqlite3_column_blob(rows, i);
        const int size = sqlite3_column_bytes(rows, i);
        out.varint(quint64(size));
        if (size > 0) out.raw(bytes, size);
      }
    }
    ++counted.inserted;
    ok = out.pieceDone();
  }
  // Reached when the step ended on an error rather than on SQLITE_DONE; a refusal by the sink has
  // already set ok to false.
  if (ok && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    ok = false;
    if (error) *error = messageOf(handle, rc);
  }
  sqlite3_finalize(rows);
  // Flushes the last, partial piece. *count is written only when everything succeeded.
  ok = ok && out.handOn();
  if (ok && count) *count = counted;
  return ok;
}

QString shapeProblem(RootsMagicDatabase& db, const TableCount& table) {
  const QueryResult info =
      db.select(QStringLiteral("SELECT pk > 0 FROM pragma_table_info(?1, 'main') ORDER BY cid"), {table.table});
  if (!info.ok) return info.error;
  if (info.rows.rowCount() == 0) return QStringLiteral("The table %1 is no longer in the tree.").arg(table.table);
  // The table fits only if it has the same number of columns and the same key flag on each.
  // Example: a changeset key {true, false} against a table that now has three columns gives the
  // second message.
  bool same = size_t(info.rows.rowCount()) == table.key.size();
  for (int i = 0; same && i < info.rows.rowCount(); ++i)
    same = (info.rows.text(i, 0) == QLatin1String("1")) == table.key[size_t(i)];
  if (same) return {};
  return QStringLiteral("The table %1 no longer has the columns it had.").arg(table.table);
}

namespace {
struct Applying {
  std::optional<Conflict> conflict;
};

int onConflict(void* context, int kind, sqlite3_changeset_iter* iter) {
  auto* applying = static_cast<Applying*>(context);
  // Once a conflict has been recorded, any further callbacks simply abort, so the outcome reports
  // the first conflict only.
  if (applying->conflict) return SQLITE_CHANGESET_ABORT;
  Conflict found;
  switch (kind) {
    case SQLITE_CHANGESET_DATA:
      found.kind = Conflict::Kind::Changed;
      break;
    case SQLITE_CHANGESET_NOTFOUND:
      found.kind = Conflict::Kind::Missing;
      break;
    case SQLITE_CHANGESET_CONFLICT:
      found.kind = Conflict::Kind::Exists;
      break;
    default:
      found.kind = Conflict::Kind::Constraint;
      break;
  }
  // A broken foreign key is reported once, for no row in particular.
  if (kind != SQLITE_CHANGESET_FOREIGN_KEY) {
    found.row = rowAt(iter, nullptr);
    // SQLite provides the table's current row only for DATA and CONFLICT conflicts.
    if (kind == SQLITE_CHANGESET_DATA || kind == SQLITE_CHANGESET_CONFLICT) {
      found.current.resize(found.row.key.size());
      for (size_t i = 0; i < found.current.size(); ++i) {
        sqlite3_value* value = nullptr;
        if (sqlite3changeset_conflict(iter, int(i), &value) == SQLITE_OK) found.current[i] = valueOf(value);
      }
    }
  }
  applying->conflict = found;
  // Aborting makes SQLite roll back everything applied so far, so a conflict leaves the tree
  // unchanged.
  return SQLITE_CHANGESET_ABORT;
}

// Switches the connection's triggers off for as long as it lives.
class TriggersOff {
public:
  explicit TriggersOff(sqlite3* connection) : db(connection) {
    // Passing -1 reads the current setting into wasOn without changing it, so the destructor
    // restores whatever was in place before.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &wasOn);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  }
  ~TriggersOff() { sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, wasOn, nullptr); }
  TriggersOff(const TriggersOff&) = delete;
  TriggersOff& operator=(const TriggersOff&) = delete;

private:
  sqlite3* db;
  int wasOn = 1;
};

// Gives the connection a page cache of up to 256 MB for as long as it lives:
// putting back a million rows touches the pages of the table and of each of
// its indexes many times over, and with the usual 2 MB most of them would
// be written out and read in again before the commit.
class LargerCache {
public:
  explicit LargerCache(sqlite3* connection) : db(connection) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cache_size", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      was = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    set(kKibibytes);
  }
  ~LargerCache() { set(was); }
  LargerCache(const LargerCache&) = delete;
  LargerCache& operator=(const LargerCache&) = delete;

private:
  // -262144 KiB is 256 MiB.
  static constexpr qint64 kKibibytes = -262144;  // negative: a size in KiB, as the pragma takes it
  void set(qint64 size) {
    const QByteArray sql = "PRAGMA cache_size = " + QByteArray::number(size);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
  sqlite3* db;
  qint64 was = -2000;
};
}  // namespace

ApplyOutcome apply(RootsMagicDatabase& db, const ChangesetSource& source, Direction direction) {
  ApplyOutcome outcome;
  sqlite3* handle = ChangeSessionAccess::handle(db);
  if (!handle) {
    outcome.error = QStringLiteral("No database is open.");
    return outcome;
  }
  Applying applying;
  // A mutable copy for inputFrom, so the caller's source stays const.
  ChangesetSource input = source;
  int rc = SQLITE_OK;
  {
    const TriggersOff quiet(handle);
    const LargerCache roomy(handle);
    const int flags = direction == Direction::Backward ? SQLITE_CHANGESETAPPLY_INVERT : 0;
    rc = sqlite3changeset_apply_v2_strm(handle, inputFrom, &input, nullptr, onConflict, &applying, nullptr, nullptr,
                                        flags);
  }
  if (rc == SQLITE_OK) {
    outcome.applied = true;
    return outcome;
  }
  outcome.conflict = applying.conflict;
  // When a conflict caused the abort, error stays empty; any other failure gets the connection's
  // message.
  if (!outcome.conflict) outcome.error = messageOf(handle, rc);
  return outcome;
}
}  // namespace Changesets
