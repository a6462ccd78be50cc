// Links typed as the names readable values show: the exact forms with a
// number, names matched at the first level of the tree's RMNOCASE order when
// one record has them, and refusals that list the candidates; then every link
// of the real trees read back from what readable values show for it.

#include "RealTrees.h"
#include "db/LinkNames.h"
#include "db/ReadableColumns.h"
#include "db/RootsMagicDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

std::vector<qint64> idsOf(const std::vector<LinkCandidate>& candidates) {
  std::vector<qint64> ids;
  for (const LinkCandidate& c : candidates) ids.push_back(c.id);
  return ids;
}

class LinkNamesTest : public ::testing::Test {
protected:
  void SetUp() override {
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(
        s("INSERT INTO PersonTable (PersonID, Sex) VALUES (1, 0), (2, 1), (3, 0), (7, 0), (8, 0);"
          "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary, NameType) VALUES "
          "(1, 1, 'Windsor', 'George', 1, 0), (2, 2, 'Bowes-Lyon', 'Elizabeth', 1, 0), (3, 3, 'Müller', 'Hans', 1, 0), "
          "(4, 7, 'Windsor', 'George', 1, 0), (5, 2, 'Windsor', 'Elizabeth', 0, 5);"
          "INSERT INTO FactTypeTable (FactTypeID, Name) VALUES (1, 'Birth'), (2, 'Death'), (29, 'Residence');"
          "INSERT INTO PlaceTable (PlaceID, Name, PlaceType) VALUES (10, 'Sandringham, Norfolk, England', 0), "
          "(11, 'Boston', 0), (12, 'Boston', 0), (13, 'Church [2]', 0), (14, 'St. Mary''s', 0), (15, 'St. Marys', 0);"
          "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, PlaceID, Date, IsPrimary) VALUES "
          "(1, 1, 0, 1, 10, 'D.+18951214..+00000000..', 1), (2, 2, 0, 1, 0, 'D.+19520206..+00000000..', 1), "
          "(3, 1, 0, 7, 11, 'D.+19020000..+00000000..', 1), (4, 29, 0, 3, 10, 'D.+19300000..+00000000..', 0), "
          "(5, 29, 0, 3, 12, 'D.+19400000..+00000000..', 0);"
          "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID) VALUES (1, 1, 2);"));
    tree.close();
    ASSERT_TRUE(db.connect(tree.path()));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  }
  TempFolder folder;
  RootsMagicDatabase db;
};

TEST_F(LinkNamesTest, TakesTheExactFormsAndANameOneRecordHas) {
  struct Case {
    const char* kind;
    const char* typed;
    qint64 id;
  };
  const Case cases[] = {
      {"person", "Windsor, George [7]", 7},  // the number decides between two of a name
      {"person", "[7]", 7},
      {"person", "Bowes-Lyon, Elizabeth", 2},
      {"person", "  bowes-lyon, ELIZABETH ", 2},
      {"person", "Muller, Hans", 3},  // accents do not count at the first level
      {"person", "", 0},
      {"person", "(missing 99)", 99},
      {"name", "Windsor, Elizabeth [2]", 5},
      {"name", "Bowes-Lyon, Elizabeth [2]", 2},
      {"family", "Windsor & Bowes-Lyon [1]", 1},
      {"family", "windsor & bowes-lyon", 1},
      {"place", "Sandringham, Norfolk, England", 10},
      {"place", "Boston [12]", 12},
      {"place", "Church [2]", 13},  // a name that ends like a number is a name first
      {"place", "[11]", 11},
      {"place", "St. Mary's", 14},  // of names equal at the first level, the one shown exactly as typed
      {"place", "St. Marys", 15},
      {"fact", "residence", 29},
      {"event", "Birth of Windsor, George [1]", 1},
      {"event", "[4]", 4},
  };
  LinkNames names(db);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
    const LinkMatch match = names.resolve(s(c.kind), s(c.typed));
    EXPECT_EQ(match.outcome, LinkMatch::Outcome::Found) << match.message.toStdString();
    EXPECT_EQ(match.id, c.id);
    EXPECT_TRUE(match.message.isEmpty());
  }
}

