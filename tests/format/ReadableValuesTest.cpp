// The readable values as the connection's SQL functions: links as names and
// codes as words on the real trees, checked against what the trees hold,
// lookups that follow changes to the tree, and a tree that stays byte for
// byte as it was.

#include "RealTrees.h"
#include "db/LinkNames.h"
#include "db/ReadableColumns.h"
#include "db/RootsMagicDatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// SHA-256 of the whole file, taken before and after a tree is opened to show that the file did not
// change.
QByteArray checksum(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Rows where what the function shows differs from what the tree's own tables
// say, by plain SQL; each row is "id | shown | expected".
QStringList disagreements(RootsMagicDatabase& db, const char* sql) {
  // The query must return id, shown and expected as its first three columns. Rows whose shown and
  // expected texts are equal are dropped, so an empty list means full agreement.
  const QueryResult result = db.select(s(sql));
  EXPECT_TRUE(result.ok) << result.error.toStdString() << "\n" << sql;
  QStringList lines;
  for (const QStringList& row : result.rows.rows)
    if (row[1] != row[2]) lines << row.join(s(" | "));
  return lines;
}

TEST(ReadableLinks, NameTheRecordsTheRealTreesHold) {
  // For each real tree, a copy is opened and each rm_ function is compared row by row with the
  // same text built in plain SQL. The copy's checksum must be unchanged once the connection is
  // gone.
  for (const RealTree& tree : realTrees()) {
    SCOPED_TRACE(tree.file);
    TempFolder folder;
    // The work is done on a copy in a temporary folder, so the shared tree is never opened for
    // writing.
    const QString path = copyRealTree(folder, tree);
    const QByteArray before = checksum(path);
    {
      // The connection lives only inside this block, so it is closed before the checksum is taken
      // again.
      RootsMagicDatabase db;
      ASSERT_TRUE(db.connect(path));
      ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
      // The expected texts: a person is "Surname, Given [id]" taken from the primary name. A
      // family is the father's and mother's surnames joined by " & ", then trimmed of spaces and
      // '&', so "Surname & " with no mother becomes "Surname". Place 0 is empty, and a place id
      // with no row is "(missing id)". Sex 0 and 1 are Male and Female, anything else Unknown.
      // Living 1 is Yes, anything else No. Place types 0 and 1 are named, and any other is Place
      // detail.
      const char* checks[] = {
          // An event's owner: a person by the primary name, a family by its spouses' surnames.
          "SELECT e.EventID, rm_owner(e.OwnerType, e.OwnerID), CASE e.OwnerType "
          " WHEN 0 THEN (SELECT n.Surname || ', ' || n.Given || ' [' || e.OwnerID || ']' FROM NameTable n "
          "   WHERE n.OwnerID = e.OwnerID AND n.IsPrimary = 1) "
          " WHEN 1 THEN (SELECT trim(coalesce(fa.Surname, '') || ' & ' || coalesce(mo.Surname, ''), ' &') || ' [' || "
          "   f.FamilyID || ']' FROM FamilyTable f LEFT JOIN NameTable fa ON fa.OwnerID = f.FatherID AND fa.IsPrimary "
          "= 1 "
          "   LEFT JOIN NameTable mo ON mo.OwnerID = f.MotherID AND mo.IsPrimary = 1 WHERE f.FamilyID = e.OwnerID) END "
          "FROM EventTable e",
          "SELECT e.EventID, rm_link('fact', e.EventType), (SELECT Name FROM FactTypeTable WHERE FactTypeID = "
          "e.EventType) FROM EventTable e",
          "SELECT e.EventID, rm_link('place', e.PlaceID), CASE WHEN e.PlaceID = 0 THEN '' ELSE coalesce((SELECT Name "
          "FROM PlaceTable WHERE PlaceID = e.PlaceID), '(missing ' || e.PlaceID || ')') END FROM EventTable e",
          "SELECT n.NameID, rm_link('person', n.OwnerID), (SELECT p.Surname || ', ' || p.Given || ' [' || n.OwnerID "
          "|| ']' FROM NameTable p WHERE p.OwnerID = n.OwnerID AND p.IsPrimary = 1) FROM NameTable n",
          "SELECT p.PlaceID, rm_link('place', p.MasterID), CASE WHEN p.MasterID = 0 THEN '' ELSE (SELECT Name FROM "
          "PlaceTable WHERE PlaceID = p.MasterID) END FROM PlaceTable p",
          "SELECT p.PersonID, rm_code('sex', p.Sex), CASE p.Sex WHEN 0 THEN 'Male' WHEN 1 THEN 'Female' ELSE "
          "'Unknown' END FROM PersonTable p",
          "SELECT p.PersonID, rm_code('yesno', p.Living), CASE p.Living WHEN 1 THEN 'Yes' ELSE 'No' END FROM "
          "PersonTable p",
          "SELECT p.PlaceID, rm_code('placetype', p.PlaceType), CASE p.PlaceType WHEN 0 THEN 'Place' WHEN 1 THEN "
          "'LDS temple' ELSE 'Place detail' END FROM PlaceTable p",
      };
      for (const char* sql : checks) EXPECT_EQ(disagreements(db, sql), QStringList()) << sql;
      // The family names of the royal tree as people read them.
      if (QByteArray(tree.file) == "rm8-small-royals.rmtree") {
        EXPECT_EQ(db.select(s("SELECT rm_link('family', 1), rm_link('person', 1), rm_owner(0, 2)")).rows.rows.front(),
                  QStringList({s("Windsor & Bowes-Lyon [1]"), s("Windsor, George_VI [1]"),
                               s("Bowes-Lyon, Elizabeth Angela Marguerite [2]")}));
        EXPECT_EQ(db.select(s("SELECT rm_link('event', 1)")).rows.text(0, 0), s("Birth of Windsor, George_VI [1]"));
        // The names without the number they end with, as links are typed by name.
        EXPECT_EQ(db.select(s("SELECT rm_link_name('person', 1), rm_link_name('family', 1), rm_link_name('event', 1), "
                              "rm_link_name('person', 0) IS NULL"))
                      .rows.rows.front(),
                  QStringList({s("Windsor, George_VI"), s("Windsor & Bowes-Lyon"), s("Birth of Windsor, George_VI [1]"),
                               s("1")}));
      }
      // The version record as its text.
      const QString config = db.select(s("SELECT rm_text(DataRec) FROM ConfigTable WHERE RecType = 1")).rows.text(0, 0);
      EXPECT_TRUE(config.startsWith(s("<Root>")) || config.startsWith(s("<?xml"))) << config.left(40).toStdString();
      EXPECT_TRUE(config.contains(s("<DateFormat>0</DateFormat>")));
    }
    // The file must match byte for byte, so neither opening the tree nor loading the module may
    // write to it.
    EXPECT_EQ(checksum(path), before);
  }
}

TEST(ReadableLinks, AMissingRecordNoLinkAndUnknownValuesReadPlainly) {
  TempFolder folder;
  // A fixture holds one person, one fact type and one event. Its citation links are owned by that
  // event (type 2, id 7), by an event id with no row (123), and by an unknown owner type (99).
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.exec(
      s("INSERT INTO PersonTable (PersonID, Sex) VALUES (3, 1);"
        "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 3, 'Kennedy', "
        "'Joseph Patrick', 1);"
        "INSERT INTO FactTypeTable (FactTypeID, Name) VALUES (1, 'Birth');"
        "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date) VALUES (7, 1, 0, 3, "
        "'D.+18880906..+00000000..');"
        "INSERT INTO CitationLinkTable (LinkID, CitationID, OwnerType, OwnerID) VALUES (1, 5, 2, 7), (2, 5, 2, "
        "123), (3, 5, 99, 4)"));
  // Closed first so the fixture's inserts are finished before another connection reads the file.
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  const QueryResult owners =
      db.select(s("SELECT rm_owner(OwnerType, OwnerID), rm_link('citation', CitationID) FROM "
                  "CitationLinkTable ORDER BY LinkID"));
  ASSERT_TRUE(owners.ok) << owners.error.toStdString();
  // The event reads as its fact name, "of", and its owner. The missing event reads "(missing
  // 123)", the unknown owner type reads as both numbers in parentheses, and citation 5, which has
  // no row, reads "(missing 5)".
  EXPECT_EQ(owners.rows.text(0, 0), s("Birth of Kennedy, Joseph Patrick [3]"));
  EXPECT_EQ(owners.rows.text(1, 0), s("(missing 123)"));
  EXPECT_EQ(owners.rows.text(2, 0), s("(99 4)"));
  EXPECT_EQ(owners.rows.text(0, 1), s("(missing 5)"));
  // Values with nothing to name come back plainly. Place 0 is empty, a non-number id is returned
  // as given, an unnamed code shows its number, and a NULL date stays NULL. A date not in stored
  // form shows as typed, the largest 64-bit sort date shows "no date", and a blob shows its byte
  // count.
  const QueryResult plain = db.select(
      s("SELECT rm_link('place', 0), rm_link('person', 'x'), rm_code('sex', 7), rm_code('proof', 2), "
        "rm_date(NULL) IS NULL, rm_date('13 Jan 1921'), rm_sortdate(9223372036854775807), rm_text(x'0001ff')"));
  ASSERT_TRUE(plain.ok) << plain.error.toStdString();
  EXPECT_EQ(plain.rows.rows.front(), QStringList({s(""), s("x"), s("7"), s("Disproven"), s("1"), s("13 Jan 1921"),
                                                  s("no date"), s("(binary, 3 bytes)")}));
  // An unknown link kind is an SQL error, not a text.
  EXPECT_FALSE(db.select(s("SELECT rm_link('planet', 1)")).ok);
}

// A place, fact, role or template shows its name alone while no other record
// of its kind has that name; a shared name (spaces around it aside) and no
// name at all show the record's number too, which reads back exactly.
TEST(ReadableLinks, ANameThatDoesNotTellItsRecordApartShowsItsNumber) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  // 'Church' and 'Church ' count as the same name, so both show their numbers, while 'church'
  // remains a name of its own: case matters here, spaces around the name do not.
  tree.exec(
      s("INSERT INTO PlaceTable (PlaceID, Name) VALUES (1, 'Boston'), (2, 'Church'), (3, 'Church '), (4, ''), "
        "(5, 'church');"
        "INSERT INTO RoleTable (RoleID, RoleName) VALUES (1, 'Witness'), (2, 'Witness'), (3, 'Godparent')"));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  const QueryResult shown = db.select(
      s("SELECT rm_link('place', PlaceID), rm_link_name('place', PlaceID) FROM PlaceTable ORDER BY PlaceID"));
  ASSERT_TRUE(shown.ok) << shown.error.toStdString();
  // The number is appended after the name as stored, so 'Church ' becomes "Church  [3]" with two
  // spaces and the empty name becomes "[4]". rm_link_name gives the bare name in every row.
  EXPECT_EQ(shown.rows.rows, (std::vector<QStringList>{{s("Boston"), s("Boston")},
                                                       {s("Church [2]"), s("Church")},
                                                       {s("Church  [3]"), s("Church ")},
                                                       {s("[4]"), s("")},
                                                       {s("church"), s("church")}}));
  EXPECT_EQ(db.select(s("SELECT rm_link('role', 1), rm_link('role', 2), rm_link('role', 3)")).rows.rows.front(),
            (QStringList{s("Witness [1]"), s("Witness [2]"), s("Godparent")}));

  // Every shown text must resolve back to its own record. With PlaceIDs 1 to 5 in order, row r is
  // id r+1, including "church" and the numbered forms.
  LinkNames names(db);
  for (int row = 0; row < shown.rows.rowCount(); ++row) {
    const LinkMatch match = names.resolve(s("place"), shown.rows.text(row, 0));
    EXPECT_EQ(match.outcome, LinkMatch::Outcome::Found) << match.message.toStdString();
    EXPECT_EQ(match.id, row + 1) << shown.rows.text(row, 0).toStdString();
  }
  // The shared name alone is refused, with the texts that name each exactly.
  const LinkMatch church = names.resolve(s("role"), s("Witness"));
  EXPECT_EQ(church.outcome, LinkMatch::Outcome::Ambiguous);
  EXPECT_TRUE(church.message.contains(s("Witness [1]")) && church.message.contains(s("Witness [2]")))
      << church.message.toStdString();
}

