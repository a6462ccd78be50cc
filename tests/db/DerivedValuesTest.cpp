// What every write adds to a row: the derivations reproduce what the
// genealogy program wrote in the real trees, and a row is completed by table
// and column the way the program writes one.

#include "RealTrees.h"
#include "RootsMagicFixture.h"
#include "db/DerivedValues.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "format/ModDate.h"
#include "format/NameMatch.h"
#include "format/PlaceReverse.h"
#include "format/UniqueId.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

constexpr qint64 kNoSortDate = 9223372036854775807LL;

// A copy of a real tree opened as the program opens one.
struct OpenRealTree {
  TempFolder folder;
  RootsMagicDatabase db;
  explicit OpenRealTree(const RealTree& tree) {
    EXPECT_TRUE(db.connect(copyRealTree(folder, tree)));
    EXPECT_TRUE(db.loadModule(rmnocaseModulePath()));
  }
  QString one(const QString& sql) {
    const QueryResult result = db.select(sql);
    EXPECT_TRUE(result.ok) << result.error.toStdString() << " in " << sql.toStdString();
    return result.rows.rowCount() > 0 ? result.rows.text(0, 0) : QString();
  }
  QStringList column(const QString& sql) {
    const QueryResult result = db.select(sql);
    EXPECT_TRUE(result.ok) << result.error.toStdString() << " in " << sql.toStdString();
    QStringList texts;
    for (int row = 0; row < result.rows.rowCount(); ++row) texts << result.rows.text(row, 0);
    return texts;
  }
};

// A fixture tree of one generation, opened on a connection.
struct OpenFixture {
  TempFolder folder;
  std::unique_ptr<RootsMagicFixture> tree;
  RootsMagicDatabase db;
  explicit OpenFixture(int generation, const char* sql = "") {
    tree = std::make_unique<RootsMagicFixture>(folder.file(generation <= 7 ? s("t.rmgc") : s("t.rmtree")),
                                               FixtureOptions().withGeneration(generation));
    if (*sql) tree->exec(s(sql));
    tree->close();
    EXPECT_TRUE(db.connect(tree->path()));
    EXPECT_TRUE(db.loadModule(rmnocaseModulePath()));
  }
};

QVariant valueOf(const ColumnValues& values, const char* column) {
  for (const auto& [name, value] : values)
    if (name == s(column)) return value;
  return QVariant(s("<absent>"));
}
QStringList namesOf(const ColumnValues& values) {
  QStringList names;
  for (const auto& value : values) names << value.first;
  return names;
}

// The columns that hold NULL in one row of a table.
QStringList nullColumns(RootsMagicDatabase& db, const QString& table, qint64 rowid) {
  QStringList nulls;
  const QueryResult columns = db.select(s("SELECT name FROM pragma_table_info(?1)"), {table});
  for (const QStringList& column : columns.rows.rows) {
    const QueryResult value =
        db.select(s("SELECT \"%1\" IS NULL FROM \"%2\" WHERE rowid = ?1").arg(column[0], table), {rowid});
    if (value.rows.text(0, 0) == s("1")) nulls << column[0];
  }
  return nulls;
}

// The clock every test here writes with.
struct StoppedClock : ::testing::Test {
  const QDateTime moment{QDate(2026, 12, 13), QTime(6, 0), Qt::UTC};
  const double stamp = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 13))) + 0.25;
  void SetUp() override { GeneralMethods::setNowForTesting(moment); }
  void TearDown() override { GeneralMethods::setNowForTesting(std::nullopt); }
};
}  // namespace

// --- The derivations against the program's own rows ---

