// The mends without windows: each kind, on a small tree holding its fault,
// plans exactly the rows it changes and changes exactly those; the real trees
// mended stay sound by every check; a table whose RMNOCASE index is in an
// unknown order is refused; a row changed after the plan stops the mend
// before anything is written; Undo gives the tree back row for row.

#include "QtPrinters.h"
#include "RealTrees.h"
#include "RootsMagicFixture.h"
#include "TreeRows.h"
#include "checks/DeepChecks.h"
#include "checks/IntegrityRunner.h"
#include "checks/Mends.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/TreeChange.h"
#include "history/Undo.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

const char* const kPersons =
    "INSERT INTO PersonTable (PersonID, ParentID, SpouseID) VALUES (1, 0, 1), (2, 0, 1);"
    "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID) VALUES (1, 1, 2);";

struct Case {
  int generation;
  const char* kind;
  const char* seed;  // after kPersons
  std::vector<const char*> lines;
  const char* after;     // a query over the rows the mend changed...
  const char* expected;  // ...and what it gives afterwards
};

// clang-format off
const std::vector<Case> kCases = {
  {10, "orphan-witnesses",
   "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID) VALUES (1, 1, 0, 1);"
   "INSERT INTO WitnessTable (WitnessID, EventID, PersonID) VALUES (1, 1, 2), (2, 99, 2)",
   {"WitnessTable WitnessID 2: removed"}, "SELECT group_concat(WitnessID) FROM WitnessTable", "1"},
  {7, "orphan-witnesses",
   "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID) VALUES (1, 1, 0, 1);"
   "INSERT INTO WitnessTable (WitnessID, EventID, PersonID) VALUES (1, 1, 2), (2, 99, 2)",
   {"WitnessTable WitnessID 2: removed"}, "SELECT group_concat(WitnessID) FROM WitnessTable", "1"},
  {10, "orphan-task-links",
   "INSERT INTO TaskTable (TaskID, Name) VALUES (1, 'Look');"
   "INSERT INTO TaskLinkTable (LinkID, TaskID, OwnerType, OwnerID) VALUES (1, 1, 0, 1), (2, 99, 0, 1)",
   {"TaskLinkTable LinkID 2: removed"}, "SELECT group_concat(LinkID) FROM TaskLinkTable", "1"},
  {10, "orphan-web-links",
   "INSERT INTO URLTable (LinkID, OwnerType, OwnerID) VALUES (1, 0, 1), (2, 0, 99), (3, 6, 99), (4, 20, 99)",
   {"URLTable LinkID 2: removed", "URLTable LinkID 3: removed"}, "SELECT group_concat(LinkID) FROM URLTable", "1,4"},
  {10, "orphan-health",
   "INSERT INTO HealthTable (RecID, OwnerID, Condition) VALUES (1, 1, 1), (2, 99, 1)",
   {"HealthTable RecID 2: removed"}, "SELECT group_concat(RecID) FROM HealthTable", "1"},
  {10, "orphan-exclusions",
   "INSERT INTO ExclusionTable (RecID, ExclusionType, ID1, ID2) VALUES (1, 1, 1, 2), (2, 1, 1, 99), (3, 1, 98, 2)",
   {"ExclusionTable RecID 2: removed", "ExclusionTable RecID 3: removed"}, "SELECT group_concat(RecID) FROM ExclusionTable", "1"},
  {10, "orphan-address-links",
   "INSERT INTO AddressTable (AddressID, Name) VALUES (1, 'Home');"
   "INSERT INTO AddressLinkTable (LinkID, OwnerType, AddressID, OwnerID) VALUES (1, 0, 1, 1), (2, 0, 99, 1), (3, 1, 1, 99)",
   {"AddressLinkTable LinkID 2: removed", "AddressLinkTable LinkID 3: removed"}, "SELECT group_concat(LinkID) FROM AddressLinkTable", "1"},
  {10, "orphan-media-links",
   "INSERT INTO MultimediaTable (MediaID, MediaFile) VALUES (1, 'a.jpg');"
   "INSERT INTO MediaLinkTable (LinkID, MediaID, OwnerType, OwnerID) VALUES (1, 1, 0, 1), (2, 99, 0, 1), (3, 1, 2, 99)",
   {"MediaLinkTable LinkID 2: removed", "MediaLinkTable LinkID 3: removed"}, "SELECT group_concat(LinkID) FROM MediaLinkTable", "1"},
  {10, "orphan-citation-links",
   "INSERT INTO CitationTable (CitationID, SourceID, CitationName) VALUES (1, 0, 'c');"
   "INSERT INTO CitationLinkTable (LinkID, CitationID, OwnerType, OwnerID) VALUES (1, 1, 0, 1), (2, 99, 0, 1), (3, 1, 1, 99)",
   {"CitationLinkTable LinkID 2: removed", "CitationLinkTable LinkID 3: removed"}, "SELECT group_concat(LinkID) FROM CitationLinkTable", "1"},
  {10, "orphan-fan-links",
   "INSERT INTO FANTable (FanID, ID1, ID2) VALUES (1, 1, 2), (2, 1, 99)",
   {"FANTable FanID 2: removed"}, "SELECT group_concat(FanID) FROM FANTable", "1"},
  {10, "orphan-children",
   "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (1, 2, 1), (2, 99, 1), (3, 2, 99)",
   {"ChildTable RecID 2: removed", "ChildTable RecID 3: removed"}, "SELECT group_concat(RecID) FROM ChildTable", "1"},
  {10, "person-family-links",
   "INSERT INTO PersonTable (PersonID, ParentID, SpouseID) VALUES (3, 99, 98)",
   {"PersonTable PersonID 3: ParentID 99 -> 0", "PersonTable PersonID 3: SpouseID 98 -> 0"},
   "SELECT ParentID || ',' || SpouseID || ',' || (UTCModDate > 0) FROM PersonTable WHERE PersonID = 3", "0,0,1"},
  {7, "person-family-links",
   "INSERT INTO PersonTable (PersonID, ParentID, SpouseID, EditDate) VALUES (3, 99, 0, 0)",
   {"PersonTable PersonID 3: ParentID 99 -> 0"},
   "SELECT ParentID || ',' || (EditDate > 0) FROM PersonTable WHERE PersonID = 3", "0,1"},
  // A trimmed name part takes its match form along; an empty one the program has not filled yet stays empty.
  {10, "trim-names",
   "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, SurnameMP, GivenMP, IsPrimary) VALUES (1, 1, ' Smith', 'John ', ' Smith', '', 1), (2, 2, 'Ray', 'Ann', 'Ray', 'Ann', 1)",
   {"NameTable NameID 1: Surname \" Smith\" -> \"Smith\"", "NameTable NameID 1: Given \"John \" -> \"John\"",
    "NameTable NameID 1: SurnameMP \" Smith\" -> \"Smith\""},
   "SELECT group_concat(quote(Surname) || quote(Given) || quote(SurnameMP) || quote(GivenMP), '|') FROM NameTable",
   "'Smith''John''Smith'''|'Ray''Ann''Ray''Ann'"},
  {7, "trim-names",
   "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 1, ' Smith', 'John ', 1)",
   {"NameTable NameID 1: Surname \" Smith\" -> \"Smith\"", "NameTable NameID 1: Given \"John \" -> \"John\""},
   "SELECT quote(Surname) || quote(Given) FROM NameTable", "'Smith''John'"},
  {10, "trim-place-names",
   "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, Reverse) VALUES (1, 0, ' Royal Lodge ', ' Royal Lodge '), (2, 0, 'Kilkenny, Ireland ', 'Ireland, Kilkenny')",
   {"PlaceTable PlaceID 1: Name \" Royal Lodge \" -> \"Royal Lodge\"", "PlaceTable PlaceID 2: Name \"Kilkenny, Ireland \" -> \"Kilkenny, Ireland\"",
    "PlaceTable PlaceID 1: Reverse \" Royal Lodge \" -> \"Royal Lodge\""},
   "SELECT group_concat(Name || '/' || Reverse, '|') FROM PlaceTable", "Royal Lodge/Royal Lodge|Kilkenny, Ireland/Ireland, Kilkenny"},
  {10, "trim-source-names",
   "INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census 1921  '), (2, 'Parish register')",
   {"SourceTable SourceID 1: Name \"Census 1921  \" -> \"Census 1921\""}, "SELECT group_concat(Name, '|') FROM SourceTable", "Census 1921|Parish register"},
  {10, "trim-citation-names",
   "INSERT INTO CitationTable (CitationID, SourceID, CitationName) VALUES (1, 0, ' p. 12')",
   {"CitationTable CitationID 1: CitationName \" p. 12\" -> \"p. 12\""}, "SELECT CitationName FROM CitationTable", "p. 12"},
  {10, "trim-event-details",
   "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Details) VALUES (1, 1, 0, 1, ' at home\t'), (2, 1, 0, 2, 'at sea')",
   {"EventTable EventID 1: Details \" at home\\t\" -> \"at home\\t\""}, "SELECT group_concat(quote(Details), '|') FROM EventTable", "'at home\t'|'at sea'"},
  {10, "place-reverse",
   "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, Reverse) VALUES (1, 0, ', Kilkenny, Ireland', 'Ireland, Kilkenny, '), (2, 0, 'Cork', '')",
   {"PlaceTable PlaceID 1: Reverse \"Ireland, Kilkenny, \" -> \"Ireland, Kilkenny\""},
   "SELECT group_concat(quote(Reverse), '|') FROM (SELECT Reverse FROM PlaceTable ORDER BY PlaceID)", "'Ireland, Kilkenny'|''"},
  {10, "name-match-forms",
   "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, Nickname, SurnameMP, GivenMP, NicknameMP, IsPrimary)"
   " VALUES (1, 1, 'M\xC3\xBCller', 'Jo', 'Bo', 'Mueller', 'Jo', 'Bob', 1)",
   {"NameTable NameID 1: SurnameMP \"Mueller\" -> \"Muller\"", "NameTable NameID 1: NicknameMP \"Bob\" -> \"Bo\""},
   "SELECT SurnameMP || GivenMP || NicknameMP FROM NameTable", "MullerJoBo"},
  {10, "uniqueid-check",
   "UPDATE PersonTable SET UniqueID = '0123456789ABCDEF0123456789ABCDEF8099' WHERE PersonID = 1;"
   "UPDATE PersonTable SET UniqueID = 'not a unique id' WHERE PersonID = 2",
   {"PersonTable PersonID 1: UniqueID \"0123456789ABCDEF0123456789ABCDEF8099\" -> \"0123456789ABCDEF0123456789ABCDEF8098\""},
   "SELECT group_concat(UniqueID, '|') FROM PersonTable", "0123456789ABCDEF0123456789ABCDEF8098|not a unique id"},
};
// clang-format on

