// Tarnwick killed at any moment of a change or of an undo leaves the tree as
// before or as after, and its history agrees with the tree once it is opened
// again: an entry for the change that reached the tree and none for one that
// did not; an entry taken back exactly when its undo reached the tree.

#include "KilledAction.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/TreeChange.h"
#include "history/Undo.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// Each copy of the tree keeps its history in a file beside it.
QString historyBeside(const QString& tree) { return tree + s(".history"); }

void removeHistoryBeside(const QString& tree) {
  QFile::remove(historyBeside(tree));
  QFile::remove(historyBeside(tree) + s("-journal"));
}

QString treeOfEvents(const TempFolder& folder, int events) {
  const QString path = folder.file(s("tree.rmtree"));
  RootsMagicFixture(path).exec(
      s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
        " INSERT INTO EventTable (EventID, EventType, OwnerID, SortDate, Details, Note)"
        " SELECT i, 1 + i % 40, i % 977, i, 'Tarnwick, Lancashire, England', 'event ' || i FROM n;")
          .arg(events));
  return path;
}

void deleteAllEvents(RootsMagicDatabase& db, HistoryStore& history) {
  TreeChange change(ChangeTarget(db, &history), s("Delete All of EventTable"), TreeChange::Reach::WholeTable);
  ASSERT_TRUE(change.begin()) << change.error().toStdString();
  ASSERT_TRUE(change.emptyTable(s("EventTable"))) << change.error().toStdString();
  ASSERT_TRUE(change.commit()) << change.error().toStdString();
}

// The history beside a killed copy as the next opening of the tree finds it.
std::vector<HistoryEntry> entriesBeside(const QString& tree) {
  RootsMagicDatabase db;
  EXPECT_TRUE(db.connect(tree));
  EXPECT_TRUE(db.loadModule(rmnocaseModulePath()));
  return HistoryStore::atFile(historyBeside(tree), db)->entries();
}

bool openChildTree(RootsMagicDatabase& db) {
  return db.connect(KilledActionChild::tree()) && db.loadModule(rmnocaseModulePath());
}
}  // namespace

TEST(KilledHistory, AChangeThatReachedTheTreeAlwaysHasItsEntry) {
  TempFolder folder;
  KilledAction action(treeOfEvents(folder, 100'000), s("KilledHistoryChild.DeletesAllEvents"));
  action.afterEachKill = [](const QString& copy, const Kill& kill) {
    const std::vector<HistoryEntry> entries = entriesBeside(copy);
    if (kill.left == Kill::Left::After) {
      ASSERT_EQ(entries.size(), 1u) << kill;
      EXPECT_EQ(entries.front().words, s("Delete All of EventTable"));
      EXPECT_FALSE(entries.front().takenBack);
    } else if (kill.left == Kill::Left::Before) {
      EXPECT_TRUE(entries.empty()) << kill;
    }
    removeHistoryBeside(copy);
  };
  // The rows are recorded first, with no journal yet; the table is emptied
  // and the change committed in the last part: most kills go there.
  action.proveAllOrNothing(12, 0.5);
}

TEST(KilledHistory, AnUndoLeavesTheTreeAndItsHistoryBothBeforeOrBothAfter) {
  TempFolder folder;
  const QString tree = treeOfEvents(folder, 100'000);
  const QString history = folder.file(s("deleted.history"));
  {
    RootsMagicDatabase db;
    ASSERT_TRUE(db.connect(tree));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    deleteAllEvents(db, *HistoryStore::atFile(history, db));
  }
  KilledAction action(tree, s("KilledHistoryChild.UndoesTheDeleteAll"), history);
  action.afterEachKill = [](const QString& copy, const Kill& kill) {
    const std::vector<HistoryEntry> entries = entriesBeside(copy);
    ASSERT_EQ(entries.size(), 1u) << kill;
    if (kill.left != Kill::Left::Neither) {
      EXPECT_EQ(entries.front().takenBack, kill.left == Kill::Left::After) << kill;
    }
    removeHistoryBeside(copy);
  };
  action.proveAllOrNothing();
}

// The children's part: they run only when the tests above start them.
TEST(KilledHistoryChild, DeletesAllEvents) {
  if (KilledActionChild::tree().isEmpty()) GTEST_SKIP() << "started by KilledHistory";
  removeHistoryBeside(KilledActionChild::tree());
  RootsMagicDatabase db;
  ASSERT_TRUE(openChildTree(db));
  const std::unique_ptr<HistoryStore> history = HistoryStore::atFile(historyBeside(KilledActionChild::tree()), db);
  KilledActionChild::actionStarts();
  deleteAllEvents(db, *history);
  KilledActionChild::actionEnded();
}

TEST(KilledHistoryChild, UndoesTheDeleteAll) {
  if (KilledActionChild::tree().isEmpty()) GTEST_SKIP() << "started by KilledHistory";
  removeHistoryBeside(KilledActionChild::tree());
  ASSERT_TRUE(QFile::copy(KilledActionChild::argument(), historyBeside(KilledActionChild::tree())));
  RootsMagicDatabase db;
  ASSERT_TRUE(openChildTree(db));
  const std::unique_ptr<HistoryStore> history = HistoryStore::atFile(historyBeside(KilledActionChild::tree()), db);
  KilledActionChild::actionStarts();
  const Undo::Outcome done = Undo::takeBackNewest(ChangeTarget(db, history.get()));
  KilledActionChild::actionEnded();
  EXPECT_EQ(done.result, Undo::Result::Done) << done.message.toStdString();
}
