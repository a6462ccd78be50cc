// The batch run without its window: which folder items it lists and finds,
// and how a cancel, a locked database and refused records end or mark it.

#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/BatchRun.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
const QByteArray kNot("\xC2\xAC");

struct BatchRun : ::testing::Test {
  void SetUp() override {
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(
        s("CREATE TABLE Alpha (id INTEGER PRIMARY KEY, a TEXT UNIQUE);"
          "CREATE TABLE Beta (id INTEGER PRIMARY KEY, a TEXT UNIQUE);"
          "INSERT INTO Alpha VALUES (1, 'old'); INSERT INTO Beta VALUES (1, 'old');"));
    tree.close();
    ASSERT_TRUE(db.connect(tree.path()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(s("files")));
    files = folder.file(s("files"));
  }
  QString write(const char* name, const QByteArray& bytes) { return folder.write(s("files/") + s(name), bytes); }
  QString ids(const char* table) {
    const QueryResult r =
        db.select(s("SELECT group_concat(id, ',') FROM (SELECT id FROM %1 ORDER BY id)").arg(s(table)));
    return r.rows.text(0, 0);
  }

  TempFolder folder;
  QString files;
  RootsMagicDatabase db;
};
}  // namespace

TEST_F(BatchRun, TheFolderListsEveryItemByNameAndFindsOnlyItsOwnFiles) {
  write("b.txt", "");
  write("A file.txt", "");
  write(".hidden", "");
  ASSERT_TRUE(QDir(files).mkdir(s("sub")));
  write("sub/inner", "");
  folder.write(s("outside"), "");
  EXPECT_EQ(batchFolderItems(files), (QStringList{s(".hidden"), s("A file.txt"), s("b.txt"), s("sub")}));

  EXPECT_EQ(batchFilePath(files, s("A file.txt")), files + s("/A file.txt"));
  for (const char* name : {"", ".", "..", "sub", "sub/inner", "../outside", "..\\outside", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(batchFilePath(files, s(name)), QString());
  }
  EXPECT_EQ(batchFilePath(files, folder.file(s("outside"))), QString());  // an absolute path dropped from elsewhere
}

TEST_F(BatchRun, ACancelUndoesTheFileItStoppedInAndKeepsTheOnesBefore) {
  const QString first = write("first", "2\tnew" + kNot);
  write("second", "3\tnew" + kNot);
  const qint64 firstSize = QFileInfo(first).size();
  const BatchRunResult done = runBatchImport(db, files, {{s("Alpha"), s("first")}, {s("Beta"), s("second")}},
                                             [&](qint64 bytes, qint64) { return bytes <= firstSize; });
  EXPECT_EQ(done.ending, BatchRunResult::Ending::Stopped);
  EXPECT_EQ(done.messages, QStringList{s("The batch import was cancelled at second: nothing of that file was "
                                         "imported. The files before it stay imported.")});
  EXPECT_EQ(ids("Alpha"), s("1,2"));
  EXPECT_EQ(ids("Beta"), s("1"));
  EXPECT_FALSE(db.inTransaction());
}

TEST_F(BatchRun, ALockedDatabaseEndsTheBatchWithItsMessage) {
  write("first", "2\tnew" + kNot);
  write("second", "3\tnew" + kNot);
  RootsMagicDatabase other;
  ASSERT_TRUE(other.connect(db.databaseFile()));
  ASSERT_TRUE(other.sqlExecute(s("BEGIN IMMEDIATE")));
  db.setBusyTimeout(50);
  const BatchRunResult done = runBatchImport(db, files, {{s("Alpha"), s("first")}, {s("Beta"), s("second")}});
  EXPECT_EQ(done.ending, BatchRunResult::Ending::Stopped);
  // The batch is one transaction: it cannot start at all.
  EXPECT_EQ(done.messages, QStringList{s("The batch import could not start: database is locked")});
  other.rollback();
  EXPECT_EQ(ids("Alpha"), s("1"));
}

TEST_F(BatchRun, RefusedRecordsAreCountedPerFileInOneMessage) {
  write("alpha.txt", "1\told" + kNot + "2\tnew" + kNot);
  write("fine.txt", "5\tfive" + kNot);
  write("beta.txt", "1\told" + kNot + "3\tthree" + kNot + "4\tthree" + kNot);
  const BatchRunResult done = runBatchImport(
      db, files, {{s("Alpha"), s("alpha.txt")}, {s("Alpha"), s("fine.txt")}, {s("Beta"), s("beta.txt")}});
  EXPECT_EQ(done.ending, BatchRunResult::Ending::Completed);
  EXPECT_EQ(done.recordsInserted, 3);
  EXPECT_EQ(done.messages,
            QStringList{s("alpha.txt: 1 of 2 records was refused by the database. The first refusal: UNIQUE "
                          "constraint failed: Alpha.a\n"
                          "beta.txt: 2 of 3 records were refused by the database. The first refusal: UNIQUE "
                          "constraint failed: Beta.a")});
  EXPECT_EQ(ids("Alpha"), s("1,2,3"));
  EXPECT_EQ(ids("Beta"), s("1,2"));
}