TEST(DerivedFromTheRealTrees, EveryReverseAndNameMatchTheProgramWroteIsReproduced) {
  qint64 places = 0;
  qint64 names = 0;
  for (const RealTree& tree : realTrees()) {
    SCOPED_TRACE(tree.file);
    OpenRealTree open(tree);
    if (open.one(s("SELECT count(*) FROM pragma_table_info('PlaceTable') WHERE name = 'Reverse'")) == s("0"))
      continue;  // version 7 keeps neither
    EXPECT_EQ(open.column(s("SELECT Name || ' -> ' || Reverse FROM PlaceTable WHERE Reverse IS NOT NULL "
                            "AND Reverse IS NOT rm_reverse_of(Name)")),
              QStringList());
    EXPECT_EQ(open.column(s("SELECT Surname || '/' || Given || '/' || Nickname FROM NameTable "
                            "WHERE SurnameMP IS NOT NULL AND (SurnameMP IS NOT rm_mp_of(Surname) "
                            "OR GivenMP IS NOT rm_mp_of(Given) OR NicknameMP IS NOT rm_mp_of(Nickname))")),
              QStringList());
    places +=
        open.one(s("SELECT count(*) FROM PlaceTable WHERE Reverse IS NOT NULL AND instr(Name, ',') > 0")).toLongLong();
    names += open.one(s("SELECT count(*) FROM NameTable WHERE SurnameMP IS NOT NULL")).toLongLong();
  }
  EXPECT_EQ(places, 30);  // the royals' places of two to four parts
  EXPECT_EQ(names, 38);
}

TEST(DerivedFromTheRealTrees, EveryUniqueIdCarriesTheCheckAndNewOnesDoToo) {
  QStringList ids;
  for (const RealTree& tree : realTrees()) ids << OpenRealTree(tree).column(s("SELECT UniqueID FROM PersonTable"));
  ASSERT_EQ(ids.size(), 39);
  for (int i = 0; i < 20; ++i) ids << UniqueId::make();
  const QRegularExpression shape(s("^[0-9A-F]{36}$"));
  for (const QString& id : ids) {
    EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(UniqueId::checkOf(QByteArray::fromHex(id.left(32).toLatin1())), id.mid(32)) << id.toStdString();
  }
  EXPECT_NE(UniqueId::make(), UniqueId::make());
}

// Date texts with the sort dates the genealogy program gave them, from
// rm9-sortdates.rmtree, through the function every check can call.
TEST(DerivedFromTheRealTrees, DateTextsGetTheSortDatesTheProgramGaveThem) {
  const struct {
    const char* date;
    qint64 sortDate;
  } cases[] = {
      {"D.+19210113..+00000000..", 6710968743111950348},  // 13 January 1921
      {"DB+19210113..+00000000..", 6710968743111950336},  // before
      {"DY+19210113..+00000000..", 6710968743111950339},  // by
      {"DT+19210113..+00000000..", 6710968743111950342},  // to
      {"DU+19210113..+00000000..", 6710968743111950345},  // until
      {"DF+19210113..+00000000..", 6710968743112997915},  // from
      {"DI+19210113..+00000000..", 6710968743112997918},  // since
      {"DA+19210113..+00000000..", 6710968743112997919},  // after
      {"D.+19210113.A+00000000..", 6710968743111950348},  // about: no effect
      {"DR+19210113..+19220125..", 6710968738434343951},  // between ... and
      {"DS+19210113..+19220125..", 6710968738434343954},  // from ... to
      {"D-+19210113..+19220125..", 6710968738434343957},  // range
      {"DO+19210113..+19220125..", 6710968738434343960},  // or
      {".", kNoSortDate},                                 // no date
      {"TText date", kNoSortDate},                        // a text date
      {"D.+15830101/.+00000000..", 6521248011739201548},  // 1 January 1583/4
      {"Q.+15881112..+00000000..", 6524068808820260876},  // Quaker, 11th month 1588
      {"Q.+15880102/.+00000000..", 6524133680006299660},  // Quaker double date
      {"D.+19210100..+00000000..", 6710961596286369804},  // January 1921
      {"D.+19210000..+00000000..", 6710926411914280972},  // 1921
      {"D.+00000113..+00000000..", 9222851435277844492},  // 13 January, no year
      {"D.-10000000..+00000000..", 5066549597970628620},  // 1000 BC
      {"D-+19210000..+99990000..", 4548072677481381909},  // a second year past 6383
      {"R.+19220300..+00000000..", 6711735652472324108},  // third quarter 1922
      {"DS+22000000..+23000000..", 6867989444637491218},  // from 2200 to 2300
  };
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connectInMemory());
  for (const auto& c : cases) {
    const QueryResult result = db.select(s("SELECT rm_sortdate_of(?1)"), {s(c.date)});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.rows.text(0, 0).toLongLong(), c.sortDate) << c.date;
  }
  EXPECT_EQ(db.select(s("SELECT quote(rm_sortdate_of(NULL)), quote(rm_reverse_of(NULL)), quote(rm_mp_of(NULL))"))
                .rows.rows.front(),
            (QStringList{s("NULL"), s("NULL"), s("NULL")}));
}

