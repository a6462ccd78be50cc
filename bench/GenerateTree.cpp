// Makes a large RootsMagic-shaped tree for the benchmarks: 200,000 persons,
// their names, families and children, places, sources, citations and
// 1,000,000 events, from a fixed seed so that every run gets the same file.
// It has census-like events for the census repair to count and a few broken
// links for the verification to find. The file is made once and reused:
//
//   bench_generate DIR          prints the tree's path, making it when missing
//
// Written with the SQLite C API directly: one transaction, prepared
// statements, and the RMNOCASE module loaded so the name indexes are built.

#include "TreeWriter.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
using treewriter::Database;
using treewriter::Insert;
using treewriter::readFile;
using treewriter::rmDate;
using treewriter::sortDate;

// Bump when the data changes, so that cached trees are made afresh.
constexpr int kGeneratorVersion = 2;
constexpr std::uint64_t kSeed = 20240601;
constexpr int kPersons = 200000;
constexpr int kEvents = 1000000;
constexpr int kFamilies = 70000;
constexpr int kPlaces = 5000;
constexpr int kSites = 1000;
constexpr int kSources = 2000;
constexpr int kCitations = 20000;
constexpr int kCitationLinks = 150000;

// splitmix64: the same numbers on every platform and compiler.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % std::uint64_t(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[next() % N];
  }
};

const char* const kSurnames[] = {
    "Smith",     "Johnson",   "Müller",   "Schröder",  "O'Brien",    "MacDonald", "Van der Berg", "Smith-Jones",
    "Nuñez",     "García",    "Dvořák",   "Łukasiewicz", "Ångström", "Søndergaard", "Øberg",      "Иванов",
    "Петрова",   "Παπαδόπουλος", "李",     "王",         "佐藤",       "Kovács",    "Nowak",        "Jensen",
    "Brown",     "Taylor",    "Wilson",   "Davies",    "Evans",      "Thomas",    "Roberts",      "Walker",
    "Wright",    "Thompson",  "White",    "Hughes",    "Edwards",    "Green",     "Hall",         "Wood",
    "Harris",    "Lewis",     "Martin",   "Jackson",   "Clarke",     "Clark",     "Turner",       "Hill",
    "Scott",     "Cooper",    "Morris",   "Ward",      "Moore",      "King",      "Watson",       "Baker",
    "Harrison",  "Morgan",    "Patel",    "Young",     "Allen",      "Mitchell",  "James",        "Anderson",
    "Phillips",  "Lee",       "Bell",     "Parker",    "Davis",      "d'Arcy",    "de la Cruz",   "St. John"};
const char* const kGivenMale[] = {"John",   "William", "James",  "George", "Thomas", "Henry",  "Charles",
                                  "Joseph", "Samuel",  "Edward", "Jörg",   "François", "José",  "Søren",
                                  "Алексей", "Νικόλαος", "Jan",  "Pieter", "Hans",   "Ólafur"};
const char* const kGivenFemale[] = {"Mary",  "Elizabeth", "Sarah",  "Ann",     "Margaret", "Jane",  "Emma",
                                    "Alice", "Catherine", "Hannah", "Zoë",     "Renée",    "María", "Åse",
                                    "Мария", "Ελένη",     "Anna",   "Johanna", "Ingrid",   "Siobhán"};
const char* const kTowns[] = {"Springfield", "Ashford",  "Bury St. Edmunds", "Newport",   "Kingston",
                              "Richmond",    "Zürich",   "København",        "Kraków",    "São Paulo",
                              "Москва",      "Αθήνα",    "Dún Laoghaire",    "Llanfair",  "Ste-Anne-des-Monts",
                              "Bergen",      "Göteborg", "Aix-en-Provence",  "Milwaukee", "Salt Lake City"};
