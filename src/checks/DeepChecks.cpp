#include "checks/DeepChecks.h"

#include "checks/AncestorLoops.h"
#include "db/Statement.h"

namespace {
constexpr RecipePiece text(const char* value) { return {RecipePiece::Kind::Text, value}; }
constexpr RecipePiece column(const char* value) { return {RecipePiece::Kind::Column, value}; }

// Owner types, as every table with an OwnerType column uses them: 0 a person,
// 1 a family, 2 an event, 3 a source, 4 a citation, 5 a place, 6 a task,
// 7 a name, 14 a place detail, 19 an association (FAN). A place is a row of
// PlaceTable of type 0 or 1 (an LDS temple), a place detail one of type 2.
// Codes whose target is not certain (18 a task folder, 20 a group) are not
// followed, so that no sound link is reported.
#define OWNER_TARGET_NAME                                                                                      \
  "CASE OwnerType WHEN 0 THEN 'PersonId' WHEN 1 THEN 'FamilyId' WHEN 2 THEN 'EventId' WHEN 3 THEN 'SourceId' " \
  "WHEN 4 THEN 'CitationId' WHEN 5 THEN 'PlaceId' WHEN 7 THEN 'NameId' ELSE 'Place Details Id' END AS Target"
#define OWNER_MISSING                                                                                 \
  "(OwnerType = 0 AND OwnerID NOT IN (SELECT PersonID FROM PersonTable))"                             \
  " OR (OwnerType = 1 AND OwnerID NOT IN (SELECT FamilyID FROM FamilyTable))"                         \
  " OR (OwnerType = 2 AND OwnerID NOT IN (SELECT EventID FROM EventTable))"                           \
  " OR (OwnerType = 3 AND OwnerID NOT IN (SELECT SourceID FROM SourceTable))"                         \
  " OR (OwnerType = 4 AND OwnerID NOT IN (SELECT CitationID FROM CitationTable))"                     \
  " OR (OwnerType = 5 AND OwnerID NOT IN (SELECT PlaceID FROM PlaceTable WHERE PlaceType IN (0, 1)))" \
  " OR (OwnerType = 7 AND OwnerID NOT IN (SELECT NameID FROM NameTable))"                             \
  " OR (OwnerType = 14 AND OwnerID NOT IN (SELECT PlaceID FROM PlaceTable WHERE PlaceType = 2))"

// Reads every child's parent links and hands the loops among them on as rows
// (PersonID, Generations): one statement reads the links, the search runs in
// memory, in time linear in the links however long a loop is.
bool findLoopsOfParentLinks(Statement& query, const std::function<bool()>& keepGoing, WorkedRows& found) {
  std::vector<ParentLink> links;
  const int child = query.columnIndex(QStringLiteral("ChildID"));
  const int father = query.columnIndex(QStringLiteral("FatherID"));
  const int mother = query.columnIndex(QStringLiteral("MotherID"));
  while (query.next()) {
    links.push_back({query.int64(child), query.int64(father)});
    links.push_back({query.int64(child), query.int64(mother)});
  }
  if (query.failed()) return true;  // the runner reports the failure
  std::vector<AncestorLoop> loops;
  if (!findAncestorLoops(links, keepGoing, loops)) return false;
  found.columns = {"PersonID", "Generations"};
  for (const AncestorLoop& loop : loops) found.rows.push_back({loop.lowestPerson, qint64(loop.generations)});
  return true;
}
}  // namespace