// In the real trees every sort date follows its date, but for those the user
// set by hand, which the sort date trees record in the events' Details.
TEST(DerivedFromTheRealTrees, OnlyTheSortDatesAUserSetDifferFromTheirDates) {
  for (const RealTree& tree : realTrees()) {
    SCOPED_TRACE(tree.file);
    OpenRealTree open(tree);
    EXPECT_EQ(open.one(s("SELECT count(*) FROM NameTable WHERE SortDate IS NOT rm_sortdate_of(Date)")), s("0"));
    const QStringList differ =
        open.column(s("SELECT EventID FROM EventTable WHERE SortDate IS NOT rm_sortdate_of(Date) ORDER BY EventID"));
    const QString file = QString::fromUtf8(tree.file);
    if (file == s("rm8-small-royals.rmtree")) {
      EXPECT_EQ(differ, QStringList());
    } else if (file != s("rm9-sortdates.rmtree")) {  // the version 7 file, and as converted
      // 48 and 59 keep version 7's own encoding of a range whose second year
      // overflows; Tarnwick writes such a range as version 9 does.
      EXPECT_EQ(differ, (QStringList{s("38"), s("39"), s("40"), s("41"), s("42"), s("48"), s("59")}));
    } else {
      EXPECT_EQ(differ, (QStringList{s("38"), s("39"), s("40"), s("41"), s("42"), s("103")}));
      EXPECT_EQ(open.one(s("SELECT group_concat(Details, ' | ') FROM EventTable WHERE EventID IN (38, 41)")),
                s("[13 January 1921] [13 January 1921\xE2\x80\x93"
                  "1] | [] [] date is blank, sort date=10"));
    }
  }
}

// --- The derivations one by one ---

TEST(PlaceReverse, PartsBetweenCommasInTheOppositeOrder) {
  const struct {
    const char* name;
    const char* reverse;
  } cases[] = {
      {"Hull, Plymouth, Massachusetts, United States", "United States, Massachusetts, Plymouth, Hull"},
      {"17 Bruton St., London, W1, England", "England, W1, London, 17 Bruton St."},
      {"England", "England"},
      {"ABA - Aba Nigeria", "ABA - Aba Nigeria"},
      {" Royal Lodge ", " Royal Lodge "},  // no comma: as it is
      {"", ""},
      {"London,England", "England, London"},
      {"  Hull ,Plymouth  ", "Plymouth, Hull"},
      {"Hull, , Massachusetts", "Massachusetts, , Hull"},  // an empty level keeps its place
      {", Plymouth, Massachusetts", "Massachusetts, Plymouth, "},
      {"S\xC3\xA3o Paulo, Brasil", "Brasil, S\xC3\xA3o Paulo"},  // accents kept
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceReverse::of(s(c.name)), s(c.reverse)) << c.name;
}