TEST(ReadableLinks, FollowChangesToTheTreeByThisConnectionAndByAnother) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  // One person with a primary name. Its link text is read, changed through this connection, then
  // changed through the fixture's own connection.
  tree.exec(
      s("INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 3, 'Kennedy', 'Rose', 1)"));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  EXPECT_EQ(db.select(s("SELECT rm_link('person', 3)")).rows.text(0, 0), s("Kennedy, Rose [3]"));
  // A change made through this connection is seen at once, so names are not kept from before it.
  ASSERT_TRUE(db.sqlExecute(s("UPDATE NameTable SET Given = 'Rose Elizabeth' WHERE NameID = 1")));
  EXPECT_EQ(db.select(s("SELECT rm_link('person', 3)")).rows.text(0, 0), s("Kennedy, Rose Elizabeth [3]"));
  // The fixture writes, then closes its connection before the next read, which must then see the
  // new surname.
  tree.exec(s("UPDATE NameTable SET Surname = 'Fitzgerald' WHERE NameID = 1"));  // another connection
  tree.close();
  EXPECT_EQ(db.select(s("SELECT rm_link('person', 3)")).rows.text(0, 0), s("Fitzgerald, Rose Elizabeth [3]"));
}

TEST(ReadableDates, FollowTheTreesDateFormatAndShowTimesLocally) {
  TempFolder folder;
  QByteArray config = RootsMagicFixture::versionRecordXml(10000, s("1"));
  // The fixture's version record is edited from setting 1 to setting 3. replace changes nothing if
  // that text is absent, and the test would then see setting 1.
  config.replace("<DateFormat>1</DateFormat>", "<DateFormat>3</DateFormat>");
  RootsMagicFixture tree(folder.file(s("tree.rmtree")), FixtureOptions().withDataRec(config));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  const QueryResult shown =
      db.select(s("SELECT rm_date('DB+19210113..+00000000..'), "
                  "rm_sortdate(6710968743111950336), rm_moddate(45921.6025), "
                  "rm_sortdate_of('DB+19210113..+00000000..')"));
  ASSERT_TRUE(shown.ok) << shown.error.toStdString();
  // Setting 3 is month-day with full names, applied both by rm_date to the text and by rm_sortdate
  // to its number.
  EXPECT_EQ(shown.rows.text(0, 0), s("before January 13, 1921"));
  EXPECT_EQ(shown.rows.text(0, 1), s("before January 13, 1921"));
  const QDateTime moment(QDate(2025, 9, 21), QTime(14, 27, 36), Qt::UTC);
  // The expected moment is turned into local time, so the test holds in any time zone.
  EXPECT_EQ(shown.rows.text(0, 2), moment.toLocalTime().toString(s("yyyy-MM-dd hh:mm:ss")));
  // rm_sortdate_of returns the number the text encodes, read here as its decimal text.
  EXPECT_EQ(shown.rows.text(0, 3), s("6710968743111950336"));
}