struct OpenTree {
  RootsMagicDatabase db;
  explicit OpenTree(const QString& path) {
    EXPECT_TRUE(db.connect(path));
    EXPECT_TRUE(db.loadModule(rmnocaseModulePath()));
    db.GetDatabaseVersion(QFileInfo(path).suffix());
  }
  QString sql(const QString& query) { return db.select(query).rows.text(0, 0); }
};

QStringList linesOf(const MendPlan& plan) {
  QStringList lines;
  for (const PlannedChange& change : plan.changes) lines << Mends::lineText(change);
  return lines;
}

QStringList deepLines(RootsMagicDatabase& db) {
  QStringList lines;
  runDeepChecks(db, db.rmVersion, [&lines](const QString& line, const ReportRecord&) { lines << line; });
  return lines;
}

QStringList deepNoteLines(RootsMagicDatabase& db) {
  QStringList lines;
  runDeepNotes(db, db.rmVersion, [&lines](const QString& line, const ReportRecord&) { lines << line; });
  return lines;
}

QStringList checkLines(RootsMagicDatabase& db) {
  QStringList lines;
  runIntegrityChecks(db, db.rmVersion, [&lines](const QString& line) { lines << line; });
  return lines;
}

// Faults for every kind that the real trees can hold, planted beside their own rows.
const char* const kPlantedInRealTrees =
    "INSERT INTO WitnessTable (WitnessID, EventID, PersonID) VALUES (9001, 999999, 1);"
    "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (9002, 999999, 1);"
    "INSERT INTO PersonTable (PersonID, ParentID, SpouseID) VALUES (9003, 999999, 0);"
    "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (9004, 9003, ' Windsor ', 'Anne', 1);"
    "INSERT INTO ExclusionTable (RecID, ExclusionType, ID1, ID2) VALUES (9005, 1, 1, 999999);"
    "UPDATE EventTable SET Details = ' ' || Details || '  ' WHERE EventID IN (SELECT min(EventID) FROM EventTable);";
}  // namespace

