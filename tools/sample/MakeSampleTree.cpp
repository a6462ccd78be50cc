// Makes Sample.rmtree, the small tree a newcomer opens first: four
// generations of the Ashworth family of Tarnwick, Lancashire, and their
// spouses, with places and place details, sources and citations, births,
// marriages, deaths and census facts. The same file on every run.
//
//   make_sample_tree OUTPUT SCHEMA.sql RMNOCASE_MODULE
//
// A few things in it are there for the tools to find, as they would in a
// real tree that has seen years of editing:
//   - Census Fix: three census facts entered as residences (type 29, with
//     "Age: " or "relation to " in them) and four census facts (type 18)
//     whose age sits in the note, with empty details or details equal to it.
//   - Notes Cleanup: four person notes that say "Born" before "died", and
//     one that says "died" before "born".
//   - Verify: a citation link to an event that was deleted, a citation of a
//     deleted source, an event of a deleted person, and a place detail whose
//     place (number 2) was deleted.
// Everything else is sound, down to the sort dates, which are the program's
// own for each date, so the deep checks find nothing.
// tests/sample checks these numbers, the same ones the README gives.
//
// Written with the SQLite C API directly, in one transaction, with the
// RMNOCASE module loaded so the name indexes are built in its order.

#include "TreeWriter.h"
#include "format/SortDate.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// Ends a UniqueID's 32 hexadecimal digits with the 4 of their check, as the
// genealogy program writes it (format/UniqueId.h): the sum of the 16 bytes
// and their sum weighted 16, 15, ... 1, each modulo 256.
void appendUniqueIdCheck(char* uniqueId) {
  unsigned sum = 0;
  unsigned weighted = 0;
  for (int i = 0; i < 16; ++i) {
    const unsigned byte = unsigned(std::strtoul(std::string(uniqueId + 2 * i, 2).c_str(), nullptr, 16));
    sum += byte;
    weighted += unsigned(16 - i) * byte;
  }
  std::snprintf(uniqueId + 32, 32, "%02X%02X", sum % 256, weighted % 256);
}
}  // namespace

