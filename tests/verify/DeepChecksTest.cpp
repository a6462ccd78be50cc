// The deep checks: each fault in a small tree gives exactly its line at the
// versions whose tables the check reads, a sound tree gives none, and the real
// trees give only what is truly in them.

#include "AppWithTree.h"
#include "DeepTrees.h"
#include "RealTrees.h"
#include "db/RootsMagicDatabase.h"
#include "checks/AncestorLoops.h"
#include "checks/DeepChecks.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

enum Generations { Both, Rm7Only, Rm10Only };

struct Fault {
  Generations generations;
  VersionGate gate;  // of the check that must find it
  const char* seed;
  const char* line;
};

// clang-format off
const std::vector<Fault> kFaults = {
  {Both, VersionGate::Always, "INSERT INTO AddressLinkTable (LinkID, OwnerType, AddressID, OwnerID) VALUES (50, 0, 99, 1)",
   "AddressLinkTable - LinkId 50 points to invalid AddressId 99"},
  {Both, VersionGate::Always, "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 99, 1)",
   "ChildTable - RecId 50 for Family 1 points to invalid Child PersonId 99"},
  {Both, VersionGate::Always, "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 3, 99)",
   "ChildTable - RecId 50 for Child 3 points to invalid FamilyId 99"},
  {Both, VersionGate::Always, "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 3, 1)",
   "ChildTable - RecId 50 links Child 3 to Family 1 a second time, after RecId 1"},
  {Both, VersionGate::Always, "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 1, 1)",
   "ChildTable - RecId 50 makes PersonId 1 a child of Family 1, whose father they are"},
  {Both, VersionGate::Always, "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 2, 1)",
   "ChildTable - RecId 50 makes PersonId 2 a child of Family 1, whose mother they are"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO CitationLinkTable (LinkID, CitationID, OwnerType, OwnerID) VALUES (50, 99, 0, 1)",
   "CitationLinkTable - LinkId 50 points to invalid CitationId 99"},
  {Rm7Only, VersionGate::UpTo6000, "INSERT INTO CitationTable (CitationID, OwnerType, SourceID, OwnerID) VALUES (50, 2, 1, 99)",
   "CitationTable - CitationId 50 points to invalid EventId 99"},
  {Rm10Only, VersionGate::Above9000, "INSERT INTO DNATable (RecID, ID1, ID2) VALUES (50, 3, 3)",
   "DNATable - RecId 50 matches PersonId 3 with themselves"},
  {Both, VersionGate::Always, "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID) VALUES (50, 1, 3, 1, 0, 0, 0)",
   "EventTable - EventId 50 has owner type 3, neither a person (0) nor a family (1)"},
  {Both, VersionGate::Always, "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID) VALUES (50, 300, 0, 1, 0, 0, 0)",
   "EventTable - EventId 50 is owned by a person but its Event Type 300 is a fact of families"},
  {Both, VersionGate::Always, "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID) VALUES (50, 1, 1, 1, 0, 0, 0)",
   "EventTable - EventId 50 is owned by a family but its Event Type 1 is a fact of persons"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date, SortDate) VALUES (50, 1, 0, 1, 0, 0, 0, '.', 5)",
   "EventTable - EventId 50 has SortDate 5 where its Date gives 9223372036854775807"},
  {Both, VersionGate::Always, "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, MasterID) VALUES (4, 0, 'Shelbyville', 0);"
   "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID) VALUES (50, 1, 0, 1, 0, 4, 3)",
   "EventTable - EventId 50 points to Place Details Id 3 of PlaceId 1, not of its PlaceId 4"},
  {Both, VersionGate::Always, "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (50, 1, 1, 0)",
   "FamilyTable - FamilyId 50 has PersonId 1 as both father and mother"},
  {Both, VersionGate::Always, "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (50, 1, 2, 3)",
   "FamilyTable - FamilyId 50 points to Child PersonId 3, who is not one of its children"},
  {Both, VersionGate::Always, "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (50, 0, 0, 0)",
   "FamilyTable - FamilyId 50 has no father, no mother and no children"},
  {Rm10Only, VersionGate::Above8000, "INSERT INTO FANTable (FanID, ID1, ID2, FanTypeID, PlaceID, SiteID) VALUES (50, 2, 2, 1, 0, 0)",
   "FANTable - FanId 50 associates PersonId 2 with themselves"},
  {Rm10Only, VersionGate::Above8000, "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, MasterID) VALUES (4, 0, 'Shelbyville', 0);"
   "INSERT INTO FANTable (FanID, ID1, ID2, FanTypeID, PlaceID, SiteID) VALUES (50, 1, 2, 1, 4, 3)",
   "FANTable - FanId 50 points to Place Details Id 3 of PlaceId 1, not of its PlaceId 4"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO GroupTable (RecID, GroupID, StartID, EndID) VALUES (50, 99, 1, 1)",
   "GroupTable - RecId 50 points to invalid group 99"},
  {Rm7Only, VersionGate::UpTo6000, "INSERT INTO GroupTable (RecID, GroupID, StartID, EndID) VALUES (50, 99, 1, 1)",
   "GroupTable - RecId 50 points to invalid group 99"},
  {Rm10Only, VersionGate::Above9000, "INSERT INTO HealthTable (RecID, OwnerID, Condition) VALUES (50, 99, 1)",
   "HealthTable - RecId 50 points to invalid PersonId 99"},
  {Both, VersionGate::Always, "INSERT INTO MediaLinkTable (LinkID, MediaID, OwnerType, OwnerID) VALUES (50, 1, 5, 3)",
   "MediaLinkTable - LinkId 50 for Media 1 points to invalid PlaceId 3"},
  {Both, VersionGate::Always, "INSERT INTO MediaLinkTable (LinkID, MediaID, OwnerType, OwnerID) VALUES (50, 1, 14, 1)",
   "MediaLinkTable - LinkId 50 for Media 1 points to PlaceId 1, which is not a place detail"},
  {Rm10Only, VersionGate::Above6000, "UPDATE NameTable SET SurnameMP = 'Smyth' WHERE NameID = 3",
   "NameTable - NameId 3 for Person 3 has a SurnameMP that does not follow its name"},
  {Both, VersionGate::Always, "UPDATE EventTable SET Date = 'D.+19000804..+00000000..', SortDate = 6699388136892399628 WHERE EventID = 1;"
   "UPDATE NameTable SET BirthYear = 1899 WHERE NameID = 3",
   "NameTable - NameId 3 for Person 3 has BirthYear 1899 where the person's birth gives 1900"},
  {Both, VersionGate::Always, "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date, SortDate)"
   " VALUES (50, 2, 0, 2, 0, 0, 0, 'D.+19500101..+00000000..', 6727287694691401740);"
   "UPDATE NameTable SET DeathYear = 0 WHERE NameID = 2",
   "NameTable - NameId 2 for Person 2 has DeathYear 0 where the person's death gives 1950"},
  {Both, VersionGate::Always, "UPDATE PersonTable SET ParentID = 99 WHERE PersonID = 3",
   "PersonTable - PersonId 3 points to invalid parents' FamilyId 99"},
  {Both, VersionGate::Always, "UPDATE PersonTable SET ParentID = 1 WHERE PersonID = 1",
   "PersonTable - PersonId 1 points to parents' FamilyId 1, of which the person is not a child"},
  {Both, VersionGate::Always, "UPDATE PersonTable SET SpouseID = 99 WHERE PersonID = 1",
   "PersonTable - PersonId 1 points to invalid spouse FamilyId 99"},
  {Both, VersionGate::Always, "UPDATE PersonTable SET SpouseID = 1 WHERE PersonID = 3",
   "PersonTable - PersonId 3 points to spouse FamilyId 1, in which the person is neither father nor mother"},
  {Both, VersionGate::Always, "UPDATE NameTable SET IsPrimary = 0 WHERE NameID = 3",
   "PersonTable - PersonId 3 has no primary name"},
  {Both, VersionGate::Always, "INSERT INTO PersonTable (PersonID, ParentID, SpouseID) VALUES (4, 0, 0)",
   "PersonTable - PersonId 4 has no primary name"},
  {Both, VersionGate::Always, "UPDATE NameTable SET IsPrimary = 1 WHERE NameID = 4",
   "PersonTable - PersonId 1 has 2 primary names"},
  // The father becomes the child of his own son: one loop, one line.
  {Both, VersionGate::Always, "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (50, 3, 0, 1);"
   "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 1, 50)",
   "PersonTable - PersonId 1 is their own ancestor, 2 generations up"},
  {Both, VersionGate::Always, "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, MasterID) VALUES (50, 2, 'Vestry', 0)",
   "PlaceTable - Place Detail 50 (Vestry) belongs to no place"},
  {Both, VersionGate::Always, "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, MasterID) VALUES (50, 2, 'Vestry', 3)",
   "PlaceTable - Place Detail 50 (Vestry) belongs to PlaceId 3, itself a place detail"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, MasterID, Reverse) VALUES (50, 0, 'Hull, Plymouth', 0, 'Hull, Plymouth')",
   "PlaceTable - PlaceId 50 (Hull, Plymouth) has Reverse (Hull, Plymouth) where its Name gives (Plymouth, Hull)"},
  {Rm7Only, VersionGate::UpTo6000, "INSERT INTO ResearchItemTable (ItemID, LogID) VALUES (50, 99)",
   "ResearchItemTable - ItemId 50 points to invalid research log TaskId 99"},
  {Both, VersionGate::Always, "INSERT INTO RoleTable (RoleID, RoleName, EventType) VALUES (50, 'Godparent', 999)",
   "RoleTable - RoleId 50 points to invalid Event Type 999"},
  {Both, VersionGate::Always, "INSERT INTO SourceTable (SourceID, Name, TemplateID) VALUES (50, 'Will', 99)",
   "SourceTable - SourceId 50 points to invalid TemplateId 99"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO TaskLinkTable (LinkID, TaskID, OwnerType, OwnerID) VALUES (50, 99, 0, 1)",
   "TaskLinkTable - LinkId 50 points to invalid TaskId 99"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO TaskLinkTable (LinkID, TaskID, OwnerType, OwnerID) VALUES (50, 1, 2, 99)",
   "TaskLinkTable - LinkId 50 for Task 1 points to invalid EventId 99"},
  {Both, VersionGate::Always, "INSERT INTO URLTable (LinkID, OwnerType, OwnerID, Name, URL) VALUES (50, 14, 1, 'x', 'u')",
   "URLTable - LinkId 50 points to invalid Place Details Id 1"},
  {Both, VersionGate::Always, "INSERT INTO URLTable (LinkID, OwnerType, OwnerID, Name, URL) VALUES (50, 0, 99, 'x', 'u')",
   "URLTable - LinkId 50 points to invalid PersonId 99"},
  {Rm10Only, VersionGate::Above6000, "INSERT INTO URLTable (LinkID, OwnerType, OwnerID, Name, URL) VALUES (50, 6, 99, 'x', 'u')",
   "URLTable - LinkId 50 points to invalid TaskId 99"},
  {Both, VersionGate::Always, "INSERT INTO WitnessTable (WitnessID, EventID, PersonID, Role) VALUES (50, 99, 1, 1)",
   "WitnessTable - WitnessId 50 for Person 1 points to invalid EventId 99"},
  {Both, VersionGate::Always, "INSERT INTO WitnessTable (WitnessID, EventID, PersonID, Role) VALUES (50, 1, 99, 1)",
   "WitnessTable - WitnessId 50 for Event 1 points to invalid PersonId 99"},
  {Both, VersionGate::Always, "INSERT INTO WitnessTable (WitnessID, EventID, PersonID, Role) VALUES (50, 1, 1, 99)",
   "WitnessTable - WitnessId 50 points to invalid RoleId 99"},
  {Both, VersionGate::Always, "INSERT INTO WitnessTable (WitnessID, EventID, PersonID, Role) VALUES (50, 1, 3, 1)",
   "WitnessTable - WitnessId 50 makes PersonId 3 a witness of their own EventId 1"},
};
// clang-format on

