// Whole-tree copies through SQLite's online backup: the safety copy written
// before the first change, and the restore of such a copy into the open tree.

#include "db/DatabaseCopy.h"

#include "db/FileBytes.h"
#include "db/RootsMagicDatabase.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Pages per step: large enough that the copy runs at the speed of the disk,
// small enough that progress and Cancel answer several times a second.
constexpr int kPagesPerStep = 2048;
constexpr int kBusyPauseMs = 20;

// The database's message, and the system's reason when a read or write of a
// file failed ("disk I/O error" alone does not say that the disk is full).
QString failureText(sqlite3* handle) {
  if (!handle) return QStringLiteral("out of memory");
  QString text = QString::fromUtf8(sqlite3_errmsg(handle));
  const int systemError = sqlite3_system_errno(handle);
  if (systemError != 0)
    text += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(systemError)) + QLatin1Char(')');
  return text;
}

bool isBusy(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A connection closed on every path out.
struct Connection {
  sqlite3* handle = nullptr;
  ~Connection() {
    if (handle) sqlite3_close_v2(handle);
  }
};

// A copy of a tree in WAL mode says so in its header, as the tree does
// (bytes 18 and 19, the file format's versions, are 2), and SQLite would put
// a -wal and a -shm file beside it whenever it is opened, left behind where
// the opening is read-only. The copy holds every page itself, so it is
// marked a file of the rollback journal (1 and 1), as PRAGMA journal_mode =
// DELETE marks a tree, and stays one file. Empty when done, else the reason.
QString markRollbackJournal(const QString& path) {
  const int file = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return QString::fromLocal8Bit(std::strerror(errno));
  unsigned char versions[2] = {};
  QString problem;
  if (::pread(file, versions, 2, 18) != 2) {
    problem = QStringLiteral("The copy is shorter than a database's header.");
  } else if (versions[0] == 2 || versions[1] == 2) {
    const unsigned char rollback[2] = {1, 1};
    if (::pwrite(file, rollback, 2, 18) != 2) problem = QString::fromLocal8Bit(std::strerror(errno));
  }
  ::close(file);
  return problem;
}

// Runs the backup to its end, waiting up to busyMs for locks held elsewhere.
// Gives the step's final code: SQLITE_DONE when every page was copied.
int runBackup(sqlite3_backup* backup, int pagesPerStep, int busyMs, const ProgressCallback& progress, bool& cancelled) {
  int waited = 0;
  for (;;) {
    const int rc = sqlite3_backup_step(backup, pagesPerStep);
    if (rc == SQLITE_DONE) return rc;
    if (isBusy(rc)) {
      if (waited >= busyMs) return rc;
      sqlite3_sleep(kBusyPauseMs);
      waited += kBusyPauseMs;
      continue;
    }
    if (rc != SQLITE_OK) return rc;
    waited = 0;
    const int total = sqlite3_backup_pagecount(backup);
    if (!reportProgress(progress, total - sqlite3_backup_remaining(backup), total)) {
      cancelled = true;
      return rc;
    }
  }
}
}  // namespace