// Sort dates of the real trees as the program showed them: the notes of
// rm9-sortdates.rmtree give, for each event, the date and then its sort date
// as the program's screen read. Event 56 has the form of 48 and 59, whose
// notes read "1921–6385 BC" and "13 January 1921–7384 BC"; its own note,
// "13 January 1921 BC–6385 BC", is the one that names BC twice. Version 7
// stored the ranges of 48 and 59 in a form of its own, read as later
// versions read it.
struct ShownSortDate {
  // The tree file, an EventID in that tree, and the text the program gave for that event's sort
  // date.
  const char* file;
  int eventId;
  const char* shown;
};
const ShownSortDate kShownSortDates[] = {
    {"rm9-sortdates.rmtree", 1, "13 January 1921"},
    {"rm9-sortdates.rmtree", 2, "before 13 January 1921"},
    {"rm9-sortdates.rmtree", 8, "after 13 January 1921"},
    {"rm9-sortdates.rmtree", 15, "from 13 January 1921 to 25 January 1922"},
    {"rm9-sortdates.rmtree", 16, "13 January 1921\u201325 January 1922"},
    {"rm9-sortdates.rmtree", 19, "1 January 1584"},
    {"rm9-sortdates.rmtree", 21, "between 12 January 1589 and 1 February 1589"},
    {"rm9-sortdates.rmtree", 25, "31 December 1751"},
    {"rm9-sortdates.rmtree", 26, "13 ??? 1921"},
    {"rm9-sortdates.rmtree", 29, "13 January"},
    {"rm9-sortdates.rmtree", 32, "January\u2013March"},
    {"rm9-sortdates.rmtree", 33, "2 January 1590"},
    {"rm9-sortdates.rmtree", 37, "1921\u201310"},
    {"rm9-sortdates.rmtree", 40, "13 January 1921\u201310"},
    {"rm9-sortdates.rmtree", 46, "300"},
    {"rm9-sortdates.rmtree", 48, "1921\u20136385 BC"},
    {"rm9-sortdates.rmtree", 56, "13 January 1921\u20136385 BC"},
    {"rm9-sortdates.rmtree", 57, "1000 BC"},
    {"rm9-sortdates.rmtree", 58, "13 January 1921\u20131000"},
    {"rm9-sortdates.rmtree", 59, "13 January 1921\u20137384 BC"},
    {"rm9-sortdates.rmtree", 61, "13 January 1921\u20134999"},
    {"rm9-sortdates.rmtree", 63, "13 January 1921"},
    {"rm9-sortdates.rmtree", 98, "2200\u20132500"},
    {"rm7-sortdates.rmgc", 48, "1921\u20136385 BC"},
    {"rm7-sortdates.rmgc", 59, "13 January 1921\u20137384 BC"},
    {"rm8-converted-from-rm7.rmtree", 48, "1921\u20136385 BC"},
};

