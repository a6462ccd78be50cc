#pragma once
// The history of one tree: an entry for each change Tarnwick made to it, kept
// in an SQLite file of its own in the folder "History" beside the safety
// copies, tied to the tree as the copies are (the tree's full path and its
// UniqueID). An entry holds its number, its time, what the change was in
// words, the tables it touched with the rows inserted, changed and deleted
// in each, and the change itself as a changeset, in pieces.
//
//   HistoryStore history(HistoryStore::defaultFolder(), db);  // recovers what a crash left
//   for (const HistoryEntry& entry : history.entries()) show(entry.words);
//
// Entries are written by TreeChange (the one way to change a tree): each one
// is on disk before the tree's own commit, so no change in the tree lacks
// its entry. An entry written for a change that then never reached the tree
// (Tarnwick was killed in between) is found when the store is next opened
// and dropped: its first row is not in the tree as the change left it. The
// same holds for taking entries back and making them again.
// The newest entries are kept, within the limits of the preferences.

#include "db/ChangeSession.h"
#include "history/PiecePacker.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class RootsMagicDatabase;

struct HistoryTable {
  QString table;
  std::vector<bool> key;  // per column: part of the primary key
  qint64 inserted = 0;
  qint64 changed = 0;
  qint64 deleted = 0;
};

struct HistoryEntry {
  qint64 number = 0;
  QDateTime made;  // local time
  QString words;   // "Delete All of EventTable"
  std::vector<HistoryTable> tables;
  qint64 bytes = 0;  // of its changeset as stored
  bool takenBack = false;
  QDateTime takenBackAt;
  // Why it can never be taken back (a table without a primary key, a
  // Restore of a copy with other tables); empty when it can.
  QString notUndoable;
  // The changeset stored is the one that takes the change back (a Delete
  // All is recorded by the rows it deletes, as their inserts).
  bool storedBackward = false;

  // "EventTable: 0 added, 0 changed, 1,000,000 deleted; PersonTable: ..."
  QString countsText() const;
};

// How much history a tree keeps: the newest entries, at most this many and
// this many bytes of changesets (a preference).
struct HistoryLimits {
  int entries = 1000;
  qint64 bytes = 500LL * 1024 * 1024;
};

class HistoryStore {
public:
  using Limits = HistoryLimits;

  // "History" beside the preferences file; empty when the platform has none.
  static QString defaultFolder();
  // The store's file in folder for the tree at treePath with that UniqueID.
  static QString fileFor(const QString& folder, const QString& treePath, const QString& identity);

  // The store of db's tree in folder. An existing store is opened at once,
  // and what a killed Tarnwick left half done is settled against the tree;
  // a new one is made with the first entry.
  HistoryStore(const QString& folder, RootsMagicDatabase& tree, Limits limits = {});
  // The store in the file at storePath, whatever tree it names (tests, and
  // a copy of a store kept beside a copy of its tree).
  static std::unique_ptr<HistoryStore> atFile(const QString& storePath, RootsMagicDatabase& tree, Limits limits = {});
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  QString file() const { return path; }
  // Why the store cannot be read or written; empty while it can.
  QString problem() const { return trouble; }
  // Opens the store, making it when it is not there yet, so that an entry
  // can be filed; empty when it can, otherwise why not.
  QString readyProblem() { return ensureOpen() ? QString() : trouble; }
  void setLimits(Limits limits) { limit = limits; }

  // ---- Reading -----------------------------------------------------------
  // Every entry, newest first.
  std::vector<HistoryEntry> entries();
  std::optional<HistoryEntry> entry(qint64 number);
  // The newest entry not taken back: what Undo takes back.
  std::optional<HistoryEntry> newestInEffect();
  // What Redo makes again: the entry taken back last, while no change was
  // recorded since.
  std::optional<HistoryEntry> redoable();
  // When entries were dropped for the limits: the oldest entry still kept,
  // which is as far back as Undo reaches. Nullopt when none were dropped.
  std::optional<HistoryEntry> oldestKeptAfterDropping();
  // The entry's changeset, read piece by piece while the store lives.
  ChangesetSource changeset(qint64 number);

  // ---- Writing (TreeChange) ----------------------------------------------
  // One entry in the writing. Its pieces and counts go into one transaction
  // of the store, committed (on disk) by file(); dropped when destroyed unfiled.
  class NewEntry {
  public:
    ~NewEntry();
    NewEntry(const NewEntry&) = delete;
    NewEntry& operator=(const NewEntry&) = delete;
    // Where the changeset goes, piece by piece.
    ChangesetSink sink();
    // Counts what was written (unless the writer knows the counts, in the
    // change's own direction), sets the words and commits the store: the
    // entry is on disk, marked as waiting for the tree's commit. notUndoable
    // says why it can never be taken back (tables written without being
    // recorded, which have no primary key).
    bool file(const QString& words, bool storedBackward, const QString& notUndoable = QString(),
              const std::vector<Changesets::TableCount>* knownCounts = nullptr);
    qint64 number() const { return entryNumber; }
    bool isFiled() const { return !open; }
    QString error() const { return trouble; }

  private:
    friend class HistoryStore;
    NewEntry(HistoryStore& store, qint64 number);
    // Hands the buffer to the packer (all of it, at the end) and stores the
    // pieces packed so far (all of them, at the end).
    bool flush(bool last);
    bool storePacked(bool wait);
    HistoryStore& store;
    qint64 entryNumber = 0;
    QByteArray buffer;
    // The whole changeset as written, while it is small: counted from here,
    // not read back and unpacked from the store.
    QByteArray whole;
    bool wholeKept = true;
    std::unique_ptr<PiecePacker> packer = std::make_unique<PiecePacker>();
    int pieces = 0;
    qint64 bytes = 0;
    bool open = true;
    QString trouble;
  };
  // Null (with problem() saying why) when the store cannot take an entry now.
  std::unique_ptr<NewEntry> newEntry();

  // The tree's commit went through: the entry is settled, and the oldest
  // entries beyond the limits are dropped.
  void settle(qint64 number);
  // The tree's commit failed: the entry is taken away again.
  void forget(qint64 number);

  // Entries taken back (back = true) or made again in one change of the
  // tree: marked, on disk, before the tree's commit; then settled or forgotten.
  bool markTakingBack(const std::vector<qint64>& numbers, bool back);
  void settleTakingBack(const std::vector<qint64>& numbers, bool back);
  void forgetTakingBack(const std::vector<qint64>& numbers);

private:
  // The int only tells this constructor from the public one.
  HistoryStore(const QString& storePath, RootsMagicDatabase& tree, Limits limits, int);
  bool ensureOpen();
  bool ensureSchema();
  void recover(RootsMagicDatabase& tree);
  void prune();
  bool run(const QString& sql, const SqlValues& values = {});
  std::vector<HistoryEntry> readEntries(const QString& where, const SqlValues& values);

  QString path;
  QString treePath;
  QString identity;
  Limits limit;
  std::unique_ptr<RootsMagicDatabase> store;
  QString trouble;
};
