#pragma once
// The outcome of copying a whole tree with SQLite's online backup: into a new
// file (a safety copy) or from a copy back into the open tree (a restore).

#include <QString>

struct CopyOutcome {
  enum class Result { Done, Cancelled, Failed };
  Result result = Result::Failed;
  QString error;      // why it failed: the database's message and the system's reason
  bool busy = false;  // it failed only because another program held a lock on a file

  bool done() const { return result == Result::Done; }
  bool cancelled() const { return result == Result::Cancelled; }
};