// Each line begins as the lines of the 47 do: the table, its key column and
// the key of the row at fault, which is also the record the line leads to.
const std::vector<IntegrityCheck>& deepChecks() {
  // clang-format off
  static const std::vector<IntegrityCheck> checks{
    {VersionGate::Always,
     "SELECT LinkID,AddressID FROM AddressLinkTable WHERE AddressID NOT IN (SELECT AddressID FROM AddressTable)",
     {text("AddressLinkTable - LinkId "), column("LinkID"), text(" points to invalid AddressId "), column("AddressID")}, {"AddressLinkTable", "LinkID"}},

    {VersionGate::Always,
     "SELECT RecID,ChildID,FamilyID FROM ChildTable WHERE ChildID NOT IN (SELECT PersonID FROM PersonTable)",
     {text("ChildTable - RecId "), column("RecID"), text(" for Family "), column("FamilyID"), text(" points to invalid Child PersonId "), column("ChildID")}, {"ChildTable", "RecID"}},
    {VersionGate::Always,
     "SELECT RecID,ChildID,FamilyID FROM ChildTable WHERE FamilyID NOT IN (SELECT FamilyID FROM FamilyTable)",
     {text("ChildTable - RecId "), column("RecID"), text(" for Child "), column("ChildID"), text(" points to invalid FamilyId "), column("FamilyID")}, {"ChildTable", "RecID"}},
    {VersionGate::Always,
     "SELECT c.RecID,c.ChildID,c.FamilyID,(SELECT MIN(d.RecID) FROM ChildTable d WHERE d.ChildID = c.ChildID AND d.FamilyID = c.FamilyID) AS FirstRecID"
     " FROM ChildTable c WHERE EXISTS (SELECT 1 FROM ChildTable d WHERE d.ChildID = c.ChildID AND d.FamilyID = c.FamilyID AND d.RecID < c.RecID)",
     {text("ChildTable - RecId "), column("RecID"), text(" links Child "), column("ChildID"), text(" to Family "), column("FamilyID"), text(" a second time, after RecId "), column("FirstRecID")}, {"ChildTable", "RecID"}},
    {VersionGate::Always,
     "SELECT c.RecID,c.ChildID,c.FamilyID,CASE WHEN f.FatherID = c.ChildID THEN 'father' ELSE 'mother' END AS Parent"
     " FROM ChildTable c JOIN FamilyTable f ON f.FamilyID = c.FamilyID WHERE c.ChildID > 0 AND (f.FatherID = c.ChildID OR f.MotherID = c.ChildID)",
     {text("ChildTable - RecId "), column("RecID"), text(" makes PersonId "), column("ChildID"), text(" a child of Family "), column("FamilyID"), text(", whose "), column("Parent"), text(" they are")}, {"ChildTable", "RecID"}},

    {VersionGate::Above6000,
     "SELECT LinkID,CitationID FROM CitationLinkTable WHERE CitationID NOT IN (SELECT CitationID FROM CitationTable)",
     {text("CitationLinkTable - LinkId "), column("LinkID"), text(" points to invalid CitationId "), column("CitationID")}, {"CitationLinkTable", "LinkID"}},
    // Before version 8 a citation names its owner itself: a person, a family, an event or a name.
    {VersionGate::UpTo6000,
     "SELECT CitationID,OwnerID,CASE OwnerType WHEN 0 THEN 'PersonId' WHEN 1 THEN 'FamilyId' WHEN 2 THEN 'EventId' ELSE 'NameId' END AS Target"
     " FROM CitationTable WHERE (OwnerType = 0 AND OwnerID NOT IN (SELECT PersonID FROM PersonTable))"
     " OR (OwnerType = 1 AND OwnerID NOT IN (SELECT FamilyID FROM FamilyTable))"
     " OR (OwnerType = 2 AND OwnerID NOT IN (SELECT EventID FROM EventTable))"
     " OR (OwnerType = 7 AND OwnerID NOT IN (SELECT NameID FROM NameTable))",
     {text("CitationTable - CitationId "), column("CitationID"), text(" points to invalid "), column("Target"), text(" "), column("OwnerID")}, {"CitationTable", "CitationID"}},

    {VersionGate::Above9000,
     "SELECT RecID,ID1 FROM DNATable WHERE ID1 > 0 AND ID1 = ID2",
     {text("DNATable - RecId "), column("RecID"), text(" matches PersonId "), column("ID1"), text(" with themselves")}, {"DNATable", "RecID"}},

    {VersionGate::Always,
     "SELECT EventID,OwnerType FROM EventTable WHERE OwnerType IS NULL OR OwnerType NOT IN (0, 1)",
     {text("EventTable - EventId "), column("EventID"), text(" has owner type "), column("OwnerType"), text(", neither a person (0) nor a family (1)")}, {"EventTable", "EventID"}},
    {VersionGate::Always,
     "SELECT e.EventID,e.EventType,CASE e.OwnerType WHEN 0 THEN 'a person' ELSE 'a family' END AS Owner,"
     "CASE t.OwnerType WHEN 0 THEN 'persons' ELSE 'families' END AS FactOwner"
     " FROM EventTable e JOIN FactTypeTable t ON t.FactTypeID = e.EventType"
     " WHERE e.OwnerType IN (0, 1) AND t.OwnerType IN (0, 1) AND e.OwnerType <> t.OwnerType",
     {text("EventTable - EventId "), column("EventID"), text(" is owned by "), column("Owner"), text(" but its Event Type "), column("EventType"), text(" is a fact of "), column("FactOwner")}, {"EventTable", "EventID"}},
    // Values the program derives from another column, in the tables where its
    // own trees show it keeping them so (db/DerivedValues.cpp): an event's
    // sort date, a place's Reverse, a name's match forms and years. A media
    // record's sort date is not compared: the program leaves it "no date"
    // whatever the media's date. It lets a user give an
    // event a sort date of their own, so the line says what differs and leaves
    // the judgement to the user. An empty Reverse or match form is one the
    // program has not filled yet (it leaves them so in trees it converted from
    // version 7, and fills them at the next change); a filled one that no
    // longer follows its source was left behind by a change.
    // Version 7 derived some sort dates its own way (ranges open at one end),
    // which later versions derive anew when they convert the tree.
    {VersionGate::Above6000,
     "SELECT EventID,SortDate,rm_sortdate_of(Date) AS DateSortDate FROM EventTable WHERE SortDate IS NOT rm_sortdate_of(Date)",
     {text("EventTable - EventId "), column("EventID"), text(" has SortDate "), column("SortDate"), text(" where its Date gives "), column("DateSortDate")}, {"EventTable", "EventID"}},
    {VersionGate::Always,
     "SELECT e.EventID,e.PlaceID,e.SiteID,d.MasterID FROM EventTable e JOIN PlaceTable d ON d.PlaceID = e.SiteID"
     " WHERE e.SiteID > 0 AND d.PlaceType = 2 AND d.MasterID IS NOT e.PlaceID",
     {text("EventTable - EventId "), column("EventID"), text(" points to Place Details Id "), column("SiteID"), text(" of PlaceId "), column("MasterID"), text(", not of its PlaceId "), column("PlaceID")}, {"EventTable", "EventID"}},

    {VersionGate::Always,
     "SELECT FamilyID,FatherID FROM FamilyTable WHERE FatherID > 0 AND FatherID = MotherID",
     {text("FamilyTable - FamilyId "), column("FamilyID"), text(" has PersonId "), column("FatherID"), text(" as both father and mother")}, {"FamilyTable", "FamilyID"}},
    {VersionGate::Always,
     "SELECT f.FamilyID,f.ChildID FROM FamilyTable f WHERE f.ChildID > 0 AND f.ChildID IN (SELECT PersonID FROM PersonTable)"
     " AND NOT EXISTS (SELECT 1 FROM ChildTable c WHERE c.ChildID = f.ChildID AND c.FamilyID = f.FamilyID)",
     {text("FamilyTable - FamilyId "), column("FamilyID"), text(" points to Child PersonId "), column("ChildID"), text(", who is not one of its children")}, {"FamilyTable", "FamilyID"}},
    {VersionGate::Always,
     "SELECT f.FamilyID FROM FamilyTable f WHERE IFNULL(f.FatherID, 0) = 0 AND IFNULL(f.MotherID, 0) = 0"
     " AND NOT EXISTS (SELECT 1 FROM ChildTable c WHERE c.FamilyID = f.FamilyID)",
     {text("FamilyTable - FamilyId "), column("FamilyID"), text(" has no father, no mother and no children")}, {"FamilyTable", "FamilyID"}},

    {VersionGate::Above8000,
     "SELECT FanID,ID1 FROM FANTable WHERE ID1 > 0 AND ID1 = ID2",
     {text("FANTable - FanId "), column("FanID"), text(" associates PersonId "), column("ID1"), text(" with themselves")}, {"FANTable", "FanID"}},
    {VersionGate::Above8000,
     "SELECT a.FanID,a.PlaceID,a.SiteID,d.MasterID FROM FANTable a JOIN PlaceTable d ON d.PlaceID = a.SiteID"
     " WHERE a.SiteID > 0 AND d.PlaceType = 2 AND d.MasterID IS NOT a.PlaceID",
     {text("FANTable - FanId "), column("FanID"), text(" points to Place Details Id "), column("SiteID"), text(" of PlaceId "), column("MasterID"), text(", not of its PlaceId "), column("PlaceID")}, {"FANTable", "FanID"}},

    // A group's members are ranges of persons; the group itself is a tag (a label before version 8) of type 0.
    {VersionGate::Above6000,
     "SELECT RecID,GroupID FROM GroupTable WHERE GroupID NOT IN (SELECT TagValue FROM TagTable WHERE TagType = 0)",
     {text("GroupTable - RecId "), column("RecID"), text(" points to invalid group "), column("GroupID")}, {"GroupTable", "RecID"}},
    {VersionGate::UpTo6000,
     "SELECT RecID,GroupID FROM GroupTable WHERE GroupID NOT IN (SELECT LabelValue FROM LabelTable WHERE LabelType = 0)",
     {text("GroupTable - RecId "), column("RecID"), text(" points to invalid group "), column("GroupID")}, {"GroupTable", "RecID"}},

    {VersionGate::Above9000,
     "SELECT RecID,OwnerID FROM HealthTable WHERE OwnerID NOT IN (SELECT PersonID FROM PersonTable)",
     {text("HealthTable - RecId "), column("RecID"), text(" points to invalid PersonId "), column("OwnerID")}, {"HealthTable", "RecID"}},

    {VersionGate::Always,
     "SELECT LinkID,MediaID,OwnerID FROM MediaLinkTable WHERE OwnerType = 5 AND OwnerID NOT IN (SELECT PlaceID FROM PlaceTable WHERE PlaceType IN (0, 1))",
     {text("MediaLinkTable - LinkId "), column("LinkID"), text(" for Media "), column("MediaID"), text(" points to invalid PlaceId "), column("OwnerID")}, {"MediaLinkTable", "LinkID"}},
    {VersionGate::Always,
     "SELECT LinkID,MediaID,OwnerID FROM MediaLinkTable WHERE OwnerType = 14 AND OwnerID IN (SELECT PlaceID FROM PlaceTable WHERE PlaceType <> 2)",
     {text("MediaLinkTable - LinkId "), column("LinkID"), text(" for Media "), column("MediaID"), text(" points to PlaceId "), column("OwnerID"), text(", which is not a place detail")}, {"MediaLinkTable", "LinkID"}},

    {VersionGate::Above6000,
     "SELECT NameID,OwnerID,CASE WHEN SurnameMP <> '' AND SurnameMP IS NOT rm_mp_of(Surname) THEN 'SurnameMP'"
     " WHEN GivenMP <> '' AND GivenMP IS NOT rm_mp_of(Given) THEN 'GivenMP' ELSE 'NicknameMP' END AS MatchColumn FROM NameTable"
     " WHERE (SurnameMP <> '' AND SurnameMP IS NOT rm_mp_of(Surname)) OR (GivenMP <> '' AND GivenMP IS NOT rm_mp_of(Given))"
     " OR (NicknameMP <> '' AND NicknameMP IS NOT rm_mp_of(Nickname))",
     {text("NameTable - NameId "), column("NameID"), text(" for Person "), column("OwnerID"), text(" has a "), column("MatchColumn"), text(" that does not follow its name")}, {"NameTable", "NameID"}},
    // A name's BirthYear and DeathYear follow the year of its person's birth
    // and death (the primary one, else the first by date), as the program
    // keeps them (db/DerivedValues.cpp); a year left empty is 0, as the
    // program writes it. Only persons who have such an event are compared:
    // the program keeps the year when the event goes (the sort-date trees
    // hold a birth year of 1921 and no birth).
    {VersionGate::Always,
     "SELECT NameID,OwnerID,BirthYear,BirthEventYear FROM (SELECT n.NameID,n.OwnerID,n.BirthYear,"
     "(SELECT rm_year_of(e.Date) FROM EventTable e WHERE e.OwnerType = 0 AND e.OwnerID = n.OwnerID AND e.EventType = 1"
     " ORDER BY e.IsPrimary DESC, e.SortDate, e.EventID LIMIT 1) AS BirthEventYear FROM NameTable n)"
     " WHERE BirthEventYear IS NOT NULL AND IFNULL(BirthYear, 0) IS NOT BirthEventYear",
     {text("NameTable - NameId "), column("NameID"), text(" for Person "), column("OwnerID"), text(" has BirthYear "), column("BirthYear"), text(" where the person's birth gives "), column("BirthEventYear")}, {"NameTable", "NameID"}},
    {VersionGate::Always,
     "SELECT NameID,OwnerID,DeathYear,DeathEventYear FROM (SELECT n.NameID,n.OwnerID,n.DeathYear,"
     "(SELECT rm_year_of(e.Date) FROM EventTable e WHERE e.OwnerType = 0 AND e.OwnerID = n.OwnerID AND e.EventType = 2"
     " ORDER BY e.IsPrimary DESC, e.SortDate, e.EventID LIMIT 1) AS DeathEventYear FROM NameTable n)"
     " WHERE DeathEventYear IS NOT NULL AND IFNULL(DeathYear, 0) IS NOT DeathEventYear",
     {text("NameTable - NameId "), column("NameID"), text(" for Person "), column("OwnerID"), text(" has DeathYear "), column("DeathYear"), text(" where the person's death gives "), column("DeathEventYear")}, {"NameTable", "NameID"}},

    {VersionGate::Always,
     "SELECT PersonID,ParentID FROM PersonTable WHERE ParentID > 0 AND ParentID NOT IN (SELECT FamilyID FROM FamilyTable)",
     {text("PersonTable - PersonId "), column("PersonID"), text(" points to invalid parents' FamilyId "), column("ParentID")}, {"PersonTable", "PersonID"}},
    {VersionGate::Always,
     "SELECT p.PersonID,p.ParentID FROM PersonTable p WHERE p.ParentID > 0 AND p.ParentID IN (SELECT FamilyID FROM FamilyTable)"
     " AND NOT EXISTS (SELECT 1 FROM ChildTable c WHERE c.ChildID = p.PersonID AND c.FamilyID = p.ParentID)",
     {text("PersonTable - PersonId "), column("PersonID"), text(" points to parents' FamilyId "), column("ParentID"), text(", of which the person is not a child")}, {"PersonTable", "PersonID"}},
    {VersionGate::Always,
     "SELECT PersonID,SpouseID FROM PersonTable WHERE SpouseID > 0 AND SpouseID NOT IN (SELECT FamilyID FROM FamilyTable)",
     {text("PersonTable - PersonId "), column("PersonID"), text(" points to invalid spouse FamilyId "), column("SpouseID")}, {"PersonTable", "PersonID"}},
    {VersionGate::Always,
     "SELECT p.PersonID,p.SpouseID FROM PersonTable p JOIN FamilyTable f ON f.FamilyID = p.SpouseID"
     " WHERE p.SpouseID > 0 AND f.FatherID IS NOT p.PersonID AND f.MotherID IS NOT p.PersonID",
     {text("PersonTable - PersonId "), column("PersonID"), text(" points to spouse FamilyId "), column("SpouseID"), text(", in which the person is neither father nor mother")}, {"PersonTable", "PersonID"}},
    // "+" keeps SQLite from choosing the index of IsPrimary, which holds
    // nearly every name, over that of OwnerID for each person's search.
    {VersionGate::Always,
     "SELECT p.PersonID FROM PersonTable p WHERE NOT EXISTS (SELECT 1 FROM NameTable n WHERE n.OwnerID = p.PersonID AND +n.IsPrimary = 1)",
     {text("PersonTable - PersonId "), column("PersonID"), text(" has no primary name")}, {"PersonTable", "PersonID"}},
    {VersionGate::Always,
     "SELECT OwnerID AS PersonID,COUNT(*) AS Names FROM NameTable WHERE IsPrimary = 1 AND OwnerID IN (SELECT PersonID FROM PersonTable)"
     " GROUP BY OwnerID HAVING COUNT(*) > 1",
     {text("PersonTable - PersonId "), column("PersonID"), text(" has "), column("Names"), text(" primary names")}, {"PersonTable", "PersonID"}},
    // A loop of parent links, found in memory from the links one statement
    // reads (see findLoopsOfParentLinks). Loops that share a person are one
    // knot and give one line, named by its lowest-numbered person; a person
    // who is their own parent (a ChildTable line of its own) is not found
    // again here.
    {VersionGate::Always,
     "SELECT c.ChildID,f.FatherID,f.MotherID FROM ChildTable c JOIN FamilyTable f ON f.FamilyID = c.FamilyID",
     {text("PersonTable - PersonId "), column("PersonID"), text(" is their own ancestor, "), column("Generations"), text(" generations up")}, {"PersonTable", "PersonID"},
     findLoopsOfParentLinks},

    {VersionGate::Always,
     "SELECT PlaceID,Name FROM PlaceTable WHERE PlaceType = 2 AND IFNULL(MasterID, 0) = 0",
     {text("PlaceTable - Place Detail "), column("PlaceID"), text(" ("), column("Name"), text(") belongs to no place")}, {"PlaceTable", "PlaceID"}},
    {VersionGate::Always,
     "SELECT d.PlaceID,d.Name,d.MasterID FROM PlaceTable d JOIN PlaceTable m ON m.PlaceID = d.MasterID WHERE d.PlaceType = 2 AND m.PlaceType = 2",
     {text("PlaceTable - Place Detail "), column("PlaceID"), text(" ("), column("Name"), text(") belongs to PlaceId "), column("MasterID"), text(", itself a place detail")}, {"PlaceTable", "PlaceID"}},

    {VersionGate::Above6000,
     "SELECT PlaceID,Name,Reverse,rm_reverse_of(Name) AS NameReverse FROM PlaceTable WHERE Reverse <> '' AND Reverse IS NOT rm_reverse_of(Name)",
     {text("PlaceTable - PlaceId "), column("PlaceID"), text(" ("), column("Name"), text(") has Reverse ("), column("Reverse"), text(") where its Name gives ("), column("NameReverse"), text(")")}, {"PlaceTable", "PlaceID"}},

    // Before version 8 tasks and research logs share ResearchTable; an item of a log names its log.
    {VersionGate::UpTo6000,
     "SELECT ItemID,LogID FROM ResearchItemTable WHERE LogID NOT IN (SELECT TaskID FROM ResearchTable)",
     {text("ResearchItemTable - ItemId "), column("ItemID"), text(" points to invalid research log TaskId "), column("LogID")}, {"ResearchItemTable", "ItemID"}},

    {VersionGate::Always,
     "SELECT RoleID,EventType FROM RoleTable WHERE EventType NOT IN (SELECT FactTypeID FROM FactTypeTable)",
     {text("RoleTable - RoleId "), column("RoleID"), text(" points to invalid Event Type "), column("EventType")}, {"RoleTable", "RoleID"}},

    {VersionGate::Always,
     "SELECT SourceID,TemplateID FROM SourceTable WHERE TemplateID > 0 AND TemplateID NOT IN (SELECT TemplateID FROM SourceTemplateTable)",
     {text("SourceTable - SourceId "), column("SourceID"), text(" points to invalid TemplateId "), column("TemplateID")}, {"SourceTable", "SourceID"}},

    {VersionGate::Above6000,
     "SELECT LinkID,TaskID FROM TaskLinkTable WHERE TaskID NOT IN (SELECT TaskID FROM TaskTable)",
     {text("TaskLinkTable - LinkId "), column("LinkID"), text(" points to invalid TaskId "), column("TaskID")}, {"TaskLinkTable", "LinkID"}},
    {VersionGate::Above6000,
     "SELECT LinkID,TaskID,OwnerID," OWNER_TARGET_NAME " FROM TaskLinkTable WHERE " OWNER_MISSING,
     {text("TaskLinkTable - LinkId "), column("LinkID"), text(" for Task "), column("TaskID"), text(" points to invalid "), column("Target"), text(" "), column("OwnerID")}, {"TaskLinkTable", "LinkID"}},

    {VersionGate::Always,
     "SELECT LinkID,OwnerID," OWNER_TARGET_NAME " FROM URLTable WHERE " OWNER_MISSING,
     {text("URLTable - LinkId "), column("LinkID"), text(" points to invalid "), column("Target"), text(" "), column("OwnerID")}, {"URLTable", "LinkID"}},
    {VersionGate::Above6000,
     "SELECT LinkID,OwnerID FROM URLTable WHERE OwnerType = 6 AND OwnerID NOT IN (SELECT TaskID FROM TaskTable)",
     {text("URLTable - LinkId "), column("LinkID"), text(" points to invalid TaskId "), column("OwnerID")}, {"URLTable", "LinkID"}},

    {VersionGate::Always,
     "SELECT WitnessID,EventID,PersonID FROM WitnessTable WHERE EventID NOT IN (SELECT EventID FROM EventTable)",
     {text("WitnessTable - WitnessId "), column("WitnessID"), text(" for Person "), column("PersonID"), text(" points to invalid EventId "), column("EventID")}, {"WitnessTable", "WitnessID"}},
    // A witness who is not in the tree has PersonId 0 and a name of their own.
    {VersionGate::Always,
     "SELECT WitnessID,EventID,PersonID FROM WitnessTable WHERE PersonID > 0 AND PersonID NOT IN (SELECT PersonID FROM PersonTable)",
     {text("WitnessTable - WitnessId "), column("WitnessID"), text(" for Event "), column("EventID"), text(" points to invalid PersonId "), column("PersonID")}, {"WitnessTable", "WitnessID"}},
    {VersionGate::Always,
     "SELECT WitnessID,Role FROM WitnessTable WHERE Role > 0 AND Role NOT IN (SELECT RoleID FROM RoleTable)",
     {text("WitnessTable - WitnessId "), column("WitnessID"), text(" points to invalid RoleId "), column("Role")}, {"WitnessTable", "WitnessID"}},
    {VersionGate::Always,
     "SELECT w.WitnessID,w.EventID,w.PersonID FROM WitnessTable w JOIN EventTable e ON e.EventID = w.EventID"
     " WHERE w.PersonID > 0 AND e.OwnerType = 0 AND e.OwnerID = w.PersonID",
     {text("WitnessTable - WitnessId "), column("WitnessID"), text(" makes PersonId "), column("PersonID"), text(" a witness of their own EventId "), column("EventID")}, {"WitnessTable", "WitnessID"}},
  };
  // clang-format on
  return checks;
}

