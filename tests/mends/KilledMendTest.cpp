// Tarnwick killed at any moment of a mend leaves the tree as it was before
// the mend or as it is after it, never half mended.

#include "KilledAction.h"
#include "RootsMagicFixture.h"
#include "checks/Mends.h"
#include "db/RootsMagicDatabase.h"
#include "history/TreeChange.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(KilledMend, AMendLeavesTheTreeBeforeOrAfter) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  // Witnesses of no event, to be removed, and event details with spaces
  // around them under a name index of their person's names, to be trimmed.
  RootsMagicFixture(path).exec(
      s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        " INSERT INTO WitnessTable (WitnessID, EventID, PersonID) SELECT i, 1000000 + i, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        " INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) SELECT i, i, ' Ashworth ' || i, 'Ann', 1 "
        "FROM n;"));
  KilledAction action(path, s("KilledMendChild.MendsEverything"));
  action.proveAllOrNothing();
}

TEST(KilledMendChild, MendsEverything) {
  if (KilledActionChild::tree().isEmpty()) GTEST_SKIP() << "started by KilledMend";
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(KilledActionChild::tree()));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  db.GetDatabaseVersion(QFileInfo(KilledActionChild::tree()).suffix());
  const MendPlan plan = Mends::plan(db, db.rmVersion, Mends::allKinds());
  ASSERT_EQ(plan.changes.size(), 10000u);
  TreeChange change(ChangeTarget(db), Mends::words(plan), TreeChange::Reach::WholeTable);
  KilledActionChild::actionStarts();
  const QString problem = Mends::apply(change, plan);
  KilledActionChild::actionEnded();
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}
