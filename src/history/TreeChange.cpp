/*
 * Carries one change to a tree through prepare, begin, its writes and commit, so that its history
 * entry is on disk before the tree's own commit. prepare checks that the file is still the opened
 * tree and that the history store can take an entry, and asks for a safety copy. begin locks the
 * tree and attaches a ChangeSession that records the writes. commit writes the session's changeset
 * into a new entry, files it, commits the tree and settles the entry; any failure rolls the tree
 * back and forgets a filed entry. A Restore ends in replaceWith instead, and undoing or redoing
 * entries only marks them.
 */
#include "history/TreeChange.h"

#include "db/ChangeSession.h"
#include "db/DatabaseMethods.h"
#include "history/HistoryStore.h"
#include "userdata/SafetyCopies.h"

#include <QDir>

using DatabaseMethods::quoteIdentifier;

namespace {
const QString kCopySchema = QStringLiteral("tarnwick_copy");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

bool hasPrimaryKey(RootsMagicDatabase& db, const QString& table) {
  const QueryResult key =
      db.select(QStringLiteral("SELECT count(*) FROM pragma_table_info(?1, 'main') WHERE pk > 0"), {table});
  return key.ok && key.rows.text(0, 0) != QLatin1String("0");
}

// A table whose deletion writes nothing else: no trigger of its own, and no
// foreign key that the connection enforces.
bool deletesOnlyItself(RootsMagicDatabase& db, const QString& table) {
  // The first column adds the table's own triggers to every temporary trigger, whatever its table;
  // the second is the connection's foreign_keys setting, 1 when enforced. Both must be 0.
  const QueryResult triggers = db.select(
      QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE "
                     "NOCASE) + (SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'), "
                     "(SELECT foreign_keys FROM pragma_foreign_keys)"),
      {table});
  return triggers.ok && triggers.rows.text(0, 0) == QLatin1String("0") &&
         triggers.rows.text(0, 1) == QLatin1String("0");
}

bool sameSchema(RootsMagicDatabase& db, const QString& other) {
  const QString entries = QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master");
  // EXCEPT both ways: 1 only when each schema entry of main is in other and each of other is in
  // main, matched by type, name, table and SQL text. other goes into the SQL as it stands, so it
  // is a schema name, not a value.
  const QueryResult same = db.select(QStringLiteral("SELECT NOT EXISTS (%1 EXCEPT %2) AND NOT EXISTS (%2 EXCEPT %1)")
                                         .arg(entries.arg(QStringLiteral("main")), entries.arg(other)));
  return same.ok && same.rows.text(0, 0) == QLatin1String("1");
}

// The same two-way EXCEPT over every column, for the tables replaceWith does not diff: those
// without a primary key.
bool sameRows(RootsMagicDatabase& db, const QString& table, const QString& other) {
  const QString main = QStringLiteral("SELECT * FROM main.") + quoteIdentifier(table);
  const QString theirs = QStringLiteral("SELECT * FROM %1.").arg(other) + quoteIdentifier(table);
  const QueryResult same =
      db.select(QStringLiteral("SELECT NOT EXISTS (%1 EXCEPT %2) AND NOT EXISTS (%2 EXCEPT %1)").arg(main, theirs));
  return same.ok && same.rows.text(0, 0) == QLatin1String("1");
}
}  // namespace

// An entry written before the tree's commit, with what it needs to be filed.
struct TreeChange::Entry {
  std::unique_ptr<HistoryStore::NewEntry> writing;
  bool storedBackward = false;
  QString notUndoable;
  std::optional<std::vector<Changesets::TableCount>> counts;  // when known without reading the changeset again
};

TreeChange::TreeChange(const ChangeTarget& changeTarget, QString words, Reach changeReach)
    : target(changeTarget), copyWords(words), entryWords(std::move(words)), reach(changeReach) {}

TreeChange::~TreeChange() { rollback(); }

// Keeps the kind and text of the failure and returns false, so that each step can end with return
// fail(...).
bool TreeChange::fail(Failure kind, const QString& text) {
  failed = kind;
  message = text;
  return false;
}

// An entry is written only with a store that was ready at prepare, and never when the change takes
// entries back or makes them again: that kind of change marks the existing entries instead.
bool TreeChange::keepsEntries() const { return target.history && !historyOff && takingBack.empty(); }

void TreeChange::recordAsTakingBack(const std::vector<qint64>& entries, bool back) {
  takingBack = entries;
  takeBack = back;
}