TEST_F(LinkNamesTest, TwoPeopleOfOneNameAreRefusedWithBothShown) {
  LinkNames names(db);
  const LinkMatch match = names.resolve(s("person"), s("windsor, george"));
  EXPECT_EQ(match.outcome, LinkMatch::Outcome::Ambiguous);
  EXPECT_EQ(idsOf(match.candidates), std::vector<qint64>({1, 7}));
  EXPECT_EQ(match.message, s("\"windsor, george\" names 2 records: Windsor, George [1] (born 14 Dec 1895, died 6 Feb "
                             "1952); Windsor, George [7] (born 1902). Type the one meant as listed here."));
  // What the refusal lists names each one exactly.
  for (const LinkCandidate& candidate : match.candidates)
    EXPECT_EQ(names.resolve(s("person"), candidate.exact).id, candidate.id);
}

TEST_F(LinkNamesTest, SharedPlaceAndEventNamesAreRefusedWithWhatTellsThemApart) {
  LinkNames names(db);
  const LinkMatch places = names.resolve(s("place"), s("Boston"));
  EXPECT_EQ(places.outcome, LinkMatch::Outcome::Ambiguous);
  ASSERT_EQ(idsOf(places.candidates), std::vector<qint64>({11, 12}));
  EXPECT_EQ(places.candidates[1].exact, s("Boston [12]"));
  EXPECT_EQ(idsOf(names.resolve(s("place"), s("st. marys")).candidates), std::vector<qint64>({14, 15}));
  const LinkMatch events = names.resolve(s("event"), s("Residence of Müller, Hans [3]"));
  EXPECT_EQ(events.outcome, LinkMatch::Outcome::Ambiguous);
  EXPECT_EQ(events.message,
            s("\"Residence of Müller, Hans [3]\" names 2 records: [4] Residence of Müller, Hans [3] (1930, "
              "Sandringham, Norfolk, England); [5] Residence of Müller, Hans [3] (1940, Boston [12]). Type the one "
              "meant "
              "as listed here."));
}

