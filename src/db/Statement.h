#pragma once
// One prepared SQLite statement, finalized when the object goes away.
//
//   auto st = db.prepare("SELECT rowid,* FROM \"T\" WHERE x = ?1", {value});
//   while (st.next()) use(st.text(0));
//   if (st.failed()) show(st.errorMessage());

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

using SqlValues = std::vector<QVariant>;  // a null QVariant binds NULL

class Statement {
public:
  Statement() = default;
  Statement(sqlite3* db, const QString& sql, const SqlValues& values);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Steps to the next row; false at the end or on an error (see failed()).
  bool next();
  // Runs a statement that returns no rows to its end.
  bool run();
  // Runs the statement once more with new values and keeps it prepared, so
  // that one INSERT serves every row of a long import. A failure is reported
  // in failed()/errorMessage() until the next call; the statement stays usable.
  // Use either this or next()/run() on one statement, not both.
  bool execute(const SqlValues& values);

  bool failed() const { return hasFailed; }
  QString errorMessage() const { return error; }

  int columnCount() const;
  QString columnName(int column) const;
  int columnIndex(const QString& name) const;  // -1 when absent; ignores case
  bool isNull(int column) const;
  // The column as UTF-8 text: integers in decimal, REAL as SQLite prints it,
  // NULL as empty. The view is valid until the next call of next().
  const char* textData(int column, int* size) const;
  QString text(int column) const;
  QByteArray bytes(int column) const;
  qint64 int64(int column) const;
  int valueType(int column) const;  // SQLITE_INTEGER, SQLITE_TEXT, ...
  // True when the column holds the same value as otherColumn of other's
  // current row, as SQLite's IS compares them with no collation: NULL is
  // NULL, numbers by value (1 is 1.0), text and blobs byte for byte (letter
  // case counts), and text never equals a blob.
  bool sameValue(int column, const Statement& other, int otherColumn) const;

private:
  void fail();
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  bool hasFailed = false;
  QString error;
};
