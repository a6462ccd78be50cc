// The connection on real files: what opens, what the module changes, what
// the version record says.

#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "db/VersionRecord.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(Connect, RefusesATextFileAndAMissingFile) {
  TempFolder folder;
  const QString text = folder.write(s("notes.rmtree"), QByteArray("This is not a database\n").repeated(200));
  RootsMagicDatabase db;
  EXPECT_FALSE(db.connect(text));
  EXPECT_FALSE(db.isConnected());
  EXPECT_FALSE(db.errorMessage().isEmpty());
  EXPECT_FALSE(db.connect(folder.file(s("absent.rmtree"))));
  EXPECT_FALSE(QFile::exists(folder.file(s("absent.rmtree"))));  // never created
}

TEST(Connect, ADamagedFileFailsWithTheDatabasesMessageNeverACrash) {
  TempFolder folder;
  QString path = folder.file(s("cut.rmtree"));
  {
    RootsMagicFixture tree(path);
    for (int i = 1; i <= 400; ++i)
      tree.exec(s("INSERT INTO EventTable (EventID, Details) VALUES (%1, printf('%.300c', 'x'))").arg(i));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(file.size() / 3);  // header intact, pages cut off
  file.close();
  RootsMagicDatabase db;
  if (db.connect(path)) {
    QueryResult rows = db.select(s("SELECT COUNT(*), MAX(length(Details)) FROM EventTable"));
    QueryResult check = db.select(s("PRAGMA integrity_check"));
    EXPECT_TRUE(!rows.ok || !check.ok || check.rows.text(0, 0) != s("ok"));
    if (!rows.ok) {
      EXPECT_FALSE(rows.error.isEmpty());
    }
  } else {
    EXPECT_FALSE(db.errorMessage().isEmpty());
  }
}

TEST(Module, ACountOverAnRmnocaseIndexNeedsTheModule) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census'), (2, 'Parish register')"));
  tree.close();

  RootsMagicDatabase without;
  ASSERT_TRUE(without.connect(tree.path()));
  QueryResult failed = without.select(s("SELECT COUNT(*) FROM SourceTable"));
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, s("no such collation sequence: RMNOCASE"));

  RootsMagicDatabase with;
  ASSERT_TRUE(with.connect(tree.path()));
  ASSERT_TRUE(with.loadModule(rmnocaseModulePath())) << with.errorMessage().toStdString();
  QueryResult counted = with.select(s("SELECT COUNT(*) FROM SourceTable"));
  ASSERT_TRUE(counted.ok) << counted.error.toStdString();
  EXPECT_EQ(counted.rows.text(0, 0), s("2"));
}

TEST(Module, LoadsFromAPathWithAQuoteAndThenLoadingIsOffAgain) {
  TempFolder folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(s("o'brien")));
  const QString module = folder.file(s("o'brien/rmnocase.so"));
  ASSERT_TRUE(QFile::copy(rmnocaseModulePath(), module));
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census')"));
  tree.close();

  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  EXPECT_TRUE(db.loadModule(module)) << db.errorMessage().toStdString();
  EXPECT_TRUE(db.select(s("SELECT COUNT(*) FROM SourceTable")).ok);
  // After the open, SQL can no longer load a library.
  QueryResult again = db.select(s("SELECT load_extension(?1, 'sqlite3_extension_init')"), {module});
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error, s("not authorized"));
}

TEST(Module, AMissingOrWrongModuleFailsQuietlyAndTheConnectionStaysUsable) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.close();
  const QString notALibrary = folder.write(s("fake.so"), "not a library");
  for (const QString& path : {folder.file(s("missing.so")), notALibrary, QString()}) {
    RootsMagicDatabase db;
    ASSERT_TRUE(db.connect(tree.path()));
    EXPECT_FALSE(db.loadModule(path));
    EXPECT_TRUE(db.error());
    EXPECT_TRUE(db.select(s("SELECT COUNT(*) FROM PersonTable")).ok);
  }
}

TEST(Schema, TablesInSchemaOrderWithoutInternalsOrViews) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmgc")), FixtureOptions().withGeneration(7));
  tree.exec(s("CREATE VIEW PeopleView AS SELECT * FROM PersonTable; ANALYZE;"
              "CREATE TABLE Zed (ID INTEGER PRIMARY KEY AUTOINCREMENT, Label VARCHAR(12) NOT NULL)"));
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  QueryResult tables = db.tableList();
  ASSERT_TRUE(tables.ok);
  QStringList names;
  for (int i = 0; i < tables.rows.rowCount(); ++i) names << tables.rows.text(i, s("TableName"));
  EXPECT_EQ(names.first(), s("AddressLinkTable"));
  EXPECT_EQ(names.last(), s("Zed"));
  EXPECT_FALSE(names.contains(s("PeopleView")));
  EXPECT_FALSE(names.contains(s("sqlite_stat1")));
  EXPECT_FALSE(names.contains(s("sqlite_sequence")));

  QueryResult columns = db.fieldSchema(s("Zed"));
  ASSERT_TRUE(columns.ok);
  EXPECT_EQ(columns.rows.columns, QStringList({s("ColumnName"), s("FieldType"), s("IsPrimary"), s("NotNull"), s("Length")}));
  EXPECT_EQ(columns.rows.rows[0], QStringList({s("ID"), s("19"), s("True"), s("False"), s("")}));
  EXPECT_EQ(columns.rows.rows[1], QStringList({s("Label"), s("5"), s("False"), s("True"), s("12")}));
  EXPECT_FALSE(db.fieldSchema(s("NoSuchTable")).ok);
}

