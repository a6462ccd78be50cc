// The history engine without windows, on a real tree: every change through
// TreeChange files an entry, entries are taken back one by one or together
// and made again, a row changed since stops an undo before anything is
// written, and the store keeps its newest entries across openings.

#include "RealTrees.h"
#include "TreeRows.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/TreeChange.h"
#include "history/Undo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Shorthand that turns a UTF-8 literal into a QString; every table name, query and expected
// message below goes through it.
QString s(const char* text) { return QString::fromUtf8(text); }

// Each test gets its own temporary folder holding a copy of a real tree, with a History folder
// beside it. reopen rebuilds db and history, so a test can act out a restart partway through.
struct HistoryEngine : ::testing::Test {
  TempFolder folder;
  // Members are initialised in declaration order, so folder exists before the tree is copied into
  // it and before historyFolder is named inside it.
  QString tree = copyRealTree(folder, realTrees()[2]);  // the small royals, written by version 8
  QString historyFolder = folder.file(s("History"));
  std::unique_ptr<RootsMagicDatabase> db;
  // Declared after db, so it is destroyed before the connection it was built on.
  std::unique_ptr<HistoryStore> history;

  void SetUp() override { reopen(); }

  // As after quitting and starting again.
  void reopen(HistoryLimits limits = {}) {
    // The store was built on *db, so it goes before the connection it was given is replaced.
    history.reset();
    db = std::make_unique<RootsMagicDatabase>();
    // A failed assertion returns from reopen only, leaving history null while the test is marked
    // failed.
    ASSERT_TRUE(db->connect(tree));
    // The module is loaded per connection, so every reopen loads it again on the new one.
    ASSERT_TRUE(db->loadModule(rmnocaseModulePath()));
    // The first limit caps the number of kept entries. With 3, five edits leave entries 5, 4 and
    // 3.
    history = std::make_unique<HistoryStore>(historyFolder, *db, limits);
  }
  // Built on each call, so it always pairs whatever connection and store reopen installed last.
  ChangeTarget target() { return ChangeTarget(*db, history.get()); }

  // Only row 0, column 0 comes back as text, which is enough for count(*) and single-value
  // lookups.
  QString sql(const QString& query) { return db->select(query).rows.text(0, 0); }

  // One TreeChange per call, so each edit files exactly one entry. begin, updateRecord and commit
  // must run in that order, and any failure stops the helper with the change's error text.
  void edit(const QString& table, qint64 rowid, const QString& column, const QString& value) {
    // These words become the entry's words. For example, "Edit of PersonTable record 1" later
    // reads "Undo Edit of PersonTable record 1" in the undo caption.
    TreeChange change(target(), s("Edit of %1 record %2").arg(table).arg(rowid));
    ASSERT_TRUE(change.begin()) << change.error().toStdString();
    ASSERT_TRUE(change.updateRecord(table, rowid, {{column, value}})) << change.error().toStdString();
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }
  // Same shape as edit. One deleted row gives counts of 0 added, 0 changed, 1 deleted.
  void deleteRecord(const QString& table, qint64 rowid) {
    TreeChange change(target(), s("Delete of %1 record %2").arg(table).arg(rowid));
    ASSERT_TRUE(change.begin());
    ASSERT_TRUE(change.deleteRecord(table, rowid)) << change.error().toStdString();
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }
  void deleteAll(const QString& table) {
    // WholeTable reach covers every row of the table. For EventTable that is 67 deleted rows, and
    // the entry is expected to be storedBackward.
    TreeChange change(target(), s("Delete All of ") + table, TreeChange::Reach::WholeTable);
    ASSERT_TRUE(change.begin());
    ASSERT_TRUE(change.emptyTable(table)) << change.error().toStdString();
    ASSERT_TRUE(change.commit()) << change.error().toStdString();
  }
  // Takes back the newest entry still in effect, or gives Nothing when none is left.
  Undo::Outcome undo() { return Undo::takeBackNewest(target()); }
};
}  // namespace

