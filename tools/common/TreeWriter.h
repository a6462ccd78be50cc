#pragma once
// What the two tree-making programs (the sample tree and the benchmark tree)
// share: a connection that creates the file and loads the RMNOCASE module, a
// reusable prepared INSERT, and RootsMagic's date text and sort key. These
// programs stop with a message on the first error: they only make files.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace treewriter {
class Database {
public:
  Database(const std::string& path, const char* programName) : program(programName) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      fail("cannot create " + path);
  }
  ~Database() { sqlite3_close(db); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void loadModule(const std::string& path) {
    sqlite3_enable_load_extension(db, 1);
    char* error = nullptr;
    if (sqlite3_load_extension(db, path.c_str(), "sqlite3_extension_init", &error) != SQLITE_OK)
      fail("cannot load " + path + ": " + (error ? error : ""));
    sqlite3_enable_load_extension(db, 0);
  }
  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      fail(std::string(error ? error : "error") + " in: " + sql.substr(0, 120));
  }
  sqlite3* handle() const { return db; }
  [[noreturn]] void fail(const std::string& message) const {
    std::fprintf(stderr, "%s: %s (%s)\n", program, message.c_str(), db ? sqlite3_errmsg(db) : "");
    std::exit(1);
  }

private:
  const char* program;
  sqlite3* db = nullptr;
};

// One prepared INSERT; values are bound by position, then the row is written.
class Insert {
public:
  Insert(Database& database, const char* sql) : database(database) {
    if (sqlite3_prepare_v2(database.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) database.fail(sql);
  }
  ~Insert() { sqlite3_finalize(stmt); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  Insert& integer(std::int64_t value) {
    sqlite3_bind_int64(stmt, ++column, value);
    return *this;
  }
  Insert& real(double value) {
    sqlite3_bind_double(stmt, ++column, value);
    return *this;
  }
  Insert& text(const std::string& value) {
    sqlite3_bind_text(stmt, ++column, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Insert& null() {
    sqlite3_bind_null(stmt, ++column);
    return *this;
  }
  Insert& blob(const std::string& value) {
    sqlite3_bind_blob(stmt, ++column, value.data(), int(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  void write() {
    if (sqlite3_step(stmt) != SQLITE_DONE) database.fail("insert failed");
    sqlite3_reset(stmt);
    column = 0;
  }

private:
  Database& database;
  sqlite3_stmt* stmt = nullptr;
  int column = 0;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// RootsMagic's date text and sort key for a year, month and day.
inline std::string rmDate(int year, int month, int day) {
  char text[64];  // room for any int year, so the text is never cut
  std::snprintf(text, sizeof text, "D.+%04d%02d%02d..+00000000..", year, month, day);
  return text;
}

inline std::int64_t sortDate(int year, int month, int day) {
  return (std::int64_t(year + 10000) << 49) + (std::int64_t(month) << 45) + (std::int64_t(day) << 39) +
         0x1FFFFFFFFFull;
}
}  // namespace treewriter