bool TreeChange::stillTheOpenedTree() {
  const QString what = target.db.replacedOnDisk();
  if (what.isEmpty()) return true;
  return fail(Failure::Replaced,
              QStringLiteral("The tree %1 %2, so nothing was written.").arg(native(target.db.databaseFile()), what));
}

bool TreeChange::prepare() {
  // A second call does not repeat the checks: it is true once prepared or begun, and false after a
  // commit or a rollback.
  if (state != State::Idle) return state == State::Prepared || state == State::Begun;
  if (!stillTheOpenedTree()) return false;
  if (target.history) {
    const QString problem = target.history->readyProblem();
    if (!problem.isEmpty()) {
      // Taking back needs the store to mark entries, so it cannot go on without one. Any other
      // change goes on unrecorded when withoutHistory agrees, or when no withoutHistory is given.
      if (!takingBack.empty()) return fail(Failure::History, problem);
      if (target.withoutHistory && !target.withoutHistory(problem)) return fail(Failure::Declined, QString());
      historyOff = true;
    }
  }
  if (target.safetyCopy) {
    // The second argument is true for any reach other than Records. The copy's path is kept even
    // when the user declines.
    const SafetyCopyDecision decision = target.safetyCopy(copyWords, reach != Reach::Records);
    copy = decision.copyPath;
    if (!decision.goOn) return fail(Failure::Declined, QString());
  }
  state = State::Prepared;
  return true;
}

bool TreeChange::begin() {
  if (state == State::Begun) return true;
  if (!prepare()) return false;
  // A Restore takes no write lock and no session here; replaceWith records it and replaces the
  // file.
  if (reach == Reach::WholeFile) {
    state = State::Begun;
    return true;
  }
  if (!target.db.beginWriting()) return fail(Failure::Database, target.db.errorMessage());
  // Once the tree is locked for writing, nobody can put another file in its place unseen.
  if (!stillTheOpenedTree()) {
    target.db.rollback();
    return false;
  }
  if (keepsEntries()) {
    // Attached before any write, so that every row the change writes goes into its changeset.
    session = std::make_unique<ChangeSession>(target.db);
    if (!session->attachAll()) {
      const QString why = session->errorMessage();
      session.reset();
      target.db.rollback();
      return fail(Failure::History, QStringLiteral("The change could not be recorded: ") + why);
    }
  }
  state = State::Begun;
  return true;
}

bool TreeChange::insertRecord(const QString& table, const ColumnValues& typed, qint64* rowid) {
  if (state != State::Begun) return false;
  if (!target.db.insertRecord(table, DerivedValues::forInsert(target.db, table, typed)))
    return fail(Failure::Database, target.db.errorMessage());
  // The rowid of the row just inserted, read before followWrites writes other rows.
  const qint64 added = target.db.lastRowID();
  if (rowid) *rowid = added;
  // What the program changes in other rows with it (a birth's year in the
  // person's names) goes in the same change.
  if (!DerivedValues::followWrites(target.db, table, {added})) return fail(Failure::Database, target.db.errorMessage());
  return true;
}

bool TreeChange::updateRecord(const QString& table, qint64 rowid, const ColumnValues& changed) {
  if (state != State::Begun) return false;
  if (!target.db.updateRecord(table, rowid, DerivedValues::forUpdate(target.db, table, rowid, changed)) ||
      !DerivedValues::followWrites(target.db, table, {rowid}))
    return fail(Failure::Database, target.db.errorMessage());
  return true;
}

bool TreeChange::deleteRecord(const QString& table, qint64 rowid) {
  if (state != State::Begun) return false;
  if (!target.db.deleteRecord(table, rowid)) return fail(Failure::Database, target.db.errorMessage());
  return true;
}

InsertPlan TreeChange::insertPlan(const QString& table, const QStringList& given) const {
  return InsertPlan(target.db, table, given);
}

DerivedValues::Assignment TreeChange::changeStamp(const QString& table, int parameter) const {
  return DerivedValues::changeStamp(target.db, table, parameter);
}