TEST(NameMatch, TheNamePartWithoutTheAccentsOfLatinLetters) {
  const struct {
    const char* part;
    const char* match;
  } cases[] = {
      {"Windsor", "Windsor"},
      {"Armstrong-Jones", "Armstrong-Jones"},
      {"George_VI", "George_VI"},
      {"Elizabeth Angela Marguerite", "Elizabeth Angela Marguerite"},
      {"", ""},
      {"M\xC3\xBCller", "Muller"},
      {"\xC3\x85ngstr\xC3\xB6m", "Angstrom"},
      {"\xC3\x87"
       "elik",
       "Celik"},
      {"Se\xC3\xA1n O'Brien", "Sean O'Brien"},
      {"Se\xCC\x81"
       "an",
       "Sean"},  // a combining accent
      {"Stra\xC3\x9F"
       "e",
       "Stra\xC3\x9F"
       "e"},  // letters of their own stay
      {"\xC3\x98rsted", "\xC3\x98rsted"},
      {"\xC5\x81ukasz", "\xC5\x81ukasz"},
      {"\xD0\x99\xD0\xBE\xD1\x80\xD0\xBA", "\xD0\x99\xD0\xBE\xD1\x80\xD0\xBA"},  // other scripts as typed
      {"\xCE\x96\xCF\x89\xCE\xAE", "\xCE\x96\xCF\x89\xCE\xAE"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameMatch::of(s(c.part)), s(c.match)) << c.part;
}

TEST(ModDate, DaysSinceTheLastDaysOf1899InUtc) {
  EXPECT_EQ(ModDate::of(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)), 0.0);
  EXPECT_EQ(ModDate::of(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)), 25569.0);
  EXPECT_EQ(ModDate::of(QDateTime(QDate(2024, 2, 27), QTime(18, 0), Qt::UTC)), 45349.75);
  // The same moment written in another zone is the same time.
  EXPECT_EQ(ModDate::of(QDateTime(QDate(2024, 2, 27), QTime(20, 0), Qt::OffsetFromUTC, 7200)), 45349.75);
}

// --- Rows completed by table and column ---

using CompletedRow = StoppedClock;

TEST_F(CompletedRow, ANewEventGetsItsSortDateTheEmptyValuesAndTheTimeOfTheWrite) {
  OpenFixture open(10);
  const ColumnValues row = DerivedValues::forInsert(
      open.db, s("EventTable"), {{s("OwnerID"), 3}, {s("Date"), s("DB+19210113..+00000000..")}, {s("Note"), s("")}});
  EXPECT_EQ(namesOf(row),
            (QStringList{s("OwnerID"), s("Date"), s("Note"), s("EventType"), s("OwnerType"), s("FamilyID"),
                         s("PlaceID"), s("SiteID"), s("SortDate"), s("IsPrimary"), s("IsPrivate"), s("Proof"),
                         s("Status"), s("Sentence"), s("Details"), s("UTCModDate")}));
  EXPECT_EQ(valueOf(row, "OwnerID"), QVariant(3));
  EXPECT_EQ(valueOf(row, "SortDate").toLongLong(), 6710968743111950336);
  EXPECT_EQ(valueOf(row, "Note"), QVariant(s("")));
  EXPECT_EQ(valueOf(row, "PlaceID").toLongLong(), 0);
  EXPECT_EQ(valueOf(row, "Details"), QVariant(s("")));
  EXPECT_EQ(valueOf(row, "UTCModDate").toDouble(), stamp);
  ASSERT_TRUE(open.db.insertRecord(s("EventTable"), row));
  EXPECT_EQ(nullColumns(open.db, s("EventTable"), open.db.lastRowID()), QStringList());
}

TEST_F(CompletedRow, AnEmptyDateIsTheEmptyDateAndAValueTheUserGivesWins) {
  OpenFixture open(10);
  const ColumnValues empty = DerivedValues::forInsert(open.db, s("EventTable"), {{s("Date"), QVariant()}});
  EXPECT_EQ(valueOf(empty, "Date"), QVariant(s(".")));
  EXPECT_EQ(valueOf(empty, "SortDate").toLongLong(), kNoSortDate);
  const ColumnValues own = DerivedValues::forInsert(open.db, s("EventTable"),
                                                    {{s("Date"), s("D.+19210113..+00000000..")},
                                                     {s("SortDate"), s("5635129050926153740")},
                                                     {s("EventType"), 0},
                                                     {s("UTCModDate"), 1.5}});
  EXPECT_EQ(valueOf(own, "SortDate"), QVariant(s("5635129050926153740")));  // a sort date of the user's
  EXPECT_EQ(valueOf(own, "EventType"), QVariant(0));
  EXPECT_EQ(valueOf(own, "UTCModDate").toDouble(), stamp);  // always the time of the write
}

