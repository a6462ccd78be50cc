#pragma once
// The one connection to a RootsMagic file. It is the only code that calls
// SQLite: every operation binds its values, quotes its identifiers and runs one
// statement per prepare. Failures come back as values (a flag and the
// database's own message), never as exceptions, and never as a dialog.
//
//   RootsMagicDatabase db;
//   if (!db.connect(path)) show(db.errorMessage());
//   db.loadModule(modulePath);  db.GetDatabaseVersion("rmtree");

#include "db/DatabaseCopy.h"
#include "db/Progress.h"
#include "db/RowSet.h"
#include "db/Statement.h"
#include "db/VersionRecord.h"
#include "format/DateStyle.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

struct sqlite3;
class QueryInterrupt;

using ColumnValues = std::vector<std::pair<QString, QVariant>>;
// A scalar SQL function written in C++: its arguments as values (NULL as a
// null QVariant), its result a value of the same kinds.
using SqlFunction = std::function<QVariant(const SqlValues& arguments)>;

class RootsMagicDatabase {
public:
  RootsMagicDatabase() = default;
  ~RootsMagicDatabase();
  RootsMagicDatabase(const RootsMagicDatabase&) = delete;
  RootsMagicDatabase& operator=(const RootsMagicDatabase&) = delete;

  qint64 rmVersion = 0;
  QString stVersion;
  // What GetDatabaseVersion found: without a readable record rmVersion says
  // nothing of the tree, and nothing that depends on the version may run.
  VersionRecordState versionRecord = VersionRecordState::Read;

  // Create: Tarnwick's own files (never a tree), made when missing.
  enum class Access { ReadWrite, ReadOnly, Create };

  // Opens an existing file (read-write, or read-only when the file or folder
  // allows no writing or ReadOnly is asked for) and reads its schema, so that
  // a file that is not a database fails here rather than at the first query.
  // An empty file, a folder, a pipe or a device is no tree either.
  bool connect(const QString& file, Access access = Access::ReadWrite);
  // The tree's own unique identity (the UniqueID of its version record) as
  // the file holds it now; empty when it has none.
  QString uniqueId();
  // Empty while the file at databaseFile() is still the one this connection
  // opened (the same file on disk, the same UniqueID); otherwise what became
  // of it: another file was moved or copied over it, or it is gone.
  QString replacedOnDisk();
  // A fresh, empty database in memory, for trying things that must not touch a tree.
  bool connectInMemory();
  bool isConnected() const { return db != nullptr; }
  QString databaseFile() const { return file; }
  // Tells this opening of a tree from every other in this run (a reopening
  // of the same file included); 0 until a connect succeeded.
  quint64 openingNumber() const { return opening; }
  // True when the last connect failed only because another program holds a
  // lock on the file, not because the file is no database.
  bool lockedByAnotherProgram() const { return lockedOut; }
  // How long a statement waits for another program's lock before failing.
  void setBusyTimeout(int milliseconds);
  // The wait every new connection starts with (5 s); tests shorten it.
  static void setDefaultBusyTimeout(int milliseconds);
  static int defaultBusyTimeout();

  // Loads an SQLite extension module with the entry point
  // sqlite3_extension_init. Loading is enabled only for this one statement.
  // The outcome is kept in error()/errorMessage() but an open goes on without it.
  bool loadModule(const QString& libraryPath);
  // The module the last successful loadModule loaded into this opening;
  // empty when none. A second connection to the tree or a copy of it loads
  // this one, so that every connection sorts names alike.
  QString loadedModule() const { return module; }
  // Reads the version record (ConfigTable, RecType 1) into rmVersion and
  // stVersion; anything unreadable leaves them as they were, and
  // versionRecord says what was found.
  void GetDatabaseVersion(const QString& extension);
  static QString FieldType(qint64 code);
  // How this connection's readable values show dates (View > Date Style, or
  // a command's option): the grid, its find and sort, the exports and the
  // Verify window all read them through this connection, so all follow it.
  // A new connection leaves dates to the tree's setting.
  void setDateStyle(const DateStyle& style) { readableDateStyle = style; }
  const DateStyle& dateStyle() const { return readableDateStyle; }
  // Makes `function` callable from this connection's SQL as name(...) with
  // exactly `arguments` arguments. It must give the same result for the same
  // arguments (SQLite may use it in an index's expression or reuse a result).
  bool addFunction(const QString& name, int arguments, SqlFunction function);

  Statement prepare(const QString& sql, const SqlValues& values = {});
  QueryResult select(const QString& sql, const SqlValues& values = {});
  // Runs one statement; a failure only sets error() and errorMessage().
  bool sqlExecute(const QString& sql, const SqlValues& values = {});
  bool error() const { return lastFailed; }
  QString errorMessage() const { return lastError; }