TEST_F(HistoryEngine, AnEditADeletedRecordAndADeleteAllAreUndoneOneByOne) {
  const TreeRows original = treeRows(tree);
  edit(s("PersonTable"), 1, s("Note"), s("A note of the edit"));
  const TreeRows afterEdit = treeRows(tree);
  deleteRecord(s("NameTable"), 2);
  const TreeRows afterDelete = treeRows(tree);
  deleteAll(s("EventTable"));
  EXPECT_EQ(sql(s("SELECT count(*) FROM EventTable")), s("0"));

  // Newest first: index 0 is the Delete All filed last, and index 2 is the edit filed first.
  const std::vector<HistoryEntry> entries = history->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].words, s("Delete All of EventTable"));
  EXPECT_EQ(entries[0].countsText(), s("EventTable: 0 added, 0 changed, 67 deleted"));
  EXPECT_TRUE(entries[0].storedBackward);  // recorded from the table's rows
  EXPECT_EQ(entries[1].countsText(), s("NameTable: 0 added, 0 changed, 1 deleted"));
  EXPECT_EQ(entries[2].words, s("Edit of PersonTable record 1"));
  EXPECT_EQ(entries[2].countsText(), s("PersonTable: 0 added, 1 changed, 0 deleted"));

  // Each undo must restore the snapshot taken just before the change it removes. The Delete All
  // gives afterDelete, the delete gives afterEdit, and the edit gives original.
  for (const TreeRows* expected : {&afterDelete, &afterEdit, &original}) {
    const Undo::Outcome done = undo();
    ASSERT_EQ(done.result, Undo::Result::Done) << done.message.toStdString();
    EXPECT_EQ(treeRows(tree), *expected);
  }
  // With all three taken back nothing remains. The entries stay in the store, marked takenBack,
  // rather than being removed.
  EXPECT_EQ(undo().result, Undo::Result::Nothing);
  EXPECT_TRUE(history->entries()[0].takenBack);
}

TEST_F(HistoryEngine, RedoMakesAgainWhatWasUndoneUntilANewChangeIsMade) {
  edit(s("PersonTable"), 1, s("Note"), s("first"));
  edit(s("PersonTable"), 2, s("Note"), s("second"));
  const TreeRows both = treeRows(tree);
  ASSERT_EQ(undo().result, Undo::Result::Done);
  ASSERT_EQ(undo().result, Undo::Result::Done);
  // Undos run newest first, so after two of them the entry taken back last is entry 1, and redo
  // names it.
  EXPECT_EQ(Undo::redoCaption(history.get()), s("Redo Edit of PersonTable record 1"));
  ASSERT_EQ(Undo::makeAgain(target()).result, Undo::Result::Done);
  // Entry 1 is in effect again and entry 2 still waits, so undo now names entry 1.
  EXPECT_EQ(Undo::undoCaption(history.get()), s("Undo Edit of PersonTable record 1"));
  ASSERT_EQ(Undo::makeAgain(target()).result, Undo::Result::Done);
  EXPECT_EQ(treeRows(tree), both);

  ASSERT_EQ(undo().result, Undo::Result::Done);
  // A new change after an undo ends the redo chain. The caption falls back to a bare "Redo", and
  // makeAgain finds Nothing.
  edit(s("PersonTable"), 3, s("Note"), s("third"));
  EXPECT_EQ(Undo::redoCaption(history.get()), s("Redo"));
  EXPECT_EQ(Undo::makeAgain(target()).result, Undo::Result::Nothing);
}

TEST_F(HistoryEngine, TheHistoryOutlivesQuittingAndStartingAgain) {
  const TreeRows original = treeRows(tree);
  deleteAll(s("EventTable"));
  // Store and connection are rebuilt from their files, so this caption can come only from what the
  // store wrote to disk.
  reopen();
  EXPECT_EQ(Undo::undoCaption(history.get()), s("Undo Delete All of EventTable"));
  ASSERT_EQ(undo().result, Undo::Result::Done);
  // A second restart checks that the taken-back mark was saved too, and that redo is still
  // offered.
  reopen();
  EXPECT_EQ(treeRows(tree), original);
  EXPECT_TRUE(history->entries().front().takenBack);
  EXPECT_EQ(Undo::redoCaption(history.get()), s("Redo Delete All of EventTable"));
}