TEST(Mends, EachKindChangesExactlyTheRowsOfItsFault) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.kind) + " rm" + std::to_string(c.generation));
    TempFolder folder;
    const QString path = folder.file(c.generation <= 7 ? s("tree.rmgc") : s("tree.rmtree"));
    {
      RootsMagicFixture tree(
          path, FixtureOptions().withGeneration(c.generation).withVersion(c.generation <= 7 ? 6000 : 10000));
      tree.exec(s(kPersons) + s(c.seed));
    }
    OpenTree open(path);
    const int kind = mendKindNamed(s(c.kind));
    ASSERT_GE(kind, 0);
    // Every kind plans only the rows of its own fault: the others find nothing here but what they must.
    const MendPlan plan = Mends::plan(open.db, open.db.rmVersion, {kind});
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    QStringList expected;
    for (const char* line : c.lines) expected << s(line);
    EXPECT_EQ(linesOf(plan), expected);

    const TreeRows before = treeRows(path);
    TreeChange change(ChangeTarget(open.db), Mends::words(plan), TreeChange::Reach::WholeTable);
    const QString problem = Mends::apply(change, plan);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(open.sql(s(c.after)), s(c.expected));
    // Nothing is left to mend, and no table the mend does not touch changed.
    EXPECT_TRUE(Mends::plan(open.db, open.db.rmVersion, {kind}).changes.empty());
    const TreeRows after = treeRows(path);
    const QString table = QLatin1String(Mends::stepOf(plan.changes.front()).table);
    for (const auto& [name, rows] : before) {
      if (name == table) continue;
      EXPECT_EQ(after.at(name), rows) << name.toStdString();
    }
    EXPECT_EQ(open.sql(s("PRAGMA integrity_check")), s("ok"));
  }
}