namespace {
using treewriter::Database;
using treewriter::Insert;
using treewriter::readFile;
using treewriter::rmDate;

// The sort date the genealogy program writes for the date, so that the tree
// holds no sort date a check would question.
std::int64_t programSortDate(const std::string& date) { return sortDateOf(QString::fromStdString(date)); }

// Every row's UTCModDate is the same, 45292.5 (1 January 2024), so the file
// is the same on every run.

// ---- The family ------------------------------------------------------------

enum Place { Tarnwick = 1, Preston = 3, Liverpool = 4, Manchester = 5, Toronto = 6 };
enum Site { NoSite = 0, StMarysChurch = 7, TarnwickMill = 8, StPetersChurchyard = 9 };

struct PersonRow {
  int id;
  bool male;
  const char* given;
  const char* surname;
  int born;
  Place bornAt;
  int died;  // 0: no death recorded
  Place diedAt;
  const char* note;
};

const PersonRow kPersons[] = {
    {1, true, "Thomas", "Ashworth", 1801, Tarnwick, 1868, Tarnwick,
     "Born in Tarnwick, the son of a hand-loom weaver; died at home after a short illness."},
    {2, false, "Margaret", "Holt", 1805, Preston, 1879, Tarnwick, "Her maiden name comes from the marriage register."},
    {3, true, "John", "Ashworth", 1826, Tarnwick, 1890, Manchester,
     "Born at the Tarnwick Mill cottages; moved to Manchester about 1855 and died there in 1890."},
    {4, false, "Mary", "Ashworth", 1829, Tarnwick, 1833, Tarnwick,
     "She died in infancy; the burial register calls her five years old, though she was born in 1829."},
    {5, true, "William", "Ashworth", 1832, Tarnwick, 1899, Toronto, "Emigrated to Canada in 1857 with his wife Sarah."},
    {6, false, "Ellen", "Birtwistle", 1830, Liverpool, 1901, Manchester, ""},
    {7, true, "James", "Ashworth", 1853, Liverpool, 1921, Manchester,
     "Born in Liverpool. Served an apprenticeship as an engine fitter; died in 1921 at Ardwick."},
    {8, false, "Alice", "Ashworth", 1856, Manchester, 1937, Manchester,
     "Alice never married; a dressmaker all her life."},
    {9, false, "Sarah", "Pickup", 1835, Preston, 1910, Toronto, ""},
    {10, true, "Thomas", "Ashworth", 1858, Toronto, 1931, Toronto, "Named after his grandfather."},
    {11, false, "Hannah", "Greenhalgh", 1855, Manchester, 1930, Manchester, ""},
    {12, false, "Edith", "Ashworth", 1878, Manchester, 1962, Manchester, ""},
    {13, true, "Arthur", "Ashworth", 1881, Manchester, 1916, Manchester,
     "Born in Ardwick, Manchester, the younger child of James and Hannah; died of pneumonia in 1916."},
    {14, false, "Lily", "Kershaw", 1883, Preston, 1958, Manchester, ""},
    {15, false, "Florence", "Ashworth", 1905, Manchester, 0, Manchester, "Known to the family as Florrie."},
};

struct FamilyRow {
  int id;
  int father;
  int mother;
  int married;
  Place marriedAt;
  Site marriedIn;
  int children[3];
};

const FamilyRow kFamilies[] = {
    {1, 1, 2, 1824, Tarnwick, StMarysChurch, {3, 4, 5}}, {2, 3, 6, 1852, Liverpool, NoSite, {7, 8, 0}},
    {3, 5, 9, 1857, Preston, NoSite, {10, 0, 0}},        {4, 7, 11, 1877, Manchester, NoSite, {12, 13, 0}},
    {5, 13, 14, 1904, Manchester, NoSite, {15, 0, 0}},
};

// Census-day facts. Type 18 is Census, type 29 Residence.
struct CensusRow {
  int person;
  int type;
  int year;
  Place place;
  const char* details;
  const char* note;
};

const CensusRow kCensus[] = {
    // Entered as residences, though they hold census entries: Census Fix's first button (3).
    {1, 29, 1841, Tarnwick, "", "Age: 40, hand-loom weaver"},
    {2, 29, 1841, Tarnwick, "Age: 35", ""},
    {3, 29, 1841, Tarnwick, "relation to head: son", ""},
    // Census facts with the age in the note: its second button (4).
    {1, 18, 1851, Tarnwick, "", "Age: 50, weaver"},
    {2, 18, 1851, Tarnwick, "", "Age: 45"},
    {3, 18, 1861, Manchester, "Age: 35, cotton spinner", "Age: 35, cotton spinner"},
    {6, 18, 1871, Manchester, "", "Age: 41"},
    // Entered well, and left alone by both.
    {7, 18, 1881, Manchester, "Age: 28, engine fitter", ""},
    {7, 29, 1891, Manchester, "12 Rochdale Road, Ardwick", ""},
    {13, 18, 1911, Manchester, "Age: 30, tram conductor", "Lodging with his sister Edith."},
};

struct FactTypeRow {
  int id;
  int ownerType;
  const char* name;
  const char* abbrev;
  const char* tag;
};

const FactTypeRow kFactTypes[] = {{1, 0, "Birth", "Birth", "BIRT"},    {2, 0, "Death", "Death", "DEAT"},
                                  {3, 0, "Christen", "Chr", "CHR"},    {4, 0, "Burial", "Burial", "BURI"},
                                  {18, 0, "Census", "Census", "CENS"}, {29, 0, "Residence", "Resid", "RESI"},
                                  {300, 1, "Marriage", "Marr", "MARR"}};

// ---- Writing ---------------------------------------------------------------

void writeVersionRecord(Database& db) {
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Version>10000</Version>"
      "<STVersion>10.0.0.0</STVersion><UniqueID>5A3F1C20-7E11-4B2A-9C0D-000000005A4D</UniqueID>"
      "<RootPerson>1</RootPerson><NameFormat>0</NameFormat><DateFormat>1</DateFormat></Root>";
  Insert config(db,
                "INSERT INTO ConfigTable (RecID, RecType, Title, DataRec, UTCModDate) VALUES (1, 1, 'Config', ?, "
                "45292.5)");
  config.blob(xml).write();
}

void writeFactTypes(Database& db) {
  Insert fact(db,
              "INSERT INTO FactTypeTable (FactTypeID, OwnerType, Name, Abbrev, GedcomTag, UseValue, UseDate,"
              " UsePlace, Sentence, Flags, UTCModDate) VALUES (?,?,?,?,?,0,1,1,'',0,45292.5)");
  for (const FactTypeRow& type : kFactTypes)
    fact.integer(type.id).integer(type.ownerType).text(type.name).text(type.abbrev).text(type.tag).write();
}

void writePlaces(Database& db) {
  Insert place(db,
               "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, Abbrev, Normalized, Latitude, Longitude,"
               " LatLongExact, MasterID, Note, Reverse, fsID, anID, UTCModDate)"
               " VALUES (?,?,?,'',?,0,0,0,?,'',?,0,0,45292.5)");
  struct Row {
    int id;
    int type;  // 0 place, 2 place detail
    const char* name;
    const char* reverse;
    int master;
  };
  // Place 2 (Blackburn) was deleted long ago; St Peter's Churchyard still names it.
  const Row rows[] = {{Tarnwick, 0, "Tarnwick, Lancashire, England", "England, Lancashire, Tarnwick", 0},
                      {Preston, 0, "Preston, Lancashire, England", "England, Lancashire, Preston", 0},
                      {Liverpool, 0, "Liverpool, Lancashire, England", "England, Lancashire, Liverpool", 0},
                      {Manchester, 0, "Manchester, Lancashire, England", "England, Lancashire, Manchester", 0},
                      {Toronto, 0, "Toronto, Ontario, Canada", "Canada, Ontario, Toronto", 0},
                      {StMarysChurch, 2, "St Mary's Church", "", Tarnwick},
                      {TarnwickMill, 2, "Tarnwick Mill", "", Tarnwick},
                      {StPetersChurchyard, 2, "St Peter's Churchyard", "", 2}};
  for (const Row& row : rows)
    place.integer(row.id)
        .integer(row.type)
        .text(row.name)
        .text(row.type == 0 ? row.name : "")
        .integer(row.master)
        .text(row.reverse)
        .write();
}

void writeSources(Database& db) {
  Insert source(db,
                "INSERT INTO SourceTable (SourceID, Name, RefNumber, ActualText, Comments, IsPrivate, TemplateID,"
                " Fields, UTCModDate) VALUES (?,?,?,'',?,0,0,'<Root><Fields/></Root>',45292.5)");
  // Source 5 (a family Bible) was deleted; one citation still names it.
  source.integer(1).text("1841 Census of England and Wales").text("HO107").text("Enumeration books").write();
  source.integer(2).text("1851 Census of England and Wales").text("HO107").text("Enumeration books").write();
  source.integer(3)
      .text("Parish register of St Mary, Tarnwick")
      .text("PR 3/1")
      .text("Baptisms, marriages, burials")
      .write();
  source.integer(4).text("Ontario death registrations").text("RG 80-8").text("Microfilm copy").write();
}

struct CitationRow {
  int id;
  int source;
  const char* page;
};

const CitationRow kCitations[] = {{1, 1, "Tarnwick, folio 12, page 3"}, {2, 2, "Tarnwick, folio 40, page 17"},
                                  {3, 3, "Baptisms 1826, entry 41"},    {4, 3, "Marriages 1824, entry 9"},
                                  {5, 4, "1899, registration 1207"},    {6, 5, "Family Bible, flyleaf"}};

void writeCitations(Database& db) {
  Insert citation(db,
                  "INSERT INTO CitationTable (CitationID, SourceID, Comments, ActualText, RefNumber, Footnote,"
                  " ShortFootnote, Bibliography, Fields, UTCModDate, CitationName)"
                  " VALUES (?,?,'','','','','','',?,45292.5,?)");
  for (const CitationRow& row : kCitations)
    citation.integer(row.id)
        .integer(row.source)
        .blob(std::string("<Root><Fields><Field><Name>Page</Name><Value>") + row.page +
              "</Value></Field></Fields></Root>")
        .text(row.page)
        .write();
}

class Events {
public:
  explicit Events(Database& db)
      : event(db,
              "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date,"
              " SortDate, IsPrimary, IsPrivate, Proof, Status, Sentence, Details, Note, UTCModDate)"
              " VALUES (?,?,?,?,0,?,?,?,?,?,0,0,0,'',?,?,45292.5)") {}