bool applies(const Fault& fault, int generation) {
  return fault.generations == Both || (fault.generations == Rm7Only) == (generation <= 7);
}

// The versions a generation's tree may carry: version 7 files say 6000 (or
// nothing), later ones 8000 to 11000.
std::vector<qint64> versionsOf(int generation) {
  if (generation <= 7) return {0, 6000};
  return {6001, 8000, 8001, 9000, 9001, 10000, 11000};
}

struct Found {
  QStringList lines;
  std::vector<ReportRecord> records;
  std::set<qint64> checks;  // positions in deepChecks() of the checks that gave them
  IntegrityRun run;
};

Found runDeep(RootsMagicDatabase& db, qint64 version) {
  Found found;
  qint64 current = -1;
  found.run = runDeepChecks(
      db, version,
      [&](const QString& line, const ReportRecord& record) {
        found.lines << line;
        found.records.push_back(record);
        found.checks.insert(current);
      },
      [&current](qint64 done, qint64) {
        current = done;
        return true;
      });
  return found;
}
}  // namespace

TEST(DeepChecks, ASoundTreeGivesNoLineAtAnyVersion) {
  for (const int generation : {7, 10}) {
    AppWithTree t;
    addSoundTree(t.makeTree(generation), generation);
    t.openTree(generation <= 7 ? 6000 : 10000);
    for (const qint64 version : versionsOf(generation)) {
      SCOPED_TRACE(version);
      const Found found = runDeep(*t.application.rsqlDB, version);
      EXPECT_EQ(found.run.end, IntegrityRun::End::Finished) << found.run.error.toStdString();
      EXPECT_EQ(found.lines, QStringList());
    }
  }
}