TEST(Mends, ASortDateSetByHandIsANoteThatNoMendTouches) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  {
    RootsMagicFixture tree(path);
    tree.exec(s(kPersons) +
              s("INSERT INTO NameTable (NameID, OwnerID, Surname, IsPrimary, BirthYear) VALUES (1, 1, 'Ray', 1, 1921), (2, 2, 'Ray', 1, 0);"
                "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date, SortDate, Details)"
                " VALUES (1, 1, 0, 1, 'D.+19210113..+00000000..', 5, ' x ')"));
  }
  OpenTree open(path);
  EXPECT_EQ(deepLines(open.db), QStringList());
  EXPECT_EQ(deepNoteLines(open.db),
            QStringList{s("EventTable - EventId 1 has a sort date set by hand: SortDate 5 where its Date gives "
                          "6710968743111950348")});
  const MendPlan plan = Mends::plan(open.db, open.db.rmVersion, Mends::allKinds());
  TreeChange change(ChangeTarget(open.db), Mends::words(plan), TreeChange::Reach::WholeTable);
  ASSERT_TRUE(Mends::apply(change, plan).isEmpty());
  EXPECT_EQ(open.sql(s("SELECT SortDate || '|' || Details FROM EventTable")), s("5|x"));
}

// Mended with every kind, each real tree (with a fault of several kinds
// planted) keeps its indexes in order, the deep checks find only what has
// no mend, the notes and the 47 checks' report stay as they were.
TEST(Mends, TheRealTreesMendedStaySoundByEveryCheck) {
  for (const RealTree& real : realTrees()) {
    SCOPED_TRACE(real.file);
    TempFolder folder;
    const QString path = copyRealTree(folder, real);
    QStringList checksBefore, notesBefore, deepBefore;
    {
      OpenTree pristine(path);
      checksBefore = checkLines(pristine.db);
      notesBefore = deepNoteLines(pristine.db);
      deepBefore = deepLines(pristine.db);
      for (const QString& statement : s(kPlantedInRealTrees).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ASSERT_TRUE(pristine.db.sqlExecute(statement))
            << statement.toStdString() << pristine.db.errorMessage().toStdString();
    }
    OpenTree open(path);
    const MendPlan plan = Mends::plan(open.db, open.db.rmVersion, Mends::allKinds());
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    const QStringList lines = linesOf(plan);
    EXPECT_TRUE(lines.contains(s("WitnessTable WitnessID 9001: removed"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(s("PersonTable PersonID 9003: ParentID 999999 -> 0")));
    EXPECT_TRUE(lines.contains(s("NameTable NameID 9004: Surname \" Windsor \" -> \"Windsor\"")));
    TreeChange change(ChangeTarget(open.db), Mends::words(plan), TreeChange::Reach::WholeTable);
    const QString problem = Mends::apply(change, plan);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    EXPECT_EQ(open.sql(s("PRAGMA integrity_check")), s("ok"));
    EXPECT_TRUE(Mends::plan(open.db, open.db.rmVersion, Mends::allKinds()).changes.empty());
    EXPECT_EQ(checkLines(open.db), checksBefore);
    EXPECT_EQ(deepNoteLines(open.db), notesBefore);
    // What was there before stays (no mend); the planted person, who has a name, adds nothing.
    EXPECT_EQ(deepLines(open.db), deepBefore);
  }
}

TEST(Mends, ATableWhoseIndexOrderIsUnknownIsRefusedAndNothingChanges) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  {
    RootsMagicFixture tree(path);
    tree.exec(s(kPersons) +
              s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, ' Census'), (2, 'Bible '), (3, 'abc');"
                "INSERT INTO WitnessTable (WitnessID, EventID, PersonID) VALUES (1, 99, 1)"));
  }
  reindexBackwards(path, "REINDEX idxSourceName");
  const TreeRows before = treeRows(path);
  OpenTree open(path);
  const MendPlan plan = Mends::plan(open.db, open.db.rmVersion, Mends::allKinds());
  EXPECT_EQ(plan.changes.size(), 3u);
  EXPECT_EQ(Mends::refusal(open.db, plan),
            s("The index idxSourceName of SourceTable is sorted in an order Tarnwick does not know; changing it "
              "could damage the tree."));
  TreeChange change(ChangeTarget(open.db), Mends::words(plan), TreeChange::Reach::WholeTable);
  EXPECT_EQ(Mends::apply(change, plan),
            s("The index idxSourceName of SourceTable is sorted in an order Tarnwick does not know; changing it "
              "could damage the tree.\nNothing was mended."));
  EXPECT_EQ(treeRows(path), before);
}