TEST_F(CompletedRow, ANewPersonNamePlaceAndFactTypeGetWhatTheProgramWrites) {
  OpenFixture open(10);
  const ColumnValues person = DerivedValues::forInsert(open.db, s("PersonTable"), {});
  EXPECT_EQ(valueOf(person, "Sex"), QVariant(qint64(2)));  // not given; 0 is male
  EXPECT_EQ(valueOf(person, "UniqueID").toString().size(), 36);
  EXPECT_EQ(valueOf(person, "Note"), QVariant(s("")));
  const ColumnValues name =
      DerivedValues::forInsert(open.db, s("NameTable"), {{s("Surname"), s("M\xC3\xBCller")}, {s("Given"), s("Anna")}});
  EXPECT_EQ(valueOf(name, "SurnameMP"), QVariant(s("Muller")));
  EXPECT_EQ(valueOf(name, "GivenMP"), QVariant(s("Anna")));
  EXPECT_EQ(valueOf(name, "NicknameMP"), QVariant(s("")));
  EXPECT_EQ(valueOf(name, "Date"), QVariant(s(".")));
  EXPECT_EQ(valueOf(name, "SortDate").toLongLong(), kNoSortDate);
  EXPECT_EQ(valueOf(name, "IsPrimary"), QVariant(qint64(0)));
  EXPECT_EQ(valueOf(name, "Language"), QVariant(s("")));
  const ColumnValues place =
      DerivedValues::forInsert(open.db, s("PlaceTable"), {{s("Name"), s("Hull, Plymouth, Massachusetts")}});
  EXPECT_EQ(valueOf(place, "Reverse"), QVariant(s("Massachusetts, Plymouth, Hull")));
  EXPECT_EQ(valueOf(place, "Latitude"), QVariant(qint64(0)));
  EXPECT_EQ(valueOf(DerivedValues::forInsert(open.db, s("FactTypeTable"), {}), "Flags"), QVariant(qint64(-1)));
  const ColumnValues task =
      DerivedValues::forInsert(open.db, s("TaskTable"), {{s("Date2"), s("D.+19210000..+00000000..")}});
  EXPECT_EQ(valueOf(task, "SortDate1").toLongLong(), kNoSortDate);
  EXPECT_EQ(valueOf(task, "SortDate2").toLongLong(), 6710926411914280972);
}

TEST_F(CompletedRow, AVersion7TreeHasNoModificationTimeAndOtherTablesAreWrittenAsGiven) {
  OpenFixture seven(7);
  const ColumnValues event =
      DerivedValues::forInsert(seven.db, s("EventTable"), {{s("Date"), s("D.+19210113..+00000000..")}});
  EXPECT_EQ(valueOf(event, "SortDate").toLongLong(), 6710968743111950348);
  EXPECT_EQ(valueOf(event, "UTCModDate"), QVariant(s("<absent>")));
  EXPECT_EQ(valueOf(event, "Sentence"), QVariant(s("")));  // declared BLOB, holds text
  EXPECT_TRUE(DerivedValues::changeStamp(seven.db, s("PlaceTable"), 1).sql.isEmpty());

  OpenFixture ten(10, "CREATE TABLE Notes (id INTEGER PRIMARY KEY, Date TEXT, SortDate INTEGER, UTCModDate FLOAT)");
  const ColumnValues given{{s("Date"), s("D.+19210113..+00000000..")}, {s("UTCModDate"), QVariant()}};
  EXPECT_EQ(DerivedValues::forInsert(ten.db, s("Notes"), given), given);
  EXPECT_EQ(DerivedValues::forUpdate(ten.db, s("Notes"), 1, given), given);
  EXPECT_TRUE(DerivedValues::changeStamp(ten.db, s("Notes"), 1).sql.isEmpty());
}