TEST_F(HistoryEngine, AnUndoMeetingARowAnotherProgramChangedWritesNothing) {
  edit(s("PersonTable"), 1, s("Note"), s("ours"));
  edit(s("PersonTable"), 2, s("Note"), s("ours too"));
  {
    // A second, separate connection to the same file acts as the other program. Its block closes
    // it before the undo runs.
    RootsMagicDatabase other;
    ASSERT_TRUE(other.connect(tree));
    ASSERT_TRUE(other.loadModule(rmnocaseModulePath()));
    ASSERT_TRUE(other.sqlExecute(s("UPDATE PersonTable SET Note = 'theirs' WHERE PersonID = 2")));
  }
  const TreeRows before = treeRows(tree);
  // The newest entry is for record 2, the row the other connection rewrote. The undo is refused
  // before writing, so the tree still equals before and the entry stays unmarked.
  const Undo::Outcome refused = undo();
  EXPECT_EQ(refused.result, Undo::Result::RowChanged);
  EXPECT_EQ(refused.message, s("Entry 2 (Edit of PersonTable record 2) cannot be undone: PersonTable record 2 was "
                               "changed since by another program. Nothing was changed."));
  EXPECT_EQ(treeRows(tree), before);
  EXPECT_FALSE(history->entries().front().takenBack);
  // The entry before it is still there to take back on its own.
  EXPECT_EQ(Undo::takeBackEntry(target(), 1).result, Undo::Result::Done);
  EXPECT_NE(sql(s("SELECT Note FROM PersonTable WHERE PersonID = 1")), s("ours"));
}

TEST_F(HistoryEngine, AnOlderEntryGoesBackAloneUnlessALaterOneChangedItsRows) {
  edit(s("PersonTable"), 1, s("Note"), s("one"));
  edit(s("PersonTable"), 2, s("Note"), s("two"));
  edit(s("PersonTable"), 1, s("Note"), s("one again"));
  // Entry 3 edited record 1 again after entry 1, so taking back entry 1 alone is refused and names
  // entry 3.
  const Undo::Outcome refused = Undo::takeBackEntry(target(), 1);
  EXPECT_EQ(refused.result, Undo::Result::RowChanged);
  EXPECT_TRUE(refused.message.startsWith(
      s("Entry 1 (Edit of PersonTable record 1) cannot be undone: PersonTable record 1 was changed since by entry 3 "
        "(Edit of PersonTable record 1, ")))
      << refused.message.toStdString();

  // Entry 2 touches only record 2, so it goes back alone, and record 1 keeps entry 3's value.
  const Undo::Outcome alone = Undo::takeBackEntry(target(), 2);
  ASSERT_EQ(alone.result, Undo::Result::Done) << alone.message.toStdString();
  EXPECT_EQ(sql(s("SELECT Note FROM PersonTable WHERE PersonID = 1")), s("one again"));

  // Back to entry 1: entry 3 first, then entry 1, in one go.
  const QString note = treeRows(tree).at(s("PersonTable")).first();
  // Entry 2 is already taken back, so going back to entry 1 undoes 3 and then 1. That makes the "2
  // entries" in the message.
  const Undo::Outcome back = Undo::takeBackTo(target(), 1);
  ASSERT_EQ(back.result, Undo::Result::Done) << back.message.toStdString();
  EXPECT_EQ(back.message, s("Undone: 2 entries, back to entry 1, Edit of PersonTable record 1."));
  EXPECT_NE(treeRows(tree).at(s("PersonTable")).first(), note);
  // All three now carry takenBack, entry 2 from earlier.
  for (const HistoryEntry& entry : history->entries()) EXPECT_TRUE(entry.takenBack) << entry.number;
}