const char* const kRegions[] = {"Kent, England",        "Yorkshire, England", "Cork, Ireland",  "Ohio, USA",
                                "Ontario, Canada",      "Bayern, Deutschland", "Skåne, Sverige", "Jutland, Danmark",
                                "New South Wales, Australia", "Québec, Canada"};
const char* const kOccupations[] = {"Farmer", "Labourer", "Blacksmith", "Weaver",   "Miner", "Clerk",
                                    "Teacher", "Mariner", "Carpenter",  "Servant", "Tailor", "Shoemaker"};
const char* const kNotes[] = {
    "Baptised in the parish church; godparents named in the register.",
    "Information from a family Bible owned by a descendant.",
    "Obituary in the local newspaper gives the cause of death as pneumonia.",
    "Emigrated with two brothers; passenger list shows steerage class.",
    "Listed in the tithe apportionment as occupier of two fields.",
    "Witnesses: the bride's father and a neighbour, both signed with a mark.",
    "Probate granted to the widow; estate valued under £100.",
    "Buried in the churchyard, grave marked by a headstone now illegible."};

bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}



double modDate(Random& random) { return 44000.0 + random.below(2000) + random.below(1000000) / 1000000.0; }

std::string uniqueId(Random& random) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string id;
  for (int i = 0; i < 36; ++i) id += kHex[random.below(16)];
  return id;
}

struct Person {
  int birthYear;
  bool male;
};

void writeVersionRecord(Database& db) {
  const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Version>10000</Version>"
                          "<STVersion>10.0.0.0</STVersion><UniqueID>8D1F3A2C-0000-4000-8000-00000000BE4C</UniqueID>"
                          "<RootPerson>1</RootPerson><NameFormat>0</NameFormat><DateFormat>1</DateFormat></Root>";
  Insert config(db, "INSERT INTO ConfigTable (RecType, Title, DataRec, UTCModDate) VALUES (1, 'Config', ?, 45000.5)");
  config.blob(xml).write();
}

void writePlaces(Database& db, Random& random) {
  Insert place(db, "INSERT INTO PlaceTable (PlaceID, PlaceType, Name, Abbrev, Normalized, Latitude, Longitude,"
                   " LatLongExact, MasterID, Note, Reverse, fsID, anID, UTCModDate)"
                   " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  for (int id = 1; id <= kPlaces; ++id) {
    const std::string town = std::string(random.pick(kTowns)) + " " + std::to_string(id);
    const std::string region = random.pick(kRegions);
    const std::string name = town + ", " + region;
    place.integer(id).integer(0).text(name).text(town).text(name);
    place.integer(random.between(-900000000, 900000000)).integer(random.between(-1800000000, 1800000000));
    place.integer(random.below(2)).integer(0).text(random.chance(5) ? random.pick(kNotes) : "");
    place.text(region + ", " + town).integer(0).integer(0).real(modDate(random)).write();
  }
  // Place details (sites) belong to a place through MasterID.
  for (int id = kPlaces + 1; id <= kPlaces + kSites; ++id) {
    const std::string name = "Cemetery " + std::to_string(id);
    place.integer(id).integer(2).text(name).text("").text("").integer(0).integer(0).integer(0);
    place.integer(random.between(1, kPlaces)).text("").text("").integer(0).integer(0).real(modDate(random)).write();
  }
}