TEST_F(CompletedRow, AChangeBringsWhatFollowsItAndItsTime) {
  OpenFixture open(10);
  const ColumnValues date =
      DerivedValues::forUpdate(open.db, s("EventTable"), 1, {{s("Date"), s("DA+21000000..+00000000..")}});
  EXPECT_EQ(namesOf(date), (QStringList{s("Date"), s("SortDate"), s("UTCModDate")}));
  EXPECT_EQ(valueOf(date, "SortDate").toLongLong(), 6812256853775350815);
  EXPECT_EQ(valueOf(date, "UTCModDate").toDouble(), stamp);
  const ColumnValues both = DerivedValues::forUpdate(open.db, s("EventTable"), 1,
                                                     {{s("Date"), s(".")}, {s("SortDate"), s("5635129050926153740")}});
  EXPECT_EQ(namesOf(both), (QStringList{s("Date"), s("SortDate"), s("UTCModDate")}));
  EXPECT_EQ(valueOf(both, "SortDate"), QVariant(s("5635129050926153740")));
  const ColumnValues note = DerivedValues::forUpdate(open.db, s("EventTable"), 1, {{s("Note"), s("x")}});
  EXPECT_EQ(namesOf(note), (QStringList{s("Note"), s("UTCModDate")}));
  const ColumnValues surname =
      DerivedValues::forUpdate(open.db, s("NameTable"), 1, {{s("Surname"), s("\xC3\x89vora")}});
  EXPECT_EQ(namesOf(surname), (QStringList{s("Surname"), s("SurnameMP"), s("UTCModDate")}));
  EXPECT_EQ(valueOf(surname, "SurnameMP"), QVariant(s("Evora")));
  const ColumnValues place = DerivedValues::forUpdate(open.db, s("PlaceTable"), 1, {{s("Name"), s("Hull, Plymouth")}});
  EXPECT_EQ(valueOf(place, "Reverse"), QVariant(s("Plymouth, Hull")));
  const DerivedValues::Assignment stampOnly = DerivedValues::changeStamp(open.db, s("EventTable"), 2);
  EXPECT_EQ(stampOnly.sql, s(", \"UTCModDate\" = ?2"));
  ASSERT_EQ(stampOnly.values.size(), 1u);
  EXPECT_EQ(stampOnly.values.front().toDouble(), stamp);
}

TEST_F(CompletedRow, AChangeFillsTheDerivedValuesTheRowLacksAndKeepsThoseItHas) {
  // As a conversion from version 7 leaves a name: no match forms at all.
  OpenFixture open(10,
                   "INSERT INTO NameTable (NameID, Surname, Given, Nickname, GivenMP) "
                   "VALUES (7, 'Dates', 'Sort', NULL, 'Kept');");
  const ColumnValues note = DerivedValues::forUpdate(open.db, s("NameTable"), 7, {{s("Note"), s("x")}});
  EXPECT_EQ(namesOf(note), (QStringList{s("Note"), s("SurnameMP"), s("UTCModDate")}));
  EXPECT_EQ(valueOf(note, "SurnameMP"), QVariant(s("Dates")));
}

// Where the program keeps a sort date in step with its date, and where not:
// a media record's stays "no date" (all six dated media of a version 11 tree).
TEST_F(CompletedRow, SortDatesFollowTheirDatesOnlyInTheTablesWhereTheProgramKeepsThem) {
  const struct {
    int generation;
    const char* table;
    const char* date;
    const char* sortDate;
    bool follows;
  } cases[] = {
      {10, "EventTable", "Date", "SortDate", true},     {10, "NameTable", "Date", "SortDate", true},
      {10, "FANTable", "Date", "SortDate", true},       {10, "TaskTable", "Date3", "SortDate3", true},
      {10, "MultimediaTable", "Date", "SortDate", false}, {7, "MultimediaTable", "Date", "SortDate", false},
      {7, "MediaLinkTable", "Date", "SortDate", true},  {7, "ResearchItemTable", "Date", "SortDate", true},
      {7, "ResearchTable", "Date1", "SortDate1", true},
  };
  OpenFixture seven(7);
  OpenFixture ten(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " of version " + std::to_string(c.generation));
    RootsMagicDatabase& db = c.generation <= 7 ? seven.db : ten.db;
    const ColumnValues added = DerivedValues::forInsert(db, s(c.table), {{s(c.date), s("D.+19210113..+00000000..")}});
    EXPECT_EQ(valueOf(added, c.sortDate).toLongLong(), c.follows ? 6710968743111950348 : kNoSortDate);
    const ColumnValues changed =
        DerivedValues::forUpdate(db, s(c.table), 1, {{s(c.date), s("D.+19210113..+00000000..")}});
    EXPECT_EQ(namesOf(changed).contains(s(c.sortDate)), c.follows);
  }
}