CopyOutcome RootsMagicDatabase::copyTo(const QString& target, const ProgressCallback& progress) {
  CopyOutcome outcome;
  if (!db) {
    outcome.error = QStringLiteral("No database is open.");
    return outcome;
  }
  Connection copy;
  if (sqlite3_open_v2(target.toUtf8().constData(), &copy.handle,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    outcome.error = failureText(copy.handle);
    return outcome;
  }
  sqlite3_extended_result_codes(copy.handle, 1);
  // The copy is a new file under a temporary name: a journal would only
  // double the writing. One sync at the end puts it on the disk before the
  // tree is changed.
  sqlite3_exec(copy.handle, "PRAGMA journal_mode=OFF; PRAGMA synchronous=NORMAL; PRAGMA locking_mode=EXCLUSIVE",
               nullptr, nullptr, nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(copy.handle, "main", db, "main");
  if (!backup) {
    outcome.error = failureText(copy.handle);
    return outcome;
  }
  bool cancelled = false;
  const int rc = runBackup(backup, kPagesPerStep, defaultBusyTimeout(), progress, cancelled);
  sqlite3_backup_finish(backup);
  if (cancelled) {
    outcome.result = CopyOutcome::Result::Cancelled;
    return outcome;
  }
  if (rc != SQLITE_DONE) {
    outcome.error = failureText(copy.handle);
    outcome.busy = isBusy(rc);
    return outcome;
  }
  const int closed = sqlite3_close(copy.handle);
  copy.handle = nullptr;
  if (closed != SQLITE_OK) {
    outcome.error = QString::fromUtf8(sqlite3_errstr(closed));
    return outcome;
  }
  outcome.error = markRollbackJournal(target);
  if (!outcome.error.isEmpty()) return outcome;
  outcome.result = CopyOutcome::Result::Done;
  return outcome;
}

CopyOutcome RootsMagicDatabase::copyFileTo(int treeDescriptor, int targetDescriptor, const QString& targetPath,
                                           const ProgressCallback& progress) {
  CopyOutcome outcome;
  if (!db) {
    outcome.error = QStringLiteral("No database is open.");
    return outcome;
  }
  const QueryResult mode = select(QStringLiteral("PRAGMA journal_mode"));
  if (mode.ok && mode.rows.rowCount() == 1 &&
      mode.rows.text(0, 0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
    return copyTo(targetPath, progress);
  // The read transaction holds SQLite's shared lock from its first read to
  // its end: a writer may prepare its change meanwhile but not commit it.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    outcome.error = failureText(db);
    return outcome;
  }
  struct EndReading {
    sqlite3* handle;
    ~EndReading() { sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr); }
  } endReading{db};
  const int read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (read != SQLITE_OK) {
    outcome.error = failureText(db);
    outcome.busy = isBusy(sqlite3_extended_errcode(db));
    return outcome;
  }
  struct stat tree {};
  if (::fstat(treeDescriptor, &tree) != 0) {
    outcome.error = QString::fromLocal8Bit(std::strerror(errno));
    return outcome;
  }
  return copyFileBytes(treeDescriptor, targetDescriptor, qint64(tree.st_size), progress);
}

CopyOutcome RootsMagicDatabase::restoreFrom(const QString& source) {
  CopyOutcome outcome;
  if (!db) {
    outcome.error = QStringLiteral("No database is open.");
    return outcome;
  }
  if (inTransaction()) {
    outcome.error = QStringLiteral("A change to the tree is still being written.");
    return outcome;
  }
  if (isReadOnly()) {
    outcome.error = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
    return outcome;
  }
  Connection copy;
  if (sqlite3_open_v2(source.toUtf8().constData(), &copy.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    outcome.error = failureText(copy.handle);
    return outcome;
  }
  sqlite3_backup* backup = sqlite3_backup_init(db, "main", copy.handle, "main");
  if (!backup) {
    outcome.error = failureText(db);
    return outcome;
  }
  // Every page in one step, so one transaction of the tree takes them all.
  bool cancelled = false;
  const int rc = runBackup(backup, -1, defaultBusyTimeout(), {}, cancelled);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    outcome.error = failureText(db);
    outcome.busy = isBusy(rc);
    remember(true, outcome.error);
    return outcome;
  }
  remember(false, QString());
  // The tree is the copy now, with the copy's UniqueID: this connection
  // wrote it, so the file on disk is still the one it opened.
  openedUniqueId = uniqueId();
  outcome.result = CopyOutcome::Result::Done;
  return outcome;
}

QString RootsMagicDatabase::quickCheckProblems() {
  const QueryResult check = select(QStringLiteral("PRAGMA quick_check"));
  if (!check.ok) return check.error;
  QStringList problems;
  for (int row = 0; row < check.rows.rowCount(); ++row) problems << check.rows.text(row, 0);
  if (problems == QStringList{QStringLiteral("ok")}) return {};
  return problems.join(QLatin1Char('\n'));
}