TEST_F(LinkNamesTest, AnUnknownNameOrNumberIsRefusedWithNamesThatBeginAlike) {
  LinkNames names(db);
  struct Case {
    const char* kind;
    const char* typed;
    LinkMatch::Outcome outcome;
    const char* message;
    std::vector<qint64> candidates;
  };
  const Case cases[] = {
      {"person", "Smith, John", LinkMatch::Outcome::Unknown, "No person is named \"Smith, John\".", {}},
      {"person",
       "Windsor, Georgina",
       LinkMatch::Outcome::Unknown,
       "No person is named \"Windsor, Georgina\". Names that begin alike: Windsor, George [1] (born 14 Dec 1895, "
       "died 6 Feb 1952); Windsor, George [7] (born 1902).",
       {1, 7}},
      {"person", "[99]", LinkMatch::Outcome::Unknown, "There is no person [99].", {}},
      {"place", "[99]", LinkMatch::Outcome::Unknown, "No place is named \"[99]\".", {}},
      {"planet", "Mars", LinkMatch::Outcome::Failed, "Links to \"planet\" records cannot be read from names.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const LinkMatch match = names.resolve(s(c.kind), s(c.typed));
    EXPECT_EQ(match.outcome, c.outcome);
    EXPECT_EQ(match.message, s(c.message));
    EXPECT_EQ(idsOf(match.candidates), c.candidates);
  }
}

TEST_F(LinkNamesTest, OwnersFollowTheirTypeAndATypeWithoutAKindTakesItsNumber) {
  LinkNames names(db);
  EXPECT_EQ(names.resolveOwner(0, s("Bowes-Lyon, Elizabeth [2]")).id, 2);
  EXPECT_EQ(names.resolveOwner(1, s("Windsor & Bowes-Lyon [1]")).id, 1);
  EXPECT_EQ(names.resolveOwner(2, s("Birth of Windsor, George [1]")).id, 1);
  EXPECT_EQ(names.resolveOwner(99, s("(99 4)")).id, 4);
  EXPECT_EQ(names.resolveOwner(99, s("[4]")).id, 4);
  EXPECT_EQ(names.resolveOwner(99, s("Mars")).outcome, LinkMatch::Outcome::Failed);
}

TEST_F(LinkNamesTest, CompletesAPrefixAtTheFirstLevelAndFollowsChangesToTheTree) {
  LinkNames names(db);
  EXPECT_EQ(idsOf(names.complete(s("person"), s("WIND"), 10)), std::vector<qint64>({1, 7}));
  EXPECT_EQ(idsOf(names.complete(s("person"), s("wind"), 1)), std::vector<qint64>({1}));
  EXPECT_EQ(idsOf(names.complete(s("person"), s("mul"), 10)), std::vector<qint64>({3}));
  const std::vector<LinkCandidate> places = names.complete(s("place"), s("bos"), 10);
  ASSERT_EQ(places.size(), 2U);
  // Two places of one name show their numbers.
  EXPECT_EQ(places[0].shown, s("Boston [11]"));
  EXPECT_EQ(places[0].exact, s("Boston [11]"));
  ASSERT_TRUE(db.sqlExecute(s("UPDATE NameTable SET Given = 'Georgina' WHERE NameID = 4")));
  EXPECT_EQ(names.resolve(s("person"), s("Windsor, George")).id, 1);
  EXPECT_EQ(names.resolve(s("person"), s("Windsor, Georgina")).id, 7);
}

TEST_F(LinkNamesTest, AModuleWithoutTheFirstLevelStillIgnoresCaseAndAccents) {
  RootsMagicDatabase plain;  // another RMNOCASE, or none: no rmnocase_primary
  ASSERT_TRUE(plain.connect(db.databaseFile()));
  LinkNames names(plain);
  EXPECT_EQ(names.resolve(s("person"), s("MULLER, hans")).id, 3);
  EXPECT_EQ(names.resolve(s("person"), s("Windsor, George")).outcome, LinkMatch::Outcome::Ambiguous);
  EXPECT_EQ(idsOf(names.complete(s("place"), s("bos"), 10)), std::vector<qint64>({11, 12}));
}

// Every link of every real tree, typed as readable values show it, reads back
// to the record it names; a name several records share is refused with the
// record among those listed, each of which shows the same.
TEST(LinkNamesOfTheRealTrees, EveryLinkShownReadsBackToItsRecord) {
  int checked = 0;
  for (const RealTree& tree : realTrees()) {
    SCOPED_TRACE(tree.file);
    TempFolder folder;
    const QString path = copyRealTree(folder, tree);
    RootsMagicDatabase db;
    ASSERT_TRUE(db.connect(path));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    LinkNames names(db);
    const QueryResult tables = db.tableList();
    ASSERT_TRUE(tables.ok);
    for (const QStringList& tableRow : tables.rows.rows) {
      const QString& table = tableRow[0];
      const QueryResult info =
          db.select(s("SELECT name, type, pk FROM pragma_table_xinfo(?1) WHERE hidden <> 1"), {table});
      std::vector<TableColumn> columns;
      for (const QStringList& row : info.rows.rows) columns.push_back({row[0], row[1], row[2].toInt() > 0});
      const DatabaseMethods::ReadableColumns readable = readableColumns(table, columns);
      for (const TableColumn& column : columns) {
        const QString kind = linkKindOf(table, column.name, columns);
        if (kind.isEmpty() || column.primaryKey) continue;
        const bool owner = kind == QLatin1String(kOwnerLink);
        const QueryResult links =
            db.select(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                          .arg(DatabaseMethods::quoteIdentifier(column.name), readable.value(column.name).shown,
                               owner ? s("\"OwnerType\"") : s("0"), DatabaseMethods::quoteIdentifier(table)));
        ASSERT_TRUE(links.ok) << links.error.toStdString();
        for (const QStringList& link : links.rows.rows) {
          const qint64 stored = link[0].toLongLong();
          const LinkMatch match =
              owner ? names.resolveOwner(link[2].toLongLong(), link[1]) : names.resolve(kind, link[1]);
          const std::string where = (table + QLatin1Char('.') + column.name + s(": ") + link[1]).toStdString();
          if (match.outcome == LinkMatch::Outcome::Ambiguous) {
            const std::vector<qint64> ids = idsOf(match.candidates);
            EXPECT_NE(std::find(ids.begin(), ids.end(), stored), ids.end()) << where;
            for (const LinkCandidate& candidate : match.candidates) EXPECT_EQ(candidate.shown, link[1]) << where;
          } else {
            EXPECT_EQ(match.outcome, LinkMatch::Outcome::Found) << where << " " << match.message.toStdString();
            EXPECT_EQ(match.id, stored) << where;
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_GE(checked, 500);
}
}  // namespace
