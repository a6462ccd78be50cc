// The batch import of one "Tab Ascii 172" file: fields go to the table's
// columns by the file's layout (one field per column, or PriKey first), the
// key column takes new values, and a file or table it cannot use stops it
// with nothing inserted.

#include "QtPrinters.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "format/SortDate.h"
#include "textfiles/BatchRun.h"
#include "textfiles/DelimitedImport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
const QByteArray kNot("\xC2\xAC");

class BatchImport : public ::testing::Test {
protected:
  void SetUp() override {
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(
        s("CREATE TABLE Pair (id INTEGER PRIMARY KEY, a TEXT UNIQUE, b TEXT DEFAULT 'dflt');"
          "INSERT INTO Pair VALUES (50, 'old', 'old');"
          "INSERT INTO EventTable (EventID, EventType, Details) VALUES (100, 9, 'there before')"));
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

TEST_F(BatchImport, BothLayoutsOfTheTablesColumnsGoIntoTheRightColumns) {
  // One field per column; the key column takes new values.
  const QString columns = folder.write(s("columns"), "1\tx\ty" + kNot + "50\tz\t" + kNot);
  ImportOutcome done = importBatchFile(db, s("Pair"), columns);
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 2);
  // PriKey first, as the Export tab writes by default: the first field goes nowhere.
  const QString priKey = folder.write(s("prikey"), "7\t50\tp\tq" + kNot);
  done = importBatchFile(db, s("Pair"), priKey);
  EXPECT_EQ(done.recordsInserted, 1);
  EXPECT_EQ(done.recordsRefused, 0);
  EXPECT_EQ(pairs(), (QStringList{s("50|old|old"), s("51|x|y"), s("52|z|"), s("53|p|q")}));
}

// An EventTable record as the Export tab writes it by default: every field
// in its own column, none shifted by the PriKey field, and the key new.
TEST_F(BatchImport, AnEventExportedWithTheDefaultsKeepsEveryFieldInItsColumn) {
  const QString date = s("D.+19500704..+00000000..");
  const QString sortDate = QString::number(sortDateOf(date));
  const QString record =
      s("100\t100\t1\t0\t1\t0\t218\t0\t") + date + s("\t") + sortDate + s("\t1\t0\t0\t0\t\tBorn at home\t\t45123.5");
  const ImportOutcome done = importBatchFile(db, s("EventTable"), folder.write(s("events"), record.toUtf8() + kNot));
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 1);
  EXPECT_EQ(done.recordsRefused, 0);
  const QueryResult row = db.select(
      s("SELECT EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID, Date, SortDate, IsPrimary, "
        "IsPrivate, Proof, Status, quote(Sentence), Details, quote(Note) FROM EventTable WHERE EventID <> 100"));
  ASSERT_EQ(row.rows.rowCount(), 1);
  EXPECT_EQ(row.rows.rows[0], (QStringList{s("101"), s("1"), s("0"), s("1"), s("0"), s("218"), s("0"), date, sortDate,
                                           s("1"), s("0"), s("0"), s("0"), s("''"), s("Born at home"), s("''")}));
}

// The first record fits neither layout, or a later record leaves the
// layout of the first: the file is refused whole, saying which record.
TEST_F(BatchImport, ARecordWhoseFieldCountFitsNoLayoutRefusesTheFile) {
  struct Case {
    QByteArray file;
    const char* message;
  };
  const Case cases[] = {
      {"1\tx" + kNot,
       "Record 1 has 2 fields, but a file for Pair has 3, one for each column, or 4 with PriKey first, as the Export "
       "tab writes it. Nothing was imported."},
      {"1\ta\tb\tc\td" + kNot,
       "Record 1 has 5 fields, but a file for Pair has 3, one for each column, or 4 with PriKey first, as the Export "
       "tab writes it. Nothing was imported."},
      {"1\tx\ty" + kNot + "2\tz\tw" + kNot + "3\tv" + kNot,
       "Record 3 has 2 fields where record 1 has 3: its fields would go into the wrong columns. Nothing was imported."},
      {"9\t1\tx\ty" + kNot + "9\t2\tz\tw\tv" + kNot,
       "Record 2 has 5 fields where record 1 has 4: its fields would go into the wrong columns. Nothing was imported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ImportOutcome done = importBatchFile(db, s("Pair"), folder.write(s("odd"), c.file));
    EXPECT_EQ(done.stop, ImportOutcome::Stop::FileRefused);
    EXPECT_EQ(done.fatalError, s(c.message));
    EXPECT_EQ(pairs(), QStringList{s("50|old|old")});
  }
}

TEST_F(BatchImport, ARefusedRecordIsSkippedAndTheOthersStay) {
  const QString path = folder.write(s("dup"), "1\ta\tx" + kNot + "2\told\tx" + kNot + "3\tc\tx" + kNot);
  const ImportOutcome done = importBatchFile(db, s("Pair"), path);
  EXPECT_EQ(done.recordsInserted, 2);
  EXPECT_EQ(done.recordsRefused, 1);
  EXPECT_EQ(done.firstRefusal, s("UNIQUE constraint failed: Pair.a"));
  EXPECT_EQ(pairs(), (QStringList{s("50|old|old"), s("51|a|x"), s("52|c|x")}));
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
  EXPECT_EQ(pairs(), (QStringList{s("50|old|old"), s("51|a~2|b~")}));
}

// A file with a value its column cannot hold is reported with its name,
// record and field, nothing of it imported; the next file still goes in.
TEST_F(BatchImport, AFileWithAValueItsColumnCannotHoldIsPassedOverWhole) {
  ASSERT_TRUE(QDir(folder.path()).mkdir(s("files")));
  auto event = [](const char* ownerId) {
    return QByteArray("\t1\t0\t") + ownerId + "\t0\t0\t0\tD.+19210113..+00000000..\t\t0\t0\t0\t0\t\tfine\t\t" + kNot;
  };
  QByteArray events;
  for (int record = 1; record <= 1000; ++record) events += event(record == 900 ? "abc" : "5");
  folder.write(s("files/events"), events);
  folder.write(s("files/pairs"), "1\tnew\tx" + kNot);
  const BatchRunResult done =
      runBatchImport(db, folder.file(s("files")), {{s("EventTable"), s("events")}, {s("Pair"), s("pairs")}});
  EXPECT_EQ(done.ending, BatchRunResult::Ending::Completed);
  EXPECT_EQ(done.messages, QStringList{s("events: Record 900, field 4 (OwnerID) holds \"abc\", which is not a whole "
                                         "number. Nothing was imported.")});
  EXPECT_EQ(db.select(s("SELECT count(*) FROM EventTable")).rows.text(0, 0), s("1"));
  EXPECT_EQ(pairs(), (QStringList{s("50|old|old"), s("51|new|x")}));
}