  // Real tables in schema order, without SQLite's own; column "TableName".
  QueryResult tableList();
  // Columns of a table in order: ColumnName, FieldType, IsPrimary, NotNull, Length.
  QueryResult fieldSchema(const QString& table);
  // The columns a record shows, in table order, generated ones included
  // (which fieldSchema leaves out): ColumnName, and Generated, "True" for a
  // column the table computes itself and that is never written.
  QueryResult recordColumns(const QString& table);
  // The column that is the table's row id under a name of its own (declared
  // INTEGER PRIMARY KEY, the key's only column): a new record left without it
  // gets the next number. Empty when the table has none.
  QString rowidAlias(const QString& table);

  bool insertRecord(const QString& table, const ColumnValues& values);
  // One INSERT of the named columns (values ?1..?n in that order), prepared
  // once and run for many rows with Statement::execute. A name the table
  // lacks makes the statement fail with the database's own message.
  Statement prepareInsert(const QString& table, const QStringList& columns);
  bool updateRecord(const QString& table, qint64 rowid, const ColumnValues& values);
  bool deleteRecord(const QString& table, qint64 rowid);
  // Runs one statement inside a savepoint, so that a statement refused
  // halfway (a trigger's RAISE(FAIL), an OR FAIL clause) keeps none of its
  // changes while the transaction around it goes on with the next one.
  bool executeInSavepoint(const QString& sql, const SqlValues& values = {});
  bool commit();
  // Starts a write transaction (BEGIN IMMEDIATE). SQLite turns that into a
  // read transaction on a file it opened read-only; this refuses instead,
  // with the database's own message, so no writer starts work it cannot keep.
  bool beginWriting();
  // True when SQLite opened the file read-only (the system refused writing).
  bool isReadOnly() const;
  qint64 lastRowID() const;
  bool inTransaction() const;
  void rollback();  // leaves error() and errorMessage() as they were

  // Copies the whole tree, as one consistent state even while another program
  // writes to it, into a new file at target (whatever is there is replaced):
  // one file with every page, never in WAL mode, so SQLite puts no -wal or
  // -shm file beside it when it is opened.
  // The progress callback gets pages copied and pages in all; returning false
  // stops the copy and leaves target unfinished for the caller to remove.
  CopyOutcome copyTo(const QString& target, const ProgressCallback& progress = {});
  // A byte copy of the tree's file (open as `treeDescriptor`) into the empty
  // file open as `targetDescriptor` at targetPath, taken inside a read
  // transaction of this connection, so that no writer, here or in another
  // program, can commit while the bytes are read. A tree in WAL mode, whose
  // writers do not wait for readers, is copied with the online backup instead.
  CopyOutcome copyFileTo(int treeDescriptor, int targetDescriptor, const QString& targetPath,
                         const ProgressCallback& progress = {});
  // Replaces the open tree with the tree in the file source, in one
  // transaction: an interruption leaves the tree as it was or as the copy.
  CopyOutcome restoreFrom(const QString& source);
  // PRAGMA quick_check: empty when the tree passes, otherwise what it found.
  QString quickCheckProblems();

private:
  friend class QueryInterrupt;
  friend struct ChangeSessionAccess;
  // Runs an UPDATE or DELETE meant for one record; one that would change
  // none or several changes nothing and fails.
  bool changeOneRecord(const QString& sql, const SqlValues& values);
  // Runs `work` inside a savepoint: undone when it fails, released (which
  // commits, outside a transaction) when it succeeds.
  bool inSavepoint(const std::function<bool()>& work);
  void remember(const Statement& statement);
  void remember(bool failed, const QString& message);
  // The UniqueID now; *unreadable tells a tree that could not be read (locked) from one without.
  QString readUniqueId(bool* unreadable);
  // Lets a QueryInterrupt that outlives the connection know it is gone.
  void forgetInterrupt();
  sqlite3* db = nullptr;
  QueryInterrupt* interrupt = nullptr;
  QString file;
  bool lastFailed = false;
  QString lastError;
  bool lockedOut = false;
  quint64 opening = 0;
  QString module;
  DateStyle readableDateStyle;  // the readable functions hold its address
  // The file as it was opened: its device and inode, and its UniqueID.
  quint64 openedDevice = 0;
  quint64 openedInode = 0;
  QString openedUniqueId;
};

// Opens a transaction and rolls it back unless commit() succeeded. Inside a
// transaction already open (one work of several that must go in together),
// it opens a savepoint instead: commit() keeps its work for the outer
// transaction to save, and otherwise only its own work is undone.
class TransactionGuard {
public:
  explicit TransactionGuard(RootsMagicDatabase& database);
  ~TransactionGuard();
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;
  bool begun() const { return active; }
  bool commit();

private:
  RootsMagicDatabase& db;
  bool active = false;
  bool nested = false;  // a savepoint inside a transaction that was open already
};