void writeSourcesAndCitations(Database& db, Random& random) {
  Insert source(db, "INSERT INTO SourceTable (SourceID, Name, RefNumber, ActualText, Comments, IsPrivate,"
                    " TemplateID, Fields, UTCModDate) VALUES (?,?,?,?,?,?,?,?,?)");
  for (int id = 1; id <= kSources; ++id) {
    const std::string name = std::string(random.chance(50) ? "Parish register, " : "Census, ") +
                             random.pick(kTowns) + " " + std::to_string(1800 + random.below(120));
    source.integer(id).text(name).text("R" + std::to_string(id)).text("").text(random.pick(kNotes));
    source.integer(0).integer(0).blob("<Root><Fields/></Root>").real(modDate(random)).write();
  }
  Insert citation(db, "INSERT INTO CitationTable (CitationID, SourceID, Comments, ActualText, RefNumber, Footnote,"
                      " ShortFootnote, Bibliography, Fields, UTCModDate, CitationName) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
  for (int id = 1; id <= kCitations; ++id) {
    const int sourceId = id % 2000 == 0 ? kSources + 5000 + id : random.between(1, kSources);  // 10 broken
    citation.integer(id).integer(sourceId).text("").text("").text("").text("").text("").text("");
    citation.blob("<Root><Fields><Field><Name>Page</Name><Value>p. " + std::to_string(random.between(1, 400)) +
                  "</Value></Field></Fields></Root>");
    citation.real(modDate(random)).text("Page " + std::to_string(random.between(1, 400))).write();
  }
  Insert link(db, "INSERT INTO CitationLinkTable (LinkID, CitationID, OwnerType, OwnerID, SortOrder, Quality,"
                  " IsPrivate, Flags, UTCModDate) VALUES (?,?,?,?,?,?,?,?,?)");
  for (int id = 1; id <= kCitationLinks; ++id) {
    const int citationId = id % 5000 == 0 ? kCitations + id : random.between(1, kCitations);  // 30 broken
    const bool onEvent = random.chance(70);
    link.integer(id).integer(citationId).integer(onEvent ? 2 : 0);
    link.integer(onEvent ? random.between(1, kEvents) : random.between(1, kPersons));
    link.integer(0).text("~~~").integer(0).integer(0).real(modDate(random)).write();
  }
}

std::vector<Person> writePersonsAndNames(Database& db, Random& random) {
  std::vector<Person> persons(std::size_t(kPersons) + 1);
  Insert person(db, "INSERT INTO PersonTable (PersonID, UniqueID, Sex, ParentID, SpouseID, Color, Color1, Color2,"
                    " Color3, Color4, Color5, Color6, Color7, Color8, Color9, Relate1, Relate2, Flags, Living,"
                    " IsPrivate, Proof, Bookmark, Note, UTCModDate)"
                    " VALUES (?,?,?,?,?,0,0,0,0,0,0,0,0,0,0,0,0,0,?,0,0,0,?,?)");
  Insert name(db, "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, Prefix, Suffix, Nickname, NameType,"
                  " Date, SortDate, IsPrimary, IsPrivate, Proof, Sentence, Note, BirthYear, DeathYear, Display,"
                  " Language, UTCModDate, SurnameMP, GivenMP, NicknameMP)"
                  " VALUES (?,?,?,?,'',?,'',?,'',9223372036854775807,?,0,0,'','',?,?,0,'',?,'','','')");
  int nameId = 0;
  for (int id = 1; id <= kPersons; ++id) {
    Person& p = persons[std::size_t(id)];
    p.male = random.chance(50);
    p.birthYear = random.between(1650, 1990);
    const bool living = p.birthYear > 1930 && random.chance(60);
    person.integer(id).text(uniqueId(random)).integer(p.male ? 0 : 1).integer(0).integer(0);
    person.integer(living ? 1 : 0).text(random.chance(8) ? random.pick(kNotes) : "").real(modDate(random)).write();

    const std::string surname = random.pick(kSurnames);
    const std::string given = p.male ? random.pick(kGivenMale) : random.pick(kGivenFemale);
    const int deathYear = living ? 0 : p.birthYear + random.between(0, 95);
    name.integer(++nameId).integer(id).text(surname).text(given).text(random.chance(3) ? "Jr." : "");
    name.integer(0).integer(1).integer(p.birthYear).integer(deathYear).real(modDate(random)).write();
    if (random.chance(15)) {  // a married or alternate name
      name.integer(++nameId).integer(id).text(random.pick(kSurnames)).text(given).text("");
      name.integer(random.chance(50) ? 5 : 1).integer(0).integer(p.birthYear).integer(deathYear);
      name.real(modDate(random)).write();
    }
  }
  for (int broken = 1; broken <= 20; ++broken) {  // names of persons that are gone
    name.integer(++nameId).integer(kPersons + 1000 + broken).text("Orphan").text("Name").text("");
    name.integer(0).integer(1).integer(1800).integer(1870).real(modDate(random)).write();
  }
  return persons;
}

void writeFamilies(Database& db, Random& random) {
  Insert family(db, "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID, HusbOrder, WifeOrder,"
                    " IsPrivate, Proof, SpouseLabel, FatherLabel, MotherLabel, SpouseLabelStr, FatherLabelStr,"
                    " MotherLabelStr, Note, UTCModDate) VALUES (?,?,?,0,0,0,0,0,0,0,0,'','','',?,?)");
  Insert child(db, "INSERT INTO ChildTable (RecID, ChildID, FamilyID, RelFather, RelMother, ChildOrder, IsPrivate,"
                   " ProofFather, ProofMother, Note, UTCModDate) VALUES (?,?,?,0,0,?,0,0,0,'',?)");
  int childRec = 0;
  for (int id = 1; id <= kFamilies; ++id) {
    const int father = id % 7000 == 0 ? kPersons + id : random.between(1, kPersons);  // 10 broken
    family.integer(id).integer(father).integer(random.between(1, kPersons));
    family.text(random.chance(3) ? random.pick(kNotes) : "").real(modDate(random)).write();
    const int children = random.below(5);
    for (int order = 0; order < children; ++order)
      child.integer(++childRec).integer(random.between(1, kPersons)).integer(id).integer(order)
          .real(modDate(random)).write();
  }
  for (int broken = 1; broken <= 20; ++broken)  // children of families that are gone
    child.integer(++childRec).integer(random.between(1, kPersons)).integer(kFamilies + broken).integer(0)
        .real(modDate(random)).write();
}

// Events in owner order, about five per person, one in ten a family event.
// Census events (29 and 18) carry "Age: " in the note for the census repair.
void writeEvents(Database& db, Random& random, const std::vector<Person>& persons) {
  Insert event(db, "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date,"
                   " SortDate, IsPrimary, IsPrivate, Proof, Status, Sentence, Details, Note, UTCModDate)"
                   " VALUES (?,?,?,?,?,?,?,?,?,?,0,?,0,?,?,?,?)");
  for (int id = 1; id <= kEvents; ++id) {
    const int owner = std::min(kPersons, (id - 1) / (kEvents / kPersons) + 1);
    const Person& person = persons[std::size_t(owner)];
    const bool familyEvent = id % 10 == 0;
    int type = 1;
    int year = person.birthYear;
    std::string details;
    std::string note;
    bool nullNote = random.chance(55);
    switch ((id - 1) % 5) {
    case 0: type = 1; break;                                  // birth
    case 1: type = 3; year += random.between(0, 1); break;    // christening
    case 2: type = 2; year += random.between(1, 95); break;   // death
    case 3: type = 29; year += random.between(1, 60); break;  // residence
    default: type = 18; year += random.between(1, 60); break; // census
    }
    if (familyEvent) {
      type = 300;  // marriage
      year = person.birthYear + random.between(18, 40);
    }
    if (type == 29 || type == 18) {
      const int pattern = random.below(10);
      if (pattern < 3) {
        note = "Age: " + std::to_string(year - person.birthYear);
        nullNote = false;
      } else if (pattern == 3 && type == 29) {
        details = "relation to head: son";
      } else if (pattern == 4 && type == 18) {
        note = "Age: " + std::to_string(year - person.birthYear) + "; " + random.pick(kOccupations);
        details = note;
        nullNote = false;
      }
    }
    if (details.empty() && random.chance(35)) details = random.pick(kOccupations);
    if (note.empty() && !nullNote && random.chance(70)) {
      note = random.pick(kNotes);
      if (random.chance(5)) note += std::string(" ") + random.pick(kNotes) + " " + random.pick(kNotes);
    }
    const int month = random.between(1, 12);
    const int day = random.between(1, 28);

    event.integer(id).integer(type).integer(familyEvent ? 1 : 0);
    if (id % 10000 == 7) event.integer(kPersons + id);  // 100 events of persons that are gone
    else event.integer(familyEvent ? random.between(1, kFamilies) : owner);
    event.integer(0);
    if (id % 20000 == 11) event.integer(kPlaces + kSites + id);  // 50 events at places that are gone
    else event.integer(random.chance(80) ? random.between(1, kPlaces) : 0);
    event.integer(random.chance(10) ? random.between(kPlaces + 1, kPlaces + kSites) : 0);
    if (random.chance(5)) event.text("").integer(0);  // undated
    else event.text(rmDate(year, month, day)).integer(sortDate(year, month, day));
    event.integer(type == 1 || type == 2 ? 1 : 0).integer(random.below(4));
    if (random.chance(2)) event.text("[person] was born [Date] [Place].");
    else event.text("");
    event.text(details);
    if (nullNote) event.null();
    else event.text(note);
    event.real(modDate(random)).write();
  }
}

// The fact types the events use, as every real tree has them; without them
// the check of event types would report every event.
void writeFactTypes(Database& db) {
  struct FactType {
    int id;
    int ownerType;
    const char* name;
    const char* abbrev;
    const char* tag;
  };
  const FactType types[] = {{1, 0, "Birth", "Birth", "BIRT"},        {2, 0, "Death", "Death", "DEAT"},
                            {3, 0, "Christen", "Chr", "CHR"},        {18, 0, "Census", "Census", "CENS"},
                            {29, 0, "Residence", "Resid", "RESI"},   {300, 1, "Marriage", "Marr", "MARR"}};
  Insert fact(db, "INSERT INTO FactTypeTable (FactTypeID, OwnerType, Name, Abbrev, GedcomTag, UseValue, UseDate,"
                  " UsePlace, Sentence, Flags, UTCModDate) VALUES (?,?,?,?,?,0,1,1,'',0,45000.5)");
  for (const FactType& type : types)
    fact.integer(type.id).integer(type.ownerType).text(type.name).text(type.abbrev).text(type.tag).write();
}

std::string treeName() {
  return "tree-v" + std::to_string(kGeneratorVersion) + "-seed" + std::to_string(kSeed) + "-p" +
         std::to_string(kPersons) + "-e" + std::to_string(kEvents) + ".rmtree";
}

void generate(const std::string& path, const std::string& schemaPath, const std::string& modulePath) {
  std::remove(path.c_str());
  Database db(path, "bench_generate");
  db.loadModule(modulePath);
  db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; PRAGMA temp_store=MEMORY");
  const std::string schema = readFile(schemaPath);
  if (schema.empty()) db.fail("cannot read " + schemaPath);
  db.exec("BEGIN");
  db.exec(schema);
  Random random{kSeed};
  writeVersionRecord(db);
  writePlaces(db, random);
  writeSourcesAndCitations(db, random);
  const std::vector<Person> persons = writePersonsAndNames(db, random);
  writeFamilies(db, random);
  writeEvents(db, random, persons);
  writeFactTypes(db);
  db.exec("COMMIT");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_generate DIR [SCHEMA.sql MODULE]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string schemaPath = argc > 2 ? argv[2] : TARNWICK_SCHEMA_SQL;
  const std::string modulePath = argc > 3 ? argv[3] : TARNWICK_RMNOCASE_MODULE;
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/" + treeName();
  if (!exists(path)) {
    const std::string partial = path + ".partial";
    std::fprintf(stderr, "Generating %s ...\n", path.c_str());
    generate(partial, schemaPath, modulePath);
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
      std::fprintf(stderr, "bench_generate: cannot rename %s\n", partial.c_str());
      return 1;
    }
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