// Version 7 keeps no UTCModDate: the program stamps EditDate, with the day a
// person changed and the moment an event did (the version 7 tree's persons
// have whole days there, its events days and times), local time; a name's
// stays 0.
TEST_F(CompletedRow, AVersion7PersonAndEventGetTheDayAndMomentOfTheWriteInEditDate) {
  OpenFixture seven(7,
                    "INSERT INTO PersonTable (PersonID, EditDate) VALUES (1, 41274.0);"
                    "INSERT INTO EventTable (EventID, EditDate) VALUES (1, 41274.5);");
  const double moment = ModDate::localOf(GeneralMethods::now());
  const double day = std::floor(moment);
  EXPECT_EQ(valueOf(DerivedValues::forInsert(seven.db, s("PersonTable"), {}), "EditDate").toDouble(), day);
  const ColumnValues person = DerivedValues::forUpdate(seven.db, s("PersonTable"), 1, {{s("Living"), 1}});
  EXPECT_EQ(namesOf(person), (QStringList{s("Living"), s("EditDate")}));
  EXPECT_EQ(valueOf(person, "EditDate").toDouble(), day);
  EXPECT_EQ(valueOf(DerivedValues::forInsert(seven.db, s("EventTable"), {}), "EditDate").toDouble(), moment);
  EXPECT_EQ(valueOf(DerivedValues::forUpdate(seven.db, s("EventTable"), 1, {{s("Note"), s("x")}}), "EditDate")
                .toDouble(),
            moment);
  EXPECT_EQ(valueOf(DerivedValues::forInsert(seven.db, s("NameTable"), {}), "EditDate"), QVariant(0.0));
  const DerivedValues::Assignment census = DerivedValues::changeStamp(seven.db, s("EventTable"), 1);
  EXPECT_EQ(census.sql, s(", \"EditDate\" = ?1"));
  ASSERT_EQ(census.values.size(), 1u);
  EXPECT_EQ(census.values.front().toDouble(), moment);
}

// A name's BirthYear and DeathYear are its person's: every name of the
// version 8 tree holds the years of its person's birth and death events.
TEST_F(CompletedRow, ANameWrittenGetsTheYearsOfItsPersonsBirthAndDeath) {
  OpenFixture open(10,
                   "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date, SortDate, IsPrimary) VALUES "
                   "(1, 1, 0, 3, 'D.+19000804..+00000000..', 1, 0), (2, 2, 0, 3, 'D.-00500000..+00000000..', 1, 0), "
                   "(3, 1, 1, 4, 'D.+18000101..+00000000..', 1, 0);"
                   "INSERT INTO NameTable (NameID, OwnerID, Surname, BirthYear, DeathYear) VALUES "
                   "(1, 3, 'Bowes-Lyon', 0, 0), (2, 4, 'Smith', 7, 8);");
  const ColumnValues alternate = DerivedValues::forInsert(open.db, s("NameTable"), {{s("OwnerID"), 3}});
  EXPECT_EQ(valueOf(alternate, "BirthYear"), QVariant(1900));
  EXPECT_EQ(valueOf(alternate, "DeathYear"), QVariant(-50));
  const ColumnValues given =
      DerivedValues::forInsert(open.db, s("NameTable"), {{s("OwnerID"), 3}, {s("BirthYear"), s("1899")}});
  EXPECT_EQ(valueOf(given, "BirthYear"), QVariant(s("1899")));  // the user's own wins
  // A family's event is not the person's.
  const ColumnValues none = DerivedValues::forInsert(open.db, s("NameTable"), {{s("OwnerID"), 4}});
  EXPECT_EQ(valueOf(none, "BirthYear"), QVariant(qint64(0)));
  const ColumnValues changed = DerivedValues::forUpdate(open.db, s("NameTable"), 1, {{s("Given"), s("Elizabeth")}});
  EXPECT_EQ(valueOf(changed, "BirthYear"), QVariant(1900));
  EXPECT_EQ(valueOf(changed, "DeathYear"), QVariant(-50));
  // A person without such events keeps the years the name has.
  EXPECT_FALSE(namesOf(DerivedValues::forUpdate(open.db, s("NameTable"), 2, {{s("Given"), s("Ann")}}))
                   .contains(s("BirthYear")));
}