  // Returns the new event's number.
  int add(int type, int ownerType, int owner, int year, int month, int day, int place, int site,
          const std::string& details, const std::string& note) {
    event.integer(++lastId).integer(type).integer(ownerType).integer(owner).integer(place).integer(site);
    const std::string date = rmDate(year, month, day);
    event.text(date).integer(programSortDate(date));
    event.integer(type == 1 || type == 2 ? 1 : 0).text(details).text(note).write();
    return lastId;
  }

private:
  Insert event;
  int lastId = 0;
};

void writePersonsAndEvents(Database& db) {
  Insert person(db,
                "INSERT INTO PersonTable (PersonID, UniqueID, Sex, ParentID, SpouseID, Color, Color1, Color2,"
                " Color3, Color4, Color5, Color6, Color7, Color8, Color9, Relate1, Relate2, Flags, Living,"
                " IsPrivate, Proof, Bookmark, Note, UTCModDate)"
                " VALUES (?,?,?,?,?,0,0,0,0,0,0,0,0,0,0,0,0,0,?,0,0,0,?,45292.5)");
  Insert name(db,
              "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, Prefix, Suffix, Nickname, NameType,"
              " Date, SortDate, IsPrimary, IsPrivate, Proof, Sentence, Note, BirthYear, DeathYear, Display,"
              " Language, UTCModDate, SurnameMP, GivenMP, NicknameMP)"
              " VALUES (?,?,?,?,'','','',?,'',9223372036854775807,?,0,0,'','',?,?,0,'',45292.5,'','','')");
  Insert link(db,
              "INSERT INTO CitationLinkTable (LinkID, CitationID, OwnerType, OwnerID, SortOrder, Quality,"
              " IsPrivate, Flags, UTCModDate) VALUES (?,?,?,?,0,'~~~',0,0,45292.5)");
  int linkId = 0;
  auto cite = [&](int citation, int ownerType, int owner) {
    link.integer(++linkId).integer(citation).integer(ownerType).integer(owner).write();
  };

  Events events(db);
  int nameId = 0;
  for (const PersonRow& p : kPersons) {
    int parentFamily = 0;
    int spouseFamily = 0;
    for (const FamilyRow& f : kFamilies) {
      for (int child : f.children)
        if (child == p.id) parentFamily = f.id;
      if (!spouseFamily && (f.father == p.id || f.mother == p.id)) spouseFamily = f.id;
    }
    char uniqueId[64];
    std::snprintf(uniqueId, sizeof uniqueId, "5A3F1C207E114B2A9C0D%012d", p.id);
    appendUniqueIdCheck(uniqueId);
    person.integer(p.id).text(uniqueId).integer(p.male ? 0 : 1).integer(parentFamily).integer(spouseFamily);
    person.integer(p.died ? 0 : 1).text(p.note).write();
    name.integer(++nameId)
        .integer(p.id)
        .text(p.surname)
        .text(p.given)
        .integer(0)
        .integer(1)
        .integer(p.born)
        .integer(p.died)
        .write();

    const int birth = events.add(1, 0, p.id, p.born, 1 + p.id % 12, 1 + (p.id * 7) % 28, p.bornAt,
                                 p.bornAt == Tarnwick ? TarnwickMill : NoSite, "", "");
    if (p.bornAt == Tarnwick) events.add(3, 0, p.id, p.born, 1 + p.id % 12, 28, Tarnwick, StMarysChurch, "", "");
    if (p.died) {
      const int month = 1 + (p.id * 5) % 12;
      const int day = 1 + (p.id * 3) % 27;
      events.add(2, 0, p.id, p.died, month, day, p.diedAt, NoSite, "", "");
      if (p.diedAt == Tarnwick) events.add(4, 0, p.id, p.died, month, day + 1, Tarnwick, StMarysChurch, "", "");
    }
    if (p.id == 3) cite(3, 2, birth);
    if (p.id == 5) cite(5, 0, p.id);
  }
  // Ellen's married name.
  name.integer(++nameId)
      .integer(6)
      .text("Ashworth")
      .text("Ellen")
      .integer(5)
      .integer(0)
      .integer(1830)
      .integer(1901)
      .write();

  for (const FamilyRow& f : kFamilies) {
    const int marriage = events.add(300, 1, f.id, f.married, 6, 1 + f.id * 3, f.marriedAt, f.marriedIn, "", "");
    if (f.id == 1) cite(4, 2, marriage);
  }
  for (const CensusRow& c : kCensus) {
    const int census = events.add(c.type, 0, c.person, c.year, 6, 6, c.place,
                                  c.place == Tarnwick ? TarnwickMill : NoSite, c.details, c.note);
    if (c.year == 1841 && c.person == 1) cite(1, 2, census);
    if (c.year == 1851 && c.person == 1) cite(2, 2, census);
  }
  // Left behind by deletions: the birth of person 16, deleted with its
  // name but not its events, and a citation of the Bible (source 5) on an
  // event deleted since.
  events.add(1, 0, 16, 1860, 2, 14, Toronto, NoSite, "", "");
  cite(6, 2, 999);
}

void writeFamilies(Database& db) {
  Insert family(db,
                "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID, HusbOrder, WifeOrder,"
                " IsPrivate, Proof, SpouseLabel, FatherLabel, MotherLabel, SpouseLabelStr, FatherLabelStr,"
                " MotherLabelStr, Note, UTCModDate) VALUES (?,?,?,0,0,0,0,0,0,0,0,'','','','',45292.5)");
  Insert child(db,
               "INSERT INTO ChildTable (RecID, ChildID, FamilyID, RelFather, RelMother, ChildOrder, IsPrivate,"
               " ProofFather, ProofMother, Note, UTCModDate) VALUES (?,?,?,0,0,?,0,0,0,'',45292.5)");
  int childRec = 0;
  for (const FamilyRow& f : kFamilies) {
    family.integer(f.id).integer(f.father).integer(f.mother).write();
    int order = 0;
    for (int c : f.children)
      if (c) child.integer(++childRec).integer(c).integer(f.id).integer(order++).write();
  }
}

void generate(const std::string& path, const std::string& schemaPath, const std::string& modulePath) {
  std::remove(path.c_str());
  Database db(path, "make_sample_tree");
  db.loadModule(modulePath);
  const std::string schema = readFile(schemaPath);
  if (schema.empty()) db.fail("cannot read " + schemaPath);
  db.exec("BEGIN");
  db.exec(schema);
  writeVersionRecord(db);
  writeFactTypes(db);
  writePlaces(db);
  writeSources(db);
  writeCitations(db);
  writePersonsAndEvents(db);
  writeFamilies(db);
  db.exec("COMMIT");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_sample_tree OUTPUT SCHEMA.sql RMNOCASE_MODULE\n");
    return 2;
  }
  const std::string path = argv[1];
  // Made beside the target and renamed over it, so a failed run never
  // leaves half a tree where the build expects a whole one.
  const std::string partial = path + ".partial";
  generate(partial, argv[2], argv[3]);
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "make_sample_tree: cannot rename %s to %s\n", partial.c_str(), path.c_str());
    return 1;
  }
  return 0;
}
