#pragma once
// One change of a tree: the one way every write goes, from the record editor
// to a Restore. It makes sure the file is still the tree that was opened,
// has the safety copy made when one is due, opens the transaction, records
// what the writer changes (SQLite's session extension), gives the writer
// the values the genealogy program derives, and at the end files the
// change's history entry, on disk, before the tree's own commit: all or
// nothing. Dropped without commit(), it takes everything back.
//
//   TreeChange change(target, "Delete All of EventTable", TreeChange::Reach::WholeTable);
//   if (!change.begin()) return say(change.error());   // nothing written (a declined copy says nothing)
//   change.emptyTable("EventTable");                   // or insertRecord, updateRecord, change.db()...
//   if (!change.commit()) return say(change.error());
//
// prepare() alone does the checks and the copy, for a window that wants them
// before it looks at its input; begin() then only opens the transaction.

#include "db/DerivedValues.h"
#include "db/RootsMagicDatabase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ChangeSession;
class HistoryStore;

// What a safety copy before a change came to: go on (with the copy's path,
// empty when none was made) or not (the user cancelled or said No).
struct SafetyCopyDecision {
  bool goOn = true;
  QString copyPath;
};
// Asked before a change, in words as the copy's list shows them; wholeTable
// for a change of a whole table or the whole tree.
using SafetyCopyPolicy = std::function<SafetyCopyDecision(const QString& change, bool wholeTable)>;
// Asked when the history cannot take an entry: true to change the tree all
// the same, knowing the change cannot be undone.
using WithoutHistoryPolicy = std::function<bool(const QString& problem)>;

// The open tree as every change of it meets it; just the connection for a
// change without safety copies or history (tests, benchmarks, a file of
// Tarnwick's own making).
struct ChangeTarget {
  explicit ChangeTarget(RootsMagicDatabase& tree, HistoryStore* kept = nullptr, SafetyCopyPolicy copies = {},
                        WithoutHistoryPolicy unkept = {})
      : db(tree), history(kept), safetyCopy(std::move(copies)), withoutHistory(std::move(unkept)) {}
  RootsMagicDatabase& db;
  HistoryStore* history = nullptr;      // where entries go; null: none are kept
  SafetyCopyPolicy safetyCopy;          // empty: no copies
  WithoutHistoryPolicy withoutHistory;  // empty: go on without an entry
};

class TreeChange {
public:
  // Records: some records (the copy rules of an edit). WholeTable: Delete
  // All, imports, Census Fix (a copy every time). WholeFile: a Restore.
  enum class Reach { Records, WholeTable, WholeFile };
  enum class Failure {
    None,
    Replaced,  // the file on disk is no longer the tree opened
    Declined,  // the user cancelled the copy or said No
    Database,  // the tree refused (locked, read-only, a constraint...)
    History,   // the entry could not be filed
  };

  TreeChange(const ChangeTarget& target, QString words, Reach reach = Reach::Records);
  ~TreeChange();
  TreeChange(const TreeChange&) = delete;
  TreeChange& operator=(const TreeChange&) = delete;

  bool prepare();
  bool begin();
  RootsMagicDatabase& db() const { return target.db; }

  // ---- Writing ------------------------------------------------------------
  // A new record with the values the program writes besides the typed ones;
  // its rowid in *rowid.
  bool insertRecord(const QString& table, const ColumnValues& typed, qint64* rowid = nullptr);
  // The changed values, those that follow them and the time of the change.
  bool updateRecord(const QString& table, qint64 rowid, const ColumnValues& changed);
  bool deleteRecord(const QString& table, qint64 rowid);
  // Delete All: every row of the table, in a savepoint (a trigger that
  // refuses one row keeps them all). As the change's only write it is
  // recorded from the table's rows as they are, which spares the per-row
  // recording its time and memory.
  bool emptyTable(const QString& table);
  // For writers of many rows: the plan that completes each new row, and the
  // assignment of the time of the change.
  InsertPlan insertPlan(const QString& table, const QStringList& given) const;
  DerivedValues::Assignment changeStamp(const QString& table, int parameter) const;
  // A Restore (Reach::WholeFile): the tree becomes the copy, in one
  // transaction of SQLite's backup; the entry holds the rows it changed.
  bool replaceWith(const QString& copyPath);

  // ---- Ending -------------------------------------------------------------
  // The words of the entry, when they are known only at the end
  // ("Import of births.txt into EventTable: 214 records").
  void setWords(const QString& words) { entryWords = words; }
  bool commit();
  // Takes everything back now (also what the destructor does).
  void rollback();

  // Undo and Redo: this change takes entries back (or makes one again); it
  // files that instead of an entry of its own. Set before begin().
  void recordAsTakingBack(const std::vector<qint64>& entries, bool back);

  Failure failure() const { return failed; }
  QString error() const { return message; }
  QString copyPath() const { return copy; }
  QString words() const { return entryWords; }
  // The entry commit() filed; 0 when none (no history, nothing changed).
  qint64 entryNumber() const { return filed; }

private:
  bool fail(Failure kind, const QString& text);
  bool stillTheOpenedTree();
  bool keepsEntries() const;
  bool recordEmptyingCheaply(const QString& table);
  QString unrecordedTables();
  bool fileTakingBack();
  void settleEntry();

  ChangeTarget target;
  QString copyWords;  // the words as the copy's list shows them
  QString entryWords;
  Reach reach;
  enum class State { Idle, Prepared, Begun, Committed, RolledBack };
  State state = State::Idle;
  bool historyOff = false;
  std::unique_ptr<ChangeSession> session;
  struct Entry;
  std::unique_ptr<Entry> entry;  // an entry written before commit (Delete All, Restore)
  std::vector<qint64> takingBack;
  bool takeBack = true;
  Failure failed = Failure::None;
  QString message;
  QString copy;
  qint64 filed = 0;
};
