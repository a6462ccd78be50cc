// The batch import of one "Tab Ascii 172" file: fields go to the table's
// columns in order, and a file or table it cannot use stops it with nothing
// inserted.

#include "QtPrinters.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
const QByteArray kNot("\xC2\xAC");

class BatchImport : public ::testing::Test {
protected:
  void SetUp() override {
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(s("CREATE TABLE Pair (id INTEGER PRIMARY KEY, a TEXT, b TEXT DEFAULT 'dflt');"
                "INSERT INTO Pair VALUES (50, 'old', 'old')"));
    tree.close();
    ASSERT_TRUE(db.connect(tree.path()));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  }

  QStringList pairs() {
    QueryResult rows = db.select(s("SELECT id || '|' || coalesce(a, 'null') || '|' || coalesce(b, 'null') FROM Pair "
                                   "ORDER BY id"));
    QStringList out;
    for (const QStringList& row : rows.rows.rows) out << row[0];
    return out;
  }

  TempFolder folder;
  RootsMagicDatabase db;
};
}  // namespace

TEST_F(BatchImport, FieldsGoToTheColumnsInTableOrder) {
  const QString path = folder.write(s("pairs"), "1\tx\ty" + kNot + "2\tz" + kNot + "3\tp\tq\tdropped" + kNot);
  const ImportOutcome done = importBatchFile(db, s("Pair"), path);
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 3);
  EXPECT_EQ(pairs(), (QStringList{s("1|x|y"), s("2|z|"), s("3|p|q"), s("50|old|old")}));
}

TEST_F(BatchImport, AFileWithFewerFieldsLeavesTheLastColumnsToTheirDefaults) {
  const QString path = folder.write(s("short"), "1\tx" + kNot + "2\ty" + kNot);
  EXPECT_EQ(importBatchFile(db, s("Pair"), path).recordsInserted, 2);
  EXPECT_EQ(pairs(), (QStringList{s("1|x|dflt"), s("2|y|dflt"), s("50|old|old")}));
}

TEST_F(BatchImport, MoreFieldsThanColumnsAreDropped) {
  const QString path = folder.write(s("wide"), "1\ta\tb\tc\td\te" + kNot);
  const ImportOutcome done = importBatchFile(db, s("Pair"), path);
  EXPECT_EQ(done.recordsInserted, 1);
  EXPECT_EQ(done.recordsRefused, 0);
  EXPECT_EQ(pairs(), (QStringList{s("1|a|b"), s("50|old|old")}));
}

TEST_F(BatchImport, ARefusedRecordIsSkippedAndTheOthersStay) {
  const QString path = folder.write(s("dup"), "1\ta" + kNot + "50\tb" + kNot + "2\tc" + kNot);
  const ImportOutcome done = importBatchFile(db, s("Pair"), path);
  EXPECT_EQ(done.recordsInserted, 2);
  EXPECT_EQ(done.recordsRefused, 1);
  EXPECT_EQ(done.firstRefusal, s("UNIQUE constraint failed: Pair.id"));
  EXPECT_EQ(pairs(), (QStringList{s("1|a|dflt"), s("2|c|dflt"), s("50|old|old")}));
}

TEST_F(BatchImport, FilesAndTablesItCannotUseStopWithNothingInserted) {
  const QString good = folder.write(s("good"), "1\ta" + kNot);
  ImportOutcome done = importBatchFile(db, s("NoSuchTable"), good);
  EXPECT_EQ(done.stop, ImportOutcome::Stop::NoColumns);
  EXPECT_EQ(done.fatalError, s("pbImport@Action: Cannot figure out field names"));

  done = importBatchFile(db, s("Pair"), folder.write(s("Empty Names"), ""));
  EXPECT_EQ(done.stop, ImportOutcome::Stop::EmptyFile);
  EXPECT_EQ(done.fatalError, s("There are no records in Empty Names. It is an empty file."));

  done = importBatchFile(db, s("Pair"), folder.file(s("absent")));
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileMissing);

  const QString big = folder.write(s("big"), QByteArray("9\tz") + kNot);
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(10'000'001));
  file.close();
  done = importBatchFile(db, s("Pair"), big);
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileTooLarge);
  EXPECT_EQ(pairs(), QStringList{s("50|old|old")});
}

TEST_F(BatchImport, OnlyTheNotSignEndsARecord) {
  const QString path = folder.write(s("tilde"), "1\ta~2\tb~");
  const ImportOutcome done = importBatchFile(db, s("Pair"), path);
  EXPECT_EQ(done.recordsRead, 1);
  EXPECT_EQ(pairs(), (QStringList{s("1|a~2|b~"), s("50|old|old")}));
}