// An event written sets the year in every name of its person that differs,
// stamped as changed; the primary event of a type counts first, then the
// earliest. Names of other persons, and the other year, stay as they were.
TEST_F(CompletedRow, AWrittenBirthOrDeathSetsTheYearsOfItsPersonsNames) {
  for (const int generation : {7, 10}) {
    SCOPED_TRACE(generation);
    OpenFixture open(generation,
                     "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date, SortDate, IsPrimary) "
                     "VALUES (1, 1, 0, 3, 'D.+19000804..+00000000..', 6699388136892399628, 0);"
                     "INSERT INTO NameTable (NameID, OwnerID, Surname, BirthYear, DeathYear) VALUES "
                     "(1, 3, 'Bowes-Lyon', 1899, 2002), (2, 3, 'Queen Mother', 0, 0), (3, 4, 'Smith', 5, 6);");
    const bool stamped = generation > 7;
    if (stamped) {
      ASSERT_TRUE(open.db.sqlExecute(s("UPDATE NameTable SET UTCModDate = 1.5")));
    }
    auto names = [&] {
      QStringList rows;
      for (const QStringList& row :
           open.db.select(s("SELECT NameID, BirthYear, DeathYear FROM NameTable ORDER BY NameID")).rows.rows)
        rows << row.join(s(" "));
      return rows;
    };
    ASSERT_TRUE(DerivedValues::followWrites(open.db, s("EventTable"), {1}));
    EXPECT_EQ(names(), (QStringList{s("1 1900 2002"), s("2 1900 0"), s("3 5 6")}));
    if (stamped) {
      EXPECT_EQ(open.db.select(s("SELECT group_concat(UTCModDate, ' ') FROM NameTable")).rows.text(0, 0),
                QString::number(stamp, 'g', 17) + s(" ") + QString::number(stamp, 'g', 17) + s(" 1.5"));
    }
    ASSERT_TRUE(open.db.sqlExecute(
        s("INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date, SortDate, IsPrimary) VALUES "
          "(2, 1, 0, 3, 'D.+19100101..+00000000..', 6705053826658566156, 1), "
          "(3, 2, 0, 3, 'D.+20020330..+00000000..', 6756647403932090380, 0), "
          "(4, 2, 0, 3, 'D.+19990101..+00000000..', 6755058059874140172, 0)")));
    ASSERT_TRUE(DerivedValues::followWrites(open.db, s("EventTable"), {2, 3, 4}));
    EXPECT_EQ(names(), (QStringList{s("1 1910 1999"), s("2 1910 1999"), s("3 5 6")}));
    EXPECT_FALSE(DerivedValues::changesOtherRows(s("PlaceTable")));
  }
}

// Names are changed only where they differ: an event written on a connection
// without the RMNOCASE module (which every change of a name needs) goes in
// when its person's names already hold its year, and is refused with the
// database's reason when they would change.
TEST_F(CompletedRow, AnEventThatChangesNoNameNeedsNoCollation) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("t.rmtree")));
  tree.exec(
      s("INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date, SortDate, IsPrimary) VALUES "
        "(1, 1, 0, 3, 'D.+19000804..+00000000..', 6699388136892399628, 0), "
        "(2, 2, 0, 3, 'D.+20020330..+00000000..', 6756647403932090380, 0);"
        "INSERT INTO NameTable (NameID, OwnerID, Surname, BirthYear, DeathYear) VALUES (1, 3, 'Bowes-Lyon', 1900, 0)"));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  EXPECT_TRUE(DerivedValues::followWrites(db, s("EventTable"), {1}));
  EXPECT_FALSE(DerivedValues::followWrites(db, s("EventTable"), {2}));
  EXPECT_TRUE(db.errorMessage().contains(s("RMNOCASE"))) << db.errorMessage().toStdString();
}