TEST_F(HistoryEngine, ATableWithoutAPrimaryKeyMakesAnEntryThatCannotBeUndone) {
  // The table is created outside any TreeChange, so only the insert below is recorded, as entry 1.
  ASSERT_TRUE(db->sqlExecute(s("CREATE TABLE Loose (Code TEXT, Detail TEXT)")));
  TreeChange change(target(), s("Import of loose.txt into Loose: 1 record"), TreeChange::Reach::WholeTable);
  ASSERT_TRUE(change.begin());
  // change.db() writes through the change's own connection, so the raw INSERT belongs to the
  // change.
  ASSERT_TRUE(change.db().sqlExecute(s("INSERT INTO Loose VALUES ('a', 'b')")));
  ASSERT_TRUE(change.commit());
  // Refused, not RowChanged, and the row stays: the count is still 1.
  const Undo::Outcome refused = undo();
  EXPECT_EQ(refused.result, Undo::Result::Refused);
  EXPECT_EQ(refused.message, s("Entry 1 (Import of loose.txt into Loose: 1 record) cannot be undone: The table Loose "
                               "has no primary key, so its rows could not be recorded."));
  EXPECT_EQ(sql(s("SELECT count(*) FROM Loose")), s("1"));
}

TEST_F(HistoryEngine, ARestoreIsAnEntryAndUndoingItGivesTheTreeBack) {
  const QString copy = folder.file(s("copy.rmtree"));
  // The copy is taken before both changes, so restoring it brings back the old Note and the 67
  // events.
  ASSERT_TRUE(QFile::copy(tree, copy));
  edit(s("PersonTable"), 1, s("Note"), s("after the copy"));
  deleteAll(s("EventTable"));
  const TreeRows beforeRestore = treeRows(tree);

  // WholeFile reach with replaceWith swaps the whole file. No commit is called here, yet the entry
  // is already listed. Its counts compare against the tree being replaced: 67 events added and 1
  // person row changed.
  TreeChange restore(target(), s("Restore of the safety copy of 2026-12-13 06:00:00"), TreeChange::Reach::WholeFile);
  ASSERT_TRUE(restore.begin());
  ASSERT_TRUE(restore.replaceWith(copy)) << restore.error().toStdString();
  EXPECT_EQ(treeRows(tree), treeRows(copy));
  EXPECT_EQ(history->entries().front().countsText(), s("EventTable: 67 added, 0 changed, 0 deleted; PersonTable: 0 "
                                                       "added, 1 changed, 0 deleted"));
  // Undoing the restore returns to the tree after the two changes, not to the original.
  ASSERT_EQ(undo().result, Undo::Result::Done);
  EXPECT_EQ(treeRows(tree), beforeRestore);
}

TEST_F(HistoryEngine, OnlyTheNewestEntriesAreKeptAndTheHistorySaysHowFarBackUndoReaches) {
  // Five edits are numbered 1 to 5, and a cap of 3 drops entries 1 and 2.
  reopen({3, 500LL * 1024 * 1024});
  for (int person = 1; person <= 5; ++person) edit(s("PersonTable"), person, s("Note"), s("note %1").arg(person));
  std::vector<qint64> kept;
  for (const HistoryEntry& entry : history->entries()) kept.push_back(entry.number);
  EXPECT_EQ(kept, (std::vector<qint64>{5, 4, 3}));
  // Entries were dropped, so this is set, and it names entry 3, the oldest still kept.
  ASSERT_TRUE(history->oldestKeptAfterDropping());
  EXPECT_EQ(history->oldestKeptAfterDropping()->number, 3);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(undo().result, Undo::Result::Done);
  // Edits 5, 4 and 3 are undone, but entry 2's note stays because its entry was dropped.
  EXPECT_EQ(sql(s("SELECT Note FROM PersonTable WHERE PersonID = 2")), s("note 2"));  // beyond the history's reach
  const Undo::Outcome nothing = undo();
  EXPECT_EQ(nothing.result, Undo::Result::Nothing);
  EXPECT_TRUE(nothing.message.startsWith(
      s("There is nothing more to undo: the history keeps only the newest changes and reaches back to entry 3 of ")))
      << nothing.message.toStdString();
}

