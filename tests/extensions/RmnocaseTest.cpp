// The RMNOCASE module: its order, and indexes built through it that SQLite
// itself then finds consistent.

#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"

#include <gtest/gtest.h>

namespace {
struct Ordered {
  const char* lower;
  const char* higher;
};

class RmnocaseOrder : public ::testing::TestWithParam<Ordered> {};

int compareThroughModule(RootsMagicDatabase& db, const QString& a, const QString& b) {
  Statement st = db.prepare(QStringLiteral("SELECT (?1 = ?2 COLLATE RMNOCASE), (?1 < ?2 COLLATE RMNOCASE)"), {a, b});
  EXPECT_TRUE(st.next()) << st.errorMessage().toStdString();
  if (st.int64(0)) return 0;
  return st.int64(1) ? -1 : 1;
}

RootsMagicDatabase& sharedConnection() {
  static TempFolder folder;
  static RootsMagicFixture tree(folder.file("order.rmtree"));
  static RootsMagicDatabase db;
  if (!db.isConnected()) {
    EXPECT_TRUE(db.connect(tree.path()));
    EXPECT_TRUE(db.loadModule(rmnocaseModulePath())) << db.errorMessage().toStdString();
  }
  return db;
}
}  // namespace

TEST_P(RmnocaseOrder, SortsFirstBeforeSecond) {
  RootsMagicDatabase& db = sharedConnection();
  const QString lower = QString::fromUtf8(GetParam().lower);
  const QString higher = QString::fromUtf8(GetParam().higher);
  EXPECT_EQ(compareThroughModule(db, lower, higher), -1);
  EXPECT_EQ(compareThroughModule(db, higher, lower), 1);
}

INSTANTIATE_TEST_SUITE_P(
    RealIndexesAndRules, RmnocaseOrder,
    ::testing::Values(Ordered{"Land-Grant Registers", "Land Grants"},  // seen in real indexes
                      Ordered{"state-level", "state, amended"},        // seen in real indexes
                      Ordered{"O'Brien", "O Brien"},                   // apostrophe before space
                      Ordered{"a b", "a,b"},                           // space before other punctuation
                      Ordered{"a.", "a1"},                             // punctuation before digits
                      Ordered{"a9", "aa"},                             // digits before letters
                      Ordered{"Smith", "Smithson"},                    // a prefix first
                      Ordered{"apple", "Banana"},                      // case ignored for order
                      Ordered{"Muller", "M\xC3\xBCller"},              // the accent only breaks the tie
                      Ordered{"M\xC3\xBCller", "Mullers"},             // ...and never outranks a letter
                      Ordered{"Ecole", "\xC3\x89" "cole"},
                      Ordered{"\xC3\x89" "cole", "Ecoles"}));

TEST(RmnocaseEquality, IgnoresCaseAndWidth) {
  RootsMagicDatabase& db = sharedConnection();
  EXPECT_EQ(compareThroughModule(db, QStringLiteral("SMITH"), QStringLiteral("smith")), 0);
  // Full-width letters are the same letters.
  EXPECT_EQ(compareThroughModule(db, QString::fromUtf8("\xEF\xBC\xB3mith"), QStringLiteral("smith")), 0);
  EXPECT_EQ(compareThroughModule(db, QString::fromUtf8("Stra\xC3\x9F" "e"), QStringLiteral("strasse")), 1);
}

TEST(RmnocaseIndexes, PassIntegrityCheckAfterInsertsThroughTheModule) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file("names.rmtree"));
  const char* names[] = {"Land-Grant Registers", "Land Grants", "state, amended", "state-level", "O'Brien",
                         "o brien", "\xC3\x89" "cole", "Ecole", "ecole", "Zeta", "\xEF\xBC\xA1lpha", "42nd Regiment",
                         "M\xC3\xBCller", "MULLER", "", "-", "Smith & Sons", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"};
  int id = 1;
  for (const char* name : names) {
    const QString text = QString::fromUtf8(name).replace(QLatin1Char('\''), QStringLiteral("''"));
    tree.exec(QStringLiteral("INSERT INTO SourceTable (SourceID, Name) VALUES (%1, '%2');"
                             "INSERT INTO SourceTemplateTable (TemplateID, Name) VALUES (%1, '%2');"
                             "INSERT INTO NameTable (NameID, OwnerID, Surname, Given) VALUES (%1, %1, '%2', '%2');"
                             "INSERT INTO PlaceTable (PlaceID, Name) VALUES (%1, '%2');")
                  .arg(id++)
                  .arg(text));
  }
  tree.exec(QStringLiteral("UPDATE NameTable SET Surname = Surname || 'x' WHERE NameID % 3 = 0"));
  tree.exec(QStringLiteral("DELETE FROM SourceTable WHERE SourceID % 4 = 0"));
  EXPECT_EQ(tree.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}