// Each fault, alone in a sound tree, gives exactly its line at the versions
// whose tables its check reads and nothing at the others; the line names a
// record that is there. Together the faults reach every check.
TEST(DeepChecks, EachFaultGivesExactlyItsLineWhereItsCheckRuns) {
  for (const int generation : {7, 10}) {
    std::set<qint64> reached;
    for (const Fault& fault : kFaults) {
      if (!applies(fault, generation)) continue;
      SCOPED_TRACE(std::string("rm") + std::to_string(generation) + ": " + fault.line);
      AppWithTree t;
      RootsMagicFixture& tree = t.makeTree(generation);
      addSoundTree(tree, generation);
      tree.exec(s(fault.seed));
      t.openTree(generation <= 7 ? 6000 : 10000);
      RootsMagicDatabase& db = *t.application.rsqlDB;
      for (const qint64 version : versionsOf(generation)) {
        SCOPED_TRACE(version);
        const Found found = runDeep(db, version);
        EXPECT_EQ(found.run.end, IntegrityRun::End::Finished) << found.run.error.toStdString();
        const bool runs = gateHolds(fault.gate, version);
        EXPECT_EQ(found.lines, runs ? QStringList{s(fault.line)} : QStringList());
        EXPECT_EQ(found.run.lines, runs ? 1 : 0);
        if (found.lines.size() != 1) continue;
        reached.insert(found.checks.begin(), found.checks.end());
        const ReportRecord& record = found.records.front();
        const QueryResult there =
            db.select(s("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?1")
                          .arg(QLatin1String(record.where.table), QLatin1String(record.where.keyColumn)),
                      {QVariant(record.key)});
        ASSERT_TRUE(there.ok) << there.error.toStdString();
        EXPECT_EQ(there.rows.text(0, 0), s("1"));
        // The record is the one the line names first: its table, then its key as the first number.
        EXPECT_TRUE(found.lines.front().startsWith(QLatin1String(record.where.table) + QLatin1String(" - ")));
        EXPECT_EQ(QRegularExpression(s("\\d+")).match(found.lines.front()).captured(), QString::number(record.key));
      }
    }
    std::set<qint64> expected;
    const std::vector<IntegrityCheck>& checks = deepChecks();
    for (std::size_t i = 0; i < checks.size(); ++i)
      if (gateHolds(checks[i].gate, generation <= 7 ? 6000 : 10000)) expected.insert(qint64(i));
    EXPECT_EQ(reached, expected) << "rm" << generation << ": a check no fault reaches, or one reached twice";
  }
}