// Records the emptying of a table as the inserts that would put its rows back, so that SQLite can
// free the table's pages whole instead of deleting row by row under a session. Returns true when
// the entry was written this way or the table was already empty. Returns false when recording is
// left to the session, which is attached again if it was reset.
bool TreeChange::recordEmptyingCheaply(const QString& table) {
  // Only as the change's first write: the rows are recorded as they are now.
  if (!session || !session->isEmpty() || !session->tablesWritten().isEmpty() || entry) return false;
  RootsMagicDatabase& db = target.db;
  // With the session gone, rows written by a trigger or a foreign key action would go unrecorded,
  // and the inserts of this one table could not put them back.
  if (!deletesOnlyItself(db, table)) return false;
  // While any session lives, SQLite deletes row by row; without one it
  // frees the table's pages whole.
  session.reset();
  auto written = std::make_unique<Entry>();
  written->writing = target.history->newEntry();
  // The rows as their inserts into the empty table: what puts them back.
  Changesets::TableCount rows;
  if (written->writing && Changesets::writeTableAsInserts(db, table, written->writing->sink(), &rows)) {
    // The unfiled entry is dropped with written, and with no session left the change writes no
    // entry at all.
    if (rows.inserted == 0) return true;     // an empty table: nothing to record
    std::swap(rows.inserted, rows.deleted);  // counted as the change makes them: deleted
    written->storedBackward = true;
    written->counts = std::vector<Changesets::TableCount>{rows};
    entry = std::move(written);
    return true;
  }
  // Recorded row by row instead.
  written.reset();
  // Attached before the delete runs, so that the rows are recorded as deletes.
  session = std::make_unique<ChangeSession>(db);
  session->attachAll();
  return false;
}

bool TreeChange::emptyTable(const QString& table) {
  if (state != State::Begun) return false;
  // The cheap record is only an attempt: whatever it returns, the delete then runs the same way,
  // inside a savepoint.
  if (keepsEntries()) recordEmptyingCheaply(table);
  if (!target.db.executeInSavepoint(DatabaseMethods::rsSQL_DeleteAllRecords(table)))
    return fail(Failure::Database, target.db.errorMessage());
  return true;
}

// Lists the written tables that have no primary key, whose rows a session does not record; this
// text becomes the entry's reason it can never be taken back. Empty without a session.
QString TreeChange::unrecordedTables() {
  if (!session) return {};
  QStringList tables;
  for (const QString& table : session->tablesWritten())
    if (!hasPrimaryKey(target.db, table)) tables << table;
  if (tables.isEmpty()) return {};
  return QStringLiteral("The table %1 has no primary key, so its rows could not be recorded.")
      .arg(tables.join(QStringLiteral(", ")));
}

// Replaces the whole tree with the safety copy at copyPath. When entries are kept, the copy is
// attached and each table with a primary key is diffed, and the entry is filed before the file is
// replaced. Any failure to record ends the change as rolled back, with the tree untouched.
bool TreeChange::replaceWith(const QString& copyPath) {
  if (state != State::Begun || reach != Reach::WholeFile) return false;
  RootsMagicDatabase& db = target.db;
  if (keepsEntries()) {
    if (!db.sqlExecute(QStringLiteral("ATTACH DATABASE ?1 AS ") + kCopySchema, {copyPath}))
      return fail(Failure::Database, db.errorMessage());
    entry = std::make_unique<Entry>();
    entry->writing = target.history->newEntry();
    QString why = entry->writing ? QString() : target.history->problem();
    // When the tables or their SQL differ, rows cannot be matched: the entry gets no changeset,
    // only its reason.
    if (entry->writing && !sameSchema(db, kCopySchema)) {
      entry->notUndoable =
          QStringLiteral("The safety copy's tables are not the tree's, so the rows it changed could not be recorded.");
    } else if (entry->writing) {
      // The changes that turn the tree into the copy.
      ChangeSession rows(db, kCopySchema);
      const QueryResult tables = db.select(
          QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                         "ESCAPE '\\' ORDER BY rowid"));
      QStringList loose;
      // After the first failure recorded stays false, and && skips the later diffs.
      bool recorded = tables.ok;
      for (const QStringList& table : tables.rows.rows) {
        if (hasPrimaryKey(db, table[0]))
          recorded = recorded && rows.diff(QStringLiteral("main"), table[0]);
        else if (!sameRows(db, table[0], kCopySchema))
          loose << table[0];
      }
      recorded = recorded && rows.writeChangeset(entry->writing->sink());
      // A failed query gives its own error; otherwise the session gives the error.
      if (!recorded) why = tables.ok ? rows.errorMessage() : tables.error;
      if (!loose.isEmpty())
        entry->notUndoable = QStringLiteral("The table %1 has no primary key, so its rows could not be recorded.")
                                 .arg(loose.join(QStringLiteral(", ")));
    }
    // The copy is detached before restore replaces the file, whether or not recording succeeded.
    db.sqlExecute(QStringLiteral("DETACH DATABASE ") + kCopySchema);
    // storedBackward is false: the changeset runs from the tree to the copy, the same direction as
    // the change.
    if (why.isEmpty() && !entry->writing->file(entryWords, false, entry->notUndoable)) why = entry->writing->error();
    if (!why.isEmpty()) {
      entry.reset();
      state = State::RolledBack;
      return fail(Failure::History, QStringLiteral("The Restore could not be recorded: ") + why);
    }
  }
  // A failed restore leaves the state Begun, so rollback forgets the filed entry; for a WholeFile
  // reach it rolls nothing back in the database.
  const CopyOutcome outcome = SafetyCopies::restore(db, copyPath);
  if (!outcome.done()) {
    rollback();
    return fail(Failure::Database, outcome.error);
  }
  state = State::Committed;
  settleEntry();
  return true;
}