TEST(ReadableDates, ShowEverySortDateOfTheRealTreesAsTheProgramShowedIt) {
  // For each real tree, no event or name sort date may show as its own decimal text, which is how
  // a number that does not decode is shown. The check compares the constant 'a date' with a CASE
  // that returns the number itself whenever rm_sortdate printed only that number. After that, the
  // listed events must show their listed text.
  for (const RealTree& tree : realTrees()) {
    SCOPED_TRACE(tree.file);
    RootsMagicDatabase db;
    // Opened read-only in place rather than copied, since nothing in this test writes.
    ASSERT_TRUE(db.connect(s(TARNWICK_REAL_TREES_DIR "/") + s(tree.file), RootsMagicDatabase::Access::ReadOnly));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    // None reads as the bare number.
    EXPECT_EQ(disagreements(db,
                            "SELECT EventID, 'a date', CASE WHEN rm_sortdate(SortDate) = CAST(SortDate AS TEXT) "
                            "THEN SortDate ELSE 'a date' END FROM EventTable UNION ALL "
                            "SELECT NameID, 'a date', CASE WHEN rm_sortdate(SortDate) = CAST(SortDate AS TEXT) "
                            "THEN SortDate ELSE 'a date' END FROM NameTable"),
              QStringList());
    for (const ShownSortDate& c : kShownSortDates) {
      if (qstrcmp(c.file, tree.file) != 0) continue;
      // The event id is bound to the parameter ?1.
      EXPECT_EQ(db.select(s("SELECT rm_sortdate(SortDate) FROM EventTable WHERE EventID = ?1"), {c.eventId})
                    .rows.text(0, 0),
                s(c.shown))
          << c.eventId;
    }
  }
}

