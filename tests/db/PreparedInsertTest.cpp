// One prepared INSERT run for many rows: new values each time, a refused row
// leaves the statement usable, and a bad column fails with the database's
// message on every run.

#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(PreparedInsert, RunsAgainWithNewValuesAndSurvivesARefusedRow) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));

  Statement insert = db.prepareInsert(s("EventTable"), {s("EventID"), s("Details")});
  ASSERT_FALSE(insert.failed()) << insert.errorMessage().toStdString();
  EXPECT_TRUE(insert.execute({1, s("one")}));
  EXPECT_FALSE(insert.execute({1, s("again")}));
  EXPECT_EQ(insert.errorMessage(), s("UNIQUE constraint failed: EventTable.EventID"));
  EXPECT_TRUE(insert.execute({2, QVariant()}));
  EXPECT_TRUE(insert.errorMessage().isEmpty());
  QueryResult rows = db.select(s("SELECT group_concat(EventID || ':' || coalesce(Details, 'null')) FROM EventTable"));
  EXPECT_EQ(rows.rows.text(0, 0), s("1:one,2:null"));

  Statement bad = db.prepareInsert(s("EventTable"), {s("*pkEventID")});
  EXPECT_FALSE(bad.execute({s("x")}));
  EXPECT_FALSE(bad.execute({s("y")}));
  EXPECT_EQ(bad.errorMessage(), s("table EventTable has no column named *pkEventID"));
}