// Commits a change that undoes or redoes entries. The entries are marked on disk before the tree's
// commit; a failed commit makes the store forget the marks, and a successful one settles them. No
// new entry is written.
bool TreeChange::fileTakingBack() {
  if (!target.history->markTakingBack(takingBack, takeBack)) {
    const QString why = target.history->problem();
    rollback();
    return fail(Failure::History, why);
  }
  if (!target.db.commit()) {
    const QString why = target.db.errorMessage();
    target.history->forgetTakingBack(takingBack);
    rollback();
    return fail(Failure::Database, why);
  }
  state = State::Committed;
  target.history->settleTakingBack(takingBack, takeBack);
  return true;
}

bool TreeChange::commit() {
  if (state == State::Committed) return true;
  if (state != State::Begun || reach == Reach::WholeFile) return false;  // a Restore ends in replaceWith()
  // Without a store, a change that takes entries back commits like any other change, unrecorded.
  if (!takingBack.empty() && target.history) return fileTakingBack();
  if (keepsEntries()) {
    // Asked before the session is reset below. A table without a primary key makes an entry even
    // when the session holds nothing, so that the entry carries the reason it cannot be taken
    // back.
    const QString unrecorded = unrecordedTables();
    // Skipped when recordEmptyingCheaply has already written the entry, which also leaves no
    // session.
    if (!entry && session && (!session->isEmpty() || !unrecorded.isEmpty())) {
      entry = std::make_unique<Entry>();
      entry->writing = target.history->newEntry();
      if (!entry->writing || !session->writeChangeset(entry->writing->sink())) {
        const QString why = entry->writing ? entry->writing->error() : target.history->problem();
        // Both messages are read before rollback resets the session and drops the entry.
        const QString sessionWhy = session->errorMessage();
        rollback();
        return fail(Failure::History,
                    QStringLiteral("The change could not be recorded: ") + (why.isEmpty() ? sessionWhy : why));
      }
    }
    session.reset();
    if (entry) {
      // Tables without a primary key make the entry one that can never be taken back.
      if (entry->notUndoable.isEmpty()) entry->notUndoable = unrecorded;
      // Filed before the tree commits; if that commit then fails, rollback makes the store forget
      // the filed entry.
      if (!entry->writing->file(entryWords, entry->storedBackward, entry->notUndoable,
                                entry->counts ? &*entry->counts : nullptr)) {
        const QString why = entry->writing->error();
        rollback();
        return fail(Failure::History, QStringLiteral("The change could not be recorded: ") + why);
      }
    }
  }
  if (!target.db.commit()) {
    const QString why = target.db.errorMessage();
    rollback();
    return fail(Failure::Database, why);
  }
  state = State::Committed;
  settleEntry();
  return true;
}

// Keeps the filed entry's number in filed, then tells the store that the tree's commit went
// through. Does nothing for a change that wrote no entry.
void TreeChange::settleEntry() {
  if (!entry) return;
  filed = entry->writing->number();
  target.history->settle(filed);
  entry.reset();
}

// Also called by the destructor, so a second call does nothing: the session and the entry are
// already reset, and the state is no longer Begun. After a commit it leaves the state as
// Committed.
void TreeChange::rollback() {
  session.reset();
  if (entry) {
    // Filed already, on disk and waiting for the tree: taken away again.
    if (entry->writing && entry->writing->isFiled()) target.history->forget(entry->writing->number());
    entry.reset();
  }
  // A WholeFile change never began a write transaction, so there is none to roll back.
  if (state == State::Begun && reach != Reach::WholeFile) target.db.rollback();
  if (state != State::Committed) state = State::RolledBack;
}