// The store is opened by its own file name, tied to the tree's path and UniqueID.
TEST_F(HistoryEngine, AnotherTreeAtTheSamePathHasAHistoryOfItsOwn) {
  edit(s("PersonTable"), 1, s("Note"), s("ours"));
  // The store's file name is noted before the tree is replaced.
  const QString mine = history->file();
  // Store and connection are released so nothing holds the tree file while it is removed and
  // replaced.
  history.reset();
  db.reset();
  ASSERT_TRUE(QFile::remove(tree));
  ASSERT_TRUE(QFile::copy(s(TARNWICK_REAL_TREES_DIR "/rm9-sortdates.rmtree"), tree));
  // QFile::copy keeps the source's permissions, so the owner is given write access explicitly.
  QFile::setPermissions(tree, QFile::ReadOwner | QFile::WriteOwner);
  reopen();
  // The path is the same but the tree is different, so a store of its own is expected, and it
  // starts empty.
  EXPECT_NE(history->file(), mine);
  EXPECT_TRUE(history->entries().empty());
}

// What a Tarnwick killed between the history's write and the tree's commit
// (or just after that commit) left waiting is settled when the tree is next
// opened: by whether the tree holds the change's first row as the change
// left it.
TEST_F(HistoryEngine, WhatAKilledTarnwickLeftWaitingIsSettledByWhatTheTreeHolds) {
  // undoneInTree decides whether a real undo runs first. waiting is the marker forged into the
  // store. takenBack is the expected outcome.
  struct Case {
    const char* name;
    bool undoneInTree;  // the tree as after taking the entry back
    const char* waiting;
    std::optional<bool> takenBack;  // nullopt: the entry is gone
  };
  const std::vector<Case> cases{
      {"an entry whose change is in the tree", false, "entry", false},
      {"an entry whose change never reached the tree", true, "entry", std::nullopt},
      {"an undo that reached the tree", true, "back", true},
      {"an undo that never reached the tree", false, "back", false},
  };
  // All cases share one fixture. Each adds a new edit of record 1, so each gets its own entry
  // number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit(s("PersonTable"), 1, s("Note"), s(c.name));
    // Read before any undo, so this is the entry just filed.
    const qint64 number = history->newestInEffect()->number;
    if (c.undoneInTree) {
      ASSERT_EQ(undo().result, Undo::Result::Done);
    }
    {
      // Opens the store file directly, bypassing HistoryStore, to forge an unsettled state.
      RootsMagicDatabase store;
      ASSERT_TRUE(store.connect(history->file()));
      // Written by a process that is gone, before it could settle anything.
      ASSERT_TRUE(
          store.sqlExecute(s("UPDATE Entry SET Waiting = ?1, Writer = 2147483600, TakenBack = 0 WHERE Number = ?2"),
                           {s(c.waiting), number}));
    }
    // Settling runs here. For example, "back" with the tree undone yields takenBack true, and
    // "entry" with the change missing from the tree removes the entry.
    reopen();
    const std::optional<HistoryEntry> found = history->entry(number);
    // Presence is checked first, so *c.takenBack is read only when an entry is expected.
    ASSERT_EQ(found.has_value(), c.takenBack.has_value());
    if (found) {
      EXPECT_EQ(found->takenBack, *c.takenBack);
    }
  }
}

TEST_F(HistoryEngine, AnUndoInATableWhoseIndexIsInAnOrderTarnwickDoesNotKnowIsRefused) {
  // min(rowid) picks an existing NameTable row without assuming which ids the tree uses.
  const qint64 name = sql(s("SELECT min(rowid) FROM NameTable")).toLongLong();
  edit(s("NameTable"), name, s("Given"), s("Edited"));
  // Connection and store are released so the file can be reindexed on its own.
  history.reset();
  db.reset();
  reindexBackwards(tree, "REINDEX idxSurname");
  reopen();
  const TreeRows before = treeRows(tree);
  // The undo would rewrite a NameTable row covered by idxSurname. It is refused, and the tree is
  // left as before.
  const Undo::Outcome refused = undo();
  EXPECT_EQ(refused.result, Undo::Result::Refused);
  EXPECT_EQ(refused.message, s("The index idxSurname of NameTable is sorted in an order Tarnwick does not know; "
                               "changing it could damage the tree."));
  EXPECT_EQ(treeRows(tree), before);
}