// A style set on the connection is what every reader of it gets; without
// one, dates follow the tree's setting.
TEST(ReadableDates, FollowTheStyleSetOnTheConnection) {
  // Setting 3 comes from the fixture. The style set later changes order, names and quarters for
  // every rm_date and rm_sortdate call on this connection.
  TempFolder folder;
  QByteArray config = RootsMagicFixture::versionRecordXml(10000, s("1"));
  config.replace("<DateFormat>1</DateFormat>", "<DateFormat>3</DateFormat>");
  RootsMagicFixture tree(folder.file(s("tree.rmtree")), FixtureOptions().withDataRec(config));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  const QString sql = s(
      "SELECT rm_date('DB+19210113..+00000000..') || ' | ' || rm_sortdate(6710968743111950336) || ' | ' || "
      "rm_date('R.+19200100..+00000000..')");
  EXPECT_EQ(db.select(sql).rows.text(0, 0), s("before January 13, 1921 | before January 13, 1921 | Q1 1920"));
  // Day-month order and short names replace setting 3's month-day order and full names, and
  // quarter 1 reads "March Quarter 1920".
  db.setDateStyle(parseDateStyle(u"day-month,short,march-quarter").value());
  EXPECT_EQ(db.select(sql).rows.text(0, 0), s("before 13 Jan 1921 | before 13 Jan 1921 | March Quarter 1920"));
  // A default DateStyle clears the choice, so dates follow the tree's setting again.
  db.setDateStyle(DateStyle());
  EXPECT_EQ(db.select(sql).rows.text(0, 0), s("before January 13, 1921 | before January 13, 1921 | Q1 1920"));
}