TEST(Records, InsertUpdateDeleteBindValuesOnRowid) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  ASSERT_TRUE(db.insertRecord(s("NameTable"), {{s("OwnerID"), 7}, {s("Surname"), s("O'Hara'); DROP TABLE x;--")}}));
  const qint64 id = db.lastRowID();
  EXPECT_EQ(tree.scalar(s("SELECT Surname FROM NameTable WHERE NameID = %1").arg(id)), s("O'Hara'); DROP TABLE x;--"));
  ASSERT_TRUE(db.updateRecord(s("NameTable"), id, {{s("Given"), s("Scarlett")}}));
  EXPECT_EQ(tree.scalar(s("SELECT Given FROM NameTable WHERE NameID = %1").arg(id)), s("Scarlett"));
  EXPECT_FALSE(db.updateRecord(s("NameTable"), id + 100, {{s("Given"), s("x")}}));
  ASSERT_TRUE(db.deleteRecord(s("NameTable"), id));
  EXPECT_EQ(tree.scalar(s("SELECT COUNT(*) FROM NameTable")), s("0"));
  EXPECT_FALSE(db.insertRecord(s("NameTable"), {{s("NoSuchColumn"), 1}}));
  EXPECT_TRUE(db.errorMessage().contains(s("NoSuchColumn")));
}

TEST(Records, TransactionGuardRollsBackUnlessCommitted) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  {
    TransactionGuard guard(db);
    ASSERT_TRUE(guard.begun());
    ASSERT_TRUE(db.insertRecord(s("PersonTable"), {{s("Sex"), 1}}));
  }
  EXPECT_EQ(tree.scalar(s("SELECT COUNT(*) FROM PersonTable")), s("0"));
  {
    TransactionGuard guard(db);
    ASSERT_TRUE(db.insertRecord(s("PersonTable"), {{s("Sex"), 1}}));
    EXPECT_TRUE(guard.commit());
  }
  EXPECT_EQ(tree.scalar(s("SELECT COUNT(*) FROM PersonTable")), s("1"));
}

TEST(Statements, OnlyOneStatementPerPrepare) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  EXPECT_FALSE(db.sqlExecute(s("SELECT 1; DELETE FROM PersonTable")));
  EXPECT_TRUE(db.sqlExecute(s("SELECT 1;  ")));
}

TEST(Values, IntegersNullsAndRealsAsText) {
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  QueryResult r = db.select(s("SELECT 42 AS i, NULL AS n, 2.5 AS r, 'x' AS t"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.rows.rows[0], QStringList({s("42"), s(""), s("2.5"), s("x")}));
  EXPECT_EQ(r.rows.int64(0, s("I")), 42);
}

struct VersionCase {
  const char* dataRec;
  std::optional<qint64> version;
  std::optional<const char*> stVersion;
};

TEST(VersionRecordParser, ReadsTheFirstVersionAndStVersionOrNothing) {
  const VersionCase cases[] = {
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Version>6000</Version><STVersion>700</STVersion></Root>",
       6000, "700"},
      {"<Root><A><Version> 7000 </Version></A><Version>9</Version></Root>", 7000, std::nullopt},
      {"<Root><Version>abc</Version><STVersion/></Root>", std::nullopt, ""},
      {"<Root><Version></Version></Root>", std::nullopt, std::nullopt},
      {"<Root><Version>6000</Version>", std::nullopt, std::nullopt},  // cut off: not XML
      {"not xml at all", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const VersionCase& c : cases) {
    const VersionRecord record = parseVersionRecord(QByteArray(c.dataRec));
    EXPECT_EQ(record.version, c.version) << c.dataRec;
    EXPECT_EQ(record.stVersion.has_value(), c.stVersion.has_value()) << c.dataRec;
    if (record.stVersion && c.stVersion) {
      EXPECT_EQ(*record.stVersion, s(*c.stVersion)) << c.dataRec;
    }
  }
}

TEST(VersionRecordParser, SixThousandMeansEightThousandInRmtreeAndRm8Only) {
  EXPECT_EQ(correctedVersion(6000, s("rmtree")), 8000);
  EXPECT_EQ(correctedVersion(6000, s("RM8")), 8000);
  EXPECT_EQ(correctedVersion(6000, s("rmgc")), 6000);
  EXPECT_EQ(correctedVersion(7000, s("rmtree")), 7000);
}
