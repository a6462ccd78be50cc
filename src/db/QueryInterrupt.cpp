#include "db/QueryInterrupt.h"

#include "db/RootsMagicDatabase.h"

#include <sqlite3.h>

QueryInterrupt::QueryInterrupt(RootsMagicDatabase& database, std::function<bool()> ask)
    : db(&database), keepGoing(std::move(ask)) {
  if (!db->db || !keepGoing || db->interrupt) {  // one guard per connection
    db = nullptr;
    return;
  }
  db->interrupt = this;
  sqlite3_progress_handler(db->db, kStepsBetweenChecks, &QueryInterrupt::onProgress, this);
}

QueryInterrupt::~QueryInterrupt() {
  if (!db) return;
  db->interrupt = nullptr;
  if (db->db) sqlite3_progress_handler(db->db, 0, nullptr, nullptr);
}

int QueryInterrupt::onProgress(void* self) {
  auto* guard = static_cast<QueryInterrupt*>(self);
  if (!guard->stopped && !guard->keepGoing()) guard->stopped = true;
  return guard->stopped ? 1 : 0;  // non-zero ends the statement with SQLITE_INTERRUPT
}
