#pragma once
// Lets long work stop a statement while SQLite is still inside it. While a
// QueryInterrupt lives, SQLite asks keepGoing() every few thousand steps of
// every statement on the connection; once it answers false the running
// statement stops and fails with SQLite's "interrupted", and so does every
// later one until the guard goes.
//
//   QueryInterrupt interrupt(db, [&] { return reportProgress(progress, done, total); });
//   Statement query = db.prepare(sql);
//   while (query.next()) ...;
//   if (interrupt.interrupted()) ... // cancelled, not failed
//
// keepGoing() must not use the connection: SQLite is in the middle of a step.

#include <functional>

class RootsMagicDatabase;

class QueryInterrupt {
public:
  QueryInterrupt(RootsMagicDatabase& db, std::function<bool()> keepGoing);
  ~QueryInterrupt();
  QueryInterrupt(const QueryInterrupt&) = delete;
  QueryInterrupt& operator=(const QueryInterrupt&) = delete;

  // True once keepGoing() answered false.
  bool interrupted() const { return stopped; }

  // How many steps of SQLite's virtual machine pass between two questions.
  static constexpr int kStepsBetweenChecks = 10000;

private:
  friend class RootsMagicDatabase;
  static int onProgress(void* self);
  // The connection closed under the guard: SQLite keeps asking until its
  // last statement is finalized, but there is nothing to switch off after.
  void forgetConnection() { db = nullptr; }
  RootsMagicDatabase* db;
  std::function<bool()> keepGoing;
  bool stopped = false;
};