TEST(ReadableColumns, ChoosesWhatEachColumnOfAGenerationShows) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  // readableColumnsOf gives, for each column of a table, the expression that shows it and, for
  // Date, the expression that orders it. A column with neither, such as the table's own key or
  // Details, is absent.
  const DatabaseMethods::ReadableColumns events = readableColumnsOf(db, s("EventTable"));
  EXPECT_FALSE(events.contains(s("EventID")));  // its own key
  EXPECT_FALSE(events.contains(s("Details")));
  EXPECT_EQ(events.value(s("Date")).shown, s("rm_date(\"Date\")"));
  // Ordering by the encoded sort date sorts rows by when they happened, not by the stored text.
  EXPECT_EQ(events.value(s("Date")).order, s("rm_sortdate_of(\"Date\")"));
  EXPECT_EQ(events.value(s("SortDate")).shown, s("rm_sortdate(\"SortDate\")"));
  // OwnerID is shown from OwnerType and OwnerID together, since the type decides what kind of
  // record the id names.
  EXPECT_EQ(events.value(s("OwnerID")).shown, s("rm_owner(\"OwnerType\",\"OwnerID\")"));
  EXPECT_EQ(events.value(s("EventType")).shown, s("rm_link('fact',\"EventType\")"));
  EXPECT_EQ(events.value(s("SiteID")).shown, s("rm_link('place',\"SiteID\")"));
  EXPECT_EQ(events.value(s("UTCModDate")).shown, s("rm_moddate(\"UTCModDate\")"));
  EXPECT_EQ(readableColumnsOf(db, s("NameTable")).value(s("OwnerID")).shown, s("rm_link('person',\"OwnerID\")"));
  EXPECT_EQ(readableColumnsOf(db, s("SourceTable")).value(s("Fields")).shown, s("rm_text(\"Fields\")"));
  EXPECT_EQ(readableColumnsOf(db, s("TaskTable")).value(s("Status")).shown, s("rm_code('taskstatus',\"Status\")"));
  // An unknown table gives an empty map, not an error.
  EXPECT_TRUE(readableColumnsOf(db, s("NoSuchTable")).isEmpty());
}
}  // namespace
