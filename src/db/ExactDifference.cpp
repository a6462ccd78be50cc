#include "db/ExactDifference.h"

#include "db/ChangesetWriting.h"
#include "db/DatabaseMethods.h"

#include <vector>

namespace Changesets {
namespace {
// The key columns' indexes in key order, and each column's flag as a
// changeset's table header writes it; empty when the table has no key.
struct TableShape {
  QByteArray keyFlags;
  std::vector<int> keyColumns;
  bool rowidKey = false;  // one INTEGER PRIMARY KEY: the rows' own order is the key's
  QStringList names;
};

std::optional<TableShape> shapeOf(RootsMagicDatabase& db, const QString& table, QString* error) {
  const QueryResult info = db.select(
      QStringLiteral("SELECT name, pk, upper(type), hidden FROM pragma_table_xinfo(?1, 'main') ORDER BY cid"), {table});
  if (!info.ok) {
    if (error) *error = info.error;
    return std::nullopt;
  }
  TableShape shape;
  std::vector<std::pair<int, int>> keys;  // ordinal in the key, column
  for (int column = 0; column < info.rows.rowCount(); ++column) {
    if (info.rows.text(column, 3) != QLatin1String("0")) return TableShape{};  // generated columns: passed over
    const int ordinal = info.rows.text(column, 1).toInt();
    shape.names << info.rows.text(column, 0);
    shape.keyFlags.append(char(ordinal));
    if (ordinal > 0) keys.emplace_back(ordinal, column);
  }
  std::sort(keys.begin(), keys.end());
  for (const auto& key : keys) shape.keyColumns.push_back(key.second);
  shape.rowidKey = keys.size() == 1 && info.rows.text(keys[0].second, 2) == QLatin1String("INTEGER");
  return shape;
}

QByteArray rowsInKeyOrder(const QString& schema, const QString& table, const TableShape& shape) {
  QStringList order;
  for (const int column : shape.keyColumns)
    order << DatabaseMethods::quoteIdentifier(shape.names[column]) +
                 (shape.rowidKey ? QString() : QStringLiteral(" COLLATE BINARY"));
  return QStringLiteral("SELECT * FROM %1.%2 ORDER BY %3")
      .arg(DatabaseMethods::quoteIdentifier(schema), DatabaseMethods::quoteIdentifier(table),
           order.join(QStringLiteral(", ")))
      .toUtf8();
}

// SQLite's order of values with no collation: NULL, numbers, text, blobs.
int typeRank(int type) {
  switch (type) {
    case SQLITE_NULL:
      return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return 1;
    case SQLITE_TEXT:
      return 2;
    default:
      return 3;
  }
}

int compareBytes(const void* a, int aSize, const void* b, int bSize) {
  const int common = std::min(aSize, bSize);
  const int order = common > 0 ? std::memcmp(a, b, size_t(common)) : 0;
  return order != 0 ? order : aSize - bSize;
}

int compareValues(sqlite3_stmt* a, sqlite3_stmt* b, int column) {
  const int aType = sqlite3_column_type(a, column);
  const int bType = sqlite3_column_type(b, column);
  if (typeRank(aType) != typeRank(bType)) return typeRank(aType) - typeRank(bType);
  switch (typeRank(aType)) {
    case 0:
      return 0;
    case 1:
      if (aType == SQLITE_INTEGER && bType == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_column_int64(a, column), y = sqlite3_column_int64(b, column);
        return x < y ? -1 : x > y ? 1 : 0;
      } else {
        const double x = sqlite3_column_double(a, column), y = sqlite3_column_double(b, column);
        return x < y ? -1 : x > y ? 1 : 0;
      }
    case 2:
      return compareBytes(sqlite3_column_text(a, column), sqlite3_column_bytes(a, column),
                          sqlite3_column_text(b, column), sqlite3_column_bytes(b, column));
    default:
      return compareBytes(sqlite3_column_blob(a, column), sqlite3_column_bytes(a, column),
                          sqlite3_column_blob(b, column), sqlite3_column_bytes(b, column));
  }
}

// The same value exactly: the same type and the same bytes.
bool sameExactly(sqlite3_stmt* a, sqlite3_stmt* b, int column) {
  const int type = sqlite3_column_type(a, column);
  if (type != sqlite3_column_type(b, column)) return false;
  if (type == SQLITE_FLOAT) {
    const double x = sqlite3_column_double(a, column), y = sqlite3_column_double(b, column);
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return compareValues(a, b, column) == 0;
}

int compareKeys(sqlite3_stmt* a, sqlite3_stmt* b, const TableShape& shape) {
  for (const int column : shape.keyColumns)
    if (const int order = compareValues(a, b, column)) return order;
  return 0;
}

bool keyHasNull(sqlite3_stmt* row, const TableShape& shape) {
  for (const int column : shape.keyColumns)
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return true;
  return false;
}

// One table's rows read in key order, finalized on every way out.
class Rows {
public:
  Rows(sqlite3* db, const QByteArray& sql) : handle(db) {
    rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (rc == SQLITE_OK) step();
  }
  ~Rows() { sqlite3_finalize(statement); }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  bool has() const { return rc == SQLITE_ROW; }
  bool failed() const { return rc != SQLITE_ROW && rc != SQLITE_DONE; }
  QString error() const { return QString::fromUtf8(sqlite3_errmsg(handle)); }
  sqlite3_stmt* row() const { return statement; }
  void step() { rc = sqlite3_step(statement); }

private:
  sqlite3* handle;
  sqlite3_stmt* statement = nullptr;
  int rc = SQLITE_OK;
};

class TableDifference {
public:
  TableDifference(ChangesetWriter& writer, const QString& table, const TableShape& tableShape)
      : out(writer), name(table.toUtf8()), shape(tableShape), columns(int(tableShape.names.size())) {}

  void removed(sqlite3_stmt* row) {
    start(SQLITE_DELETE);
    for (int i = 0; i < columns; ++i) out.value(row, i);
  }
  void added(sqlite3_stmt* row) {
    start(SQLITE_INSERT);
    for (int i = 0; i < columns; ++i) out.value(row, i);
  }
  void compare(sqlite3_stmt* was, sqlite3_stmt* now) {
    changed.assign(size_t(columns), false);
    bool any = false;
    for (int i = 0; i < columns; ++i)
      if (!shape.keyFlags[i] && !sameExactly(was, now, i)) any = changed[size_t(i)] = true;
    if (!any) return;
    start(SQLITE_UPDATE);
    for (int i = 0; i < columns; ++i)
      if (shape.keyFlags[i] || changed[size_t(i)])
        out.value(was, i);
      else
        out.noValue();
    for (int i = 0; i < columns; ++i)
      if (changed[size_t(i)])
        out.value(now, i);
      else
        out.noValue();
  }

private:
  void start(int op) {
    if (!headed) out.table(shape.keyFlags, name);
    headed = true;
    out.byte(char(op));
    out.byte('\0');  // not indirect
  }
  ChangesetWriter& out;
  QByteArray name;
  const TableShape& shape;
  int columns;
  bool headed = false;
  std::vector<bool> changed;
};

bool writeTable(sqlite3* db, const QString& otherSchema, const QString& table, const TableShape& shape,
                ChangesetWriter& out, QString* error) {
  Rows was(db, rowsInKeyOrder(QStringLiteral("main"), table, shape));
  Rows now(db, rowsInKeyOrder(otherSchema, table, shape));
  TableDifference difference(out, table, shape);
  bool ok = true;
  while (ok && (was.has() || now.has())) {
    // SQLite's changesets hold no row with a NULL in its key.
    if (was.has() && keyHasNull(was.row(), shape)) {
      was.step();
      continue;
    }
    if (now.has() && keyHasNull(now.row(), shape)) {
      now.step();
      continue;
    }
    const int order = !now.has() ? -1 : !was.has() ? 1 : compareKeys(was.row(), now.row(), shape);
    if (order < 0) {
      difference.removed(was.row());
      was.step();
    } else if (order > 0) {
      difference.added(now.row());
      now.step();
    } else {
      difference.compare(was.row(), now.row());
      was.step();
      now.step();
    }
    ok = out.pieceDone();
  }
  const Rows* broken = was.failed() ? &was : now.failed() ? &now : nullptr;
  if (broken && error) *error = broken->error();
  return ok && !broken;
}
}  // namespace

bool writeDifference(RootsMagicDatabase& db, const QString& otherSchema, const QStringList& tables,
                     const ChangesetSink& sink, QStringList* passedOver, QString* error) {
  sqlite3* handle = ChangeSessionAccess::handle(db);
  if (!handle) {
    if (error) *error = QStringLiteral("No database is open.");
    return false;
  }
  ChangesetWriter out(sink);
  for (const QString& table : tables) {
    const std::optional<TableShape> shape = shapeOf(db, table, error);
    if (!shape) return false;
    if (shape->keyColumns.empty()) {
      if (passedOver) *passedOver << table;
      continue;
    }
    if (!writeTable(handle, otherSchema, table, *shape, out, error)) return false;
  }
  return out.handOn();
}
}  // namespace Changesets