IntegrityRun runDeepChecks(RootsMagicDatabase& db, const qint64& rmVersion, const NamedReportLineSink& addLine,
                           const ProgressCallback& progress) {
  return runCheckCatalogue(db, deepChecks(), rmVersion, addLine, progress);
}

QString deepChecksHeading(qint64 lines) {
  return QStringLiteral("Deep checks: %1 %2")
      .arg(lines)
      .arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

QString incompleteDeepReportLine(const IntegrityRun& run) {
  if (run.end == IntegrityRun::End::Finished) return QString();
  const int total = int(deepChecks().size());
  const QString rest =
      run.stoppedCheck >= total
          ? QStringLiteral("deep check %1 did not run to its end").arg(total)
          : QStringLiteral("deep checks %1 to %2 did not run to their end").arg(run.stoppedCheck).arg(total);
  if (run.end == IntegrityRun::End::Failed)
    return QStringLiteral("Incomplete report: the database refused deep check %1 of %2 (%3); ")
               .arg(run.stoppedCheck)
               .arg(total)
               .arg(run.failedTable) +
           rest + QStringLiteral(".");
  return QStringLiteral("Incomplete report: the deep checks were cancelled at deep check %1 of %2; ")
             .arg(run.stoppedCheck)
             .arg(total) +
         rest + QStringLiteral(".");
}