// A family of one child: its father and mother (0 for none).
struct Parents {
  qint64 child;
  qint64 father;
  qint64 mother;
};

// Person from is the child of a family whose father is from + 1, and so on up
// to person to.
std::vector<Parents> lineOfFathers(qint64 from, qint64 to) {
  std::vector<Parents> families;
  for (qint64 child = from; child < to; ++child) families.push_back({child, child + 1, 0});
  return families;
}

std::vector<Parents> joined(std::vector<Parents> a, const std::vector<Parents>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A tree of version 10 whose persons are those the families name, each with a
// primary name, and nothing else.
void addFamilies(RootsMagicFixture& tree, const std::vector<Parents>& families) {
  std::set<qint64> persons;
  for (const Parents& p : families) persons.insert({p.child, p.father, p.mother});
  persons.erase(0);
  QString sql = s("BEGIN;");
  for (const qint64 person : persons)
    sql += s("INSERT INTO PersonTable (PersonID) VALUES (%1);"
             "INSERT INTO NameTable (NameID, OwnerID, IsPrimary) VALUES (%1, %1, 1);")
               .arg(person);
  qint64 family = 0;
  for (const Parents& p : families) {
    ++family;
    sql += s("INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (%1, %2, %3, %4);"
             "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (%1, %4, %1);")
               .arg(family)
               .arg(p.father)
               .arg(p.mother)
               .arg(p.child);
  }
  tree.exec(sql + s("COMMIT;"));
}

QString loopLine(qint64 person, int generations) {
  return s("PersonTable - PersonId %1 is their own ancestor, %2 generations up").arg(person).arg(generations);
}

// Every loop of parent links is found, however long, through fathers and
// mothers alike; loops apart give a line each, named by their lowest person
// with their length; loops that share a person are one knot and one line; a
// long line of descent and shared ancestors are no loop.
TEST(DeepChecks, EachLoopOfParentsIsFoundOnceHoweverLong) {
  struct Case {
    const char* name;
    std::vector<Parents> families;
    QStringList lines;
  };
  const std::vector<Case> cases = {
      {"two generations", joined(lineOfFathers(1, 2), {{2, 1, 0}}), {loopLine(1, 2)}},
      {"twelve generations", joined(lineOfFathers(1, 12), {{12, 1, 0}}), {loopLine(1, 12)}},
      {"thirteen generations", joined(lineOfFathers(1, 13), {{13, 1, 0}}), {loopLine(1, 13)}},
      {"three hundred generations", joined(lineOfFathers(1, 300), {{300, 1, 0}}), {loopLine(1, 300)}},
      {"through a mother", {{1, 5, 2}, {2, 6, 3}, {3, 0, 1}}, {loopLine(1, 3)}},
      {"the lowest person in the middle", {{7, 3, 8}, {3, 0, 9}, {9, 7, 0}}, {loopLine(3, 3)}},
      {"two loops apart", {{1, 2, 0}, {2, 0, 1}, {3, 4, 0}, {4, 5, 0}, {5, 3, 0}}, {loopLine(1, 2), loopLine(3, 3)}},
      {"two loops sharing a person", {{1, 2, 0}, {2, 1, 3}, {3, 4, 0}, {4, 2, 0}}, {loopLine(1, 2)}},
      {"the shortest way up counts", {{1, 2, 3}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0}, {5, 1, 0}}, {loopLine(1, 4)}},
      {"a long line of descent", lineOfFathers(1, 2000), {}},
      {"shared ancestors", {{1, 2, 3}, {2, 4, 5}, {3, 4, 5}, {6, 1, 0}, {7, 1, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppWithTree t;
    addFamilies(t.makeTree(10), c.families);
    t.openTree(10000);
    const Found found = runDeep(*t.application.rsqlDB, 10000);
    EXPECT_EQ(found.run.end, IntegrityRun::End::Finished) << found.run.error.toStdString();
    EXPECT_EQ(found.lines, c.lines);
    for (const ReportRecord& record : found.records) EXPECT_EQ(QLatin1String(record.where.table), s("PersonTable"));
  }
}

// The search keeps its own stack (a line of descent 300,000 long is no
// loop and ends well), asks to go on as it works, and stops when told.
TEST(DeepChecks, TheLoopSearchAsksToGoOnAndStopsWhenTold) {
  std::vector<ParentLink> links;
  const qint64 length = 300000;
  for (qint64 child = 1; child < length; ++child) links.push_back({child, child + 1});
  int asked = 0;
  std::vector<AncestorLoop> loops;
  EXPECT_TRUE(findAncestorLoops(
      links, [&asked] { return ++asked > 0; }, loops));
  EXPECT_TRUE(loops.empty());
  EXPECT_GT(asked, 10);
  links.push_back({length, 1});
  EXPECT_TRUE(findAncestorLoops(links, {}, loops));
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops.front().lowestPerson, 1);
  EXPECT_EQ(loops.front().generations, length);
  for (const int stopAt : {1, 20}) {
    asked = 0;
    std::vector<AncestorLoop> stopped;
    EXPECT_FALSE(findAncestorLoops(
        links, [&] { return ++asked < stopAt; }, stopped));
    EXPECT_EQ(asked, stopAt);
  }
}

// A cancel while the loop search runs ends the run at that check: no line
// of it, and the report says the search did not run to its end.
TEST(DeepChecks, ACancelStopsTheLoopSearch) {
  AppWithTree t;
  addFamilies(t.makeTree(10), joined(lineOfFathers(1, 5000), {{5000, 1, 0}}));
  t.openTree(10000);
  const std::vector<IntegrityCheck>& checks = deepChecks();
  qint64 loopCheck = 0;
  while (checks[std::size_t(loopCheck)].work == nullptr) ++loopCheck;
  int askedDuringSearch = 0;
  QStringList lines;
  const IntegrityRun run = runDeepChecks(
      *t.application.rsqlDB, 10000, [&](const QString& line, const ReportRecord&) { lines << line; },
      [&](qint64 done, qint64) { return done != loopCheck || ++askedDuringSearch < 3; });
  EXPECT_EQ(run.end, IntegrityRun::End::Cancelled);
  EXPECT_EQ(run.stoppedCheck, loopCheck + 1);
  EXPECT_EQ(askedDuringSearch, 3);
  EXPECT_EQ(lines, QStringList());
  EXPECT_TRUE(incompleteDeepReportLine(run).startsWith(
      s("Incomplete report: the deep checks were cancelled at deep check %1 of").arg(loopCheck + 1)));
}

// A version that leads the deep checks to a table the file lacks stops them
// at that check; the line that ends the report names it.
TEST(DeepChecks, ARefusedCheckEndsTheRunAndTheReportSaysWhere) {
  AppWithTree t;
  addSoundTree(t.makeTree(7), 7);
  t.openTree(10000);
  const Found found = runDeep(*t.application.rsqlDB, 10000);
  ASSERT_EQ(found.run.end, IntegrityRun::End::Failed);
  const IntegrityCheck& refused = deepChecks()[std::size_t(found.run.failedCheck - 1)];
  EXPECT_EQ(refused.gate, VersionGate::Above6000);
  EXPECT_EQ(found.run.failedTable, s("CitationLinkTable"));
  EXPECT_EQ(found.run.error, s("no such table: CitationLinkTable"));
  EXPECT_EQ(incompleteDeepReportLine(found.run),
            QStringLiteral("Incomplete report: the database refused deep check %1 of %2 (CitationLinkTable); deep "
                           "checks %1 to %2 did not run to their end.")
                .arg(found.run.failedCheck)
                .arg(deepChecks().size()));
  EXPECT_EQ(deepChecksHeading(1), s("Deep checks: 1 line"));
  EXPECT_EQ(deepChecksHeading(0), s("Deep checks: 0 lines"));
}

// The program leaves a media record's sort date at "no date" whatever its
// date, so a dated media record is no finding, nor is a name whose person has
// no birth or death event, whatever years it holds (the program keeps them
// when the event goes).
TEST(DeepChecks, DerivedValuesTheProgramDoesNotKeepInStepAreNoFinding) {
  for (const int generation : {7, 10}) {
    SCOPED_TRACE(generation);
    AppWithTree t;
    RootsMagicFixture& tree = t.makeTree(generation);
    addSoundTree(tree, generation);
    tree.exec(
        s("UPDATE MultimediaTable SET Date = 'D.+19210113..+00000000..', SortDate = 9223372036854775807;"
          "UPDATE NameTable SET BirthYear = 1921, DeathYear = 1990 WHERE NameID = 2"));
    t.openTree(generation <= 7 ? 6000 : 10000);
    const Found found = runDeep(*t.application.rsqlDB, generation <= 7 ? 6000 : 10000);
    EXPECT_EQ(found.run.end, IntegrityRun::End::Finished) << found.run.error.toStdString();
    EXPECT_EQ(found.lines, QStringList());
  }
}

// What the trees the genealogy program wrote hold: each line below was looked
// at in the file and is a true finding. The sort-date test trees (version 7,
// its copy converted by version 8, and version 9) hold events whose SortDate
// their author set by hand, apart from their Date ("1921-1", "1921-2" … for
// three events of one day, sort dates for events with no date): the lines
// say so, and the user, who meant them, can pass them by. Sort dates are not
// compared in version 7 trees, whose program derived those of ranges open at
// one end its own way; the converted copy kept two such values (events 48
// and 59), which version 9 derived anew when it converted the same tree. The version 7 tree
// (and its converted copy) also keeps place detail 172 with MasterID 0: a
// detail that belongs to no place, which the program lists nowhere (version 9
// left it out when it converted the same tree). Their temples and the
// converted name have no Reverse and no match forms yet, which the program
// fills at the next change: not reported. The royal family's tree of version
// 8 is sound throughout: 36 persons with one primary name each, 13 families
// and 23 child links without a loop, parents' and spouse families that hold
// the person, events owned as their fact types say, derived values that
// follow their sources.
TEST(DeepChecks, TheRealTreesGiveOnlyWhatIsTrulyInThem) {
  const QString orphanDetail = s("PlaceTable - Place Detail 172 (1921 ( sort date 1921-1 )) belongs to no place");
  const QStringList handSet{
      s("EventTable - EventId 38 has SortDate 6710968736419938325 where its Date gives 6710968743111950348"),
      s("EventTable - EventId 39 has SortDate 6710968736420986901 where its Date gives 6710968743111950348"),
      s("EventTable - EventId 40 has SortDate 6710968736429375509 where its Date gives 6710968743111950348"),
      s("EventTable - EventId 41 has SortDate 5635129050926153740 where its Date gives 9223372036854775807"),
      s("EventTable - EventId 42 has SortDate 5635692000879575052 where its Date gives 9223372036854775807")};
  const QStringList converted =
      handSet + QStringList{s("EventTable - EventId 48 has SortDate 6710926415705931797 where its Date gives "
                              "4548072677481381909"),
                            s("EventTable - EventId 59 has SortDate 6710968745856073749 where its Date gives "
                              "4548115007631523861"),
                            orphanDetail};
  const std::map<std::string, QStringList> expected{
      {"rm7-sortdates.rmgc", {orphanDetail}},
      {"rm8-converted-from-rm7.rmtree", converted},
      {"rm8-small-royals.rmtree", {}},
      {"rm9-sortdates.rmtree",
       handSet + QStringList{s("EventTable - EventId 103 has SortDate 5631751344518856725 where its Date gives "
                               "9223372036854775807")}}};
  for (const RealTree& real : realTrees()) {
    SCOPED_TRACE(real.file);
    AppWithTree t;
    const QString path = copyRealTree(t.folder, real);
    t.openTreeFile(path, 0);
    t.application.rsqlDB->GetDatabaseVersion(QFileInfo(path).suffix());
    const qint64 version = t.application.rsqlDB->rmVersion;
    const Found found = runDeep(*t.application.rsqlDB, version);
    EXPECT_EQ(found.run.end, IntegrityRun::End::Finished) << found.run.error.toStdString();
    EXPECT_EQ(found.lines, expected.at(real.file));
  }
}

// Faults planted in the real trees, where the 47 checks do not look: each is
// found by exactly one line of the deep checks, on every version the real
// trees have, and the 47 checks' report does not change.
TEST(DeepChecks, FaultsPlantedInTheRealTreesAreEachFoundByOneLine) {
  const std::vector<std::pair<const char*, const char*>> planted{
      {"INSERT INTO PersonTable (PersonID, Sex, ParentID, SpouseID) VALUES (9001, 0, 0, 0)",
       "PersonTable - PersonId 9001 has no primary name"},
      {"INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (9002, 1, 1, 0)",
       "FamilyTable - FamilyId 9002 has PersonId 1 as both father and mother"},
      {"INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (9003, 9001, 9099)",
       "ChildTable - RecId 9003 for Child 9001 points to invalid FamilyId 9099"},
      {"INSERT INTO WitnessTable (WitnessID, EventID, PersonID, Role) VALUES (9004, 99999, 1, 1)",
       "WitnessTable - WitnessId 9004 for Person 1 points to invalid EventId 99999"},
      {"INSERT INTO URLTable (LinkID, OwnerType, OwnerID, Name, URL) VALUES (9005, 0, 99999, 'x', 'u')",
       "URLTable - LinkId 9005 points to invalid PersonId 99999"},
      {"INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date, SortDate)"
       " VALUES (9006, 300, 0, 1, 0, 0, 0, '.', 9223372036854775807)",
       "EventTable - EventId 9006 is owned by a person but its Event Type 300 is a fact of families"},
  };
  for (const RealTree& real : realTrees()) {
    SCOPED_TRACE(real.file);
    AppWithTree t;
    const QString path = copyRealTree(t.folder, real);
    t.openTreeFile(path, 0);
    RootsMagicDatabase& db = *t.application.rsqlDB;
    db.GetDatabaseVersion(QFileInfo(path).suffix());
    const qint64 version = db.rmVersion;
    QStringList checksBefore;
    runIntegrityChecks(db, version, [&](const QString& line) { checksBefore << line; });
    QStringList expected = runDeep(db, version).lines;
    for (const auto& fault : planted) {
      ASSERT_TRUE(db.sqlExecute(s(fault.first))) << db.errorMessage().toStdString();
      expected << s(fault.second);
    }
    const Found found = runDeep(db, version);
    EXPECT_EQ(found.run.end, IntegrityRun::End::Finished) << found.run.error.toStdString();
    QStringList lines = found.lines;
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);
    QStringList checksAfter;
    runIntegrityChecks(db, version, [&](const QString& line) { checksAfter << line; });
    EXPECT_EQ(checksAfter, checksBefore);
  }
}