TEST(Mends, ARowChangedSinceThePlanStopsTheMendBeforeAnythingIsWritten) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  {
    RootsMagicFixture tree(path);
    tree.exec(s(kPersons) + s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, ' Census'), (2, 'Bible ')"));
  }
  OpenTree open(path);
  const MendPlan plan = Mends::plan(open.db, open.db.rmVersion, {mendKindNamed(s("trim-source-names"))});
  ASSERT_EQ(plan.changes.size(), 2u);
  {
    OpenTree other(path);  // another program
    ASSERT_TRUE(other.db.sqlExecute(s("UPDATE SourceTable SET Name = 'Bible of the family ' WHERE SourceID = 2")));
  }
  const TreeRows before = treeRows(path);
  TreeChange change(ChangeTarget(open.db), Mends::words(plan), TreeChange::Reach::WholeTable);
  EXPECT_EQ(Mends::apply(change, plan),
            s("SourceTable SourceID 2 is no longer as it was when the mends were planned (another program changed "
              "it), so nothing was mended. Plan the mends again."));
  EXPECT_EQ(treeRows(path), before);
}

TEST(Mends, OnlyTheRecordsOfTheChosenFindingsAreMended) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  {
    RootsMagicFixture tree(path);
    tree.exec(s(kPersons) + s("INSERT INTO WitnessTable (WitnessID, EventID, PersonID) VALUES (1, 98, 1), (2, 99, 1)"));
  }
  OpenTree open(path);
  std::vector<ReportRecord> chosen;
  runDeepChecks(open.db, open.db.rmVersion, [&chosen](const QString& line, const ReportRecord& record) {
    if (line.contains(QLatin1String("EventId 99"))) chosen.push_back(record);
  });
  ASSERT_EQ(chosen.size(), 1u);
  const MendPlan plan = Mends::onlyRecords(Mends::plan(open.db, open.db.rmVersion, Mends::allKinds()), chosen);
  EXPECT_EQ(linesOf(plan), QStringList{s("WitnessTable WitnessID 2: removed")});
}

TEST(Mends, UndoOfAMendGivesTheTreeBackRowForRow) {
  TempFolder folder;
  const QString path = copyRealTree(folder, realTrees()[2]);
  {
    OpenTree planting(path);
    for (const QString& statement : s(kPlantedInRealTrees).split(QLatin1Char(';'), Qt::SkipEmptyParts))
      ASSERT_TRUE(planting.db.sqlExecute(statement)) << planting.db.errorMessage().toStdString();
  }
  const TreeRows before = treeRows(path);
  OpenTree open(path);
  HistoryStore history(folder.file(s("History")), open.db);
  const MendPlan plan = Mends::plan(open.db, open.db.rmVersion, Mends::allKinds());
  TreeChange change(ChangeTarget(open.db, &history), Mends::words(plan), TreeChange::Reach::WholeTable);
  ASSERT_TRUE(Mends::apply(change, plan).isEmpty());
  ASSERT_NE(treeRows(path), before);
  ASSERT_EQ(history.entries().size(), 1u);
  EXPECT_EQ(history.entries().front().words,
            s("Mend: orphan-witnesses (1), orphan-exclusions (1), orphan-children (1), person-family-links (1), "
              "trim-names (1), trim-event-details (1)"));
  const Undo::Outcome undone = Undo::takeBackNewest(ChangeTarget(open.db, &history));
  ASSERT_EQ(undone.result, Undo::Result::Done) << undone.message.toStdString();
  EXPECT_EQ(treeRows(path), before);
}
