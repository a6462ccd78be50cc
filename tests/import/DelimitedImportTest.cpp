// The import engine on real RootsMagic-shaped files: what goes into the
// table, what is refused, and that a stopped import leaves the table as it was.

#include "QtPrinters.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

class Import : public ::testing::Test {
protected:
  void SetUp() override {
    tree = std::make_unique<RootsMagicFixture>(folder.file(s("tree.rmtree")));
    tree->exec(s("INSERT INTO EventTable (EventID, EventType, Details) VALUES (100, 9, 'before')"));
    tree->close();
    ASSERT_TRUE(db.connect(tree->path()));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  }

  // Every row of EventTable as "EventID|EventType|Details|Note" with NULL shown as "null".
  QStringList events() {
    QueryResult rows = db.select(
        s("SELECT EventID || '|' || coalesce(EventType, 'null') || '|' || coalesce(Details, 'null') || '|' || "
          "coalesce(Note, 'null') FROM EventTable ORDER BY EventID"));
    EXPECT_TRUE(rows.ok) << rows.error.toStdString();
    QStringList out;
    for (const QStringList& row : rows.rows.rows) out << row[0];
    return out;
  }

  TempFolder folder;
  std::unique_ptr<RootsMagicFixture> tree;
  RootsMagicDatabase db;
};
}  // namespace

TEST_F(Import, ATildeFileOfThreeRecordsBecomesThreeRows) {
  const QString path = folder.write(s("three"), "1\tBorn~2\tMarried~3\tDied~");
  const ImportOutcome done =
      importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("EventType"), s("Details")});
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsRead, 3);
  EXPECT_EQ(done.recordsInserted, 3);
  EXPECT_EQ(done.recordsRefused, 0);
  // In the genealogy program's table, an unmapped text column gets the empty
  // text the program writes.
  EXPECT_EQ(events(), (QStringList{s("100|9|before|null"), s("101|1|Born|"), s("102|2|Married|"), s("103|3|Died|")}));
  EXPECT_FALSE(db.inTransaction());
}

TEST_F(Import, SkippedFieldsAndFieldsBeyondTheMappingAreNotImported) {
  // Field 1 skipped, field 3 beyond the mapping; the second record is short,
  // the third long.
  const QString path = folder.write(s("map"), "5\tskip\tNote five\textra~6~7\tx\tNote seven\ty\tz~");
  const ImportOutcome done =
      importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("EventType"), s(""), s("Note")});
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 3);
  EXPECT_EQ(events(),
            (QStringList{s("100|9|before|null"), s("101|5||Note five"), s("102|6||"), s("103|7||Note seven")}));
}

TEST_F(Import, EmptyFieldsAreNullInNumberColumnsAndEmptyTextInTextColumns) {
  // An export writes NULL as an empty field; an empty key takes a new rowid.
  // In a table of the user's own the numbers stay NULL; in the genealogy
  // program's tables they are what the program writes for an empty field.
  ASSERT_TRUE(db.sqlExecute(s("CREATE TABLE Own (EventID INTEGER PRIMARY KEY, EventType INTEGER, Details TEXT)")));
  const QString path = folder.write(s("empty"),
                                    "\t\t\xC2\xAC"
                                    "200\t\tZo\xC3\xAB\xC2\xAC");
  for (const char* table : {"Own", "EventTable"}) {
    const ImportOutcome done = importDelimitedFile(db, s(table), path, DelimitedVariant::TabAscii172,
                                                   {s("EventID"), s("EventType"), s("Details")});
    EXPECT_TRUE(done.completed());
  }
  QueryResult own = db.select(s("SELECT EventID, quote(EventType), quote(Details) FROM Own ORDER BY EventID"));
  EXPECT_EQ(own.rows.rows, (std::vector<QStringList>{{s("1"), s("NULL"), s("''")}, {s("200"), s("NULL"), s("'Zoë'")}}));
  EXPECT_EQ(events(), (QStringList{s("100|9|before|null"), s("101|0||"), s("200|0|Zoë|")}));
  QueryResult types = db.select(s("SELECT typeof(EventType), typeof(Details) FROM EventTable WHERE EventID = 101"));
  EXPECT_EQ(types.rows.rows.at(0), (QStringList{s("integer"), s("text")}));
}

TEST_F(Import, AnExportedTableComesBackTheSame) {
  db.sqlExecute(
      s("INSERT INTO EventTable (EventID, EventType, OwnerID, Date, SortDate, Details, Note) VALUES "
        "(1, 1, 5, 'D.+18500101..+00000000..', 6570000000000, 'Zoë ¬ Å', ''),"
        "(2, NULL, 0, '', NULL, '', 'line'),"
        "(3, 3, 7, NULL, 1, 'x', NULL)"));
  const char* columns = "EventID, EventType, OwnerID, Date, SortDate, Details, Note";
  const QString select = s("SELECT %1 FROM EventTable WHERE EventID < 100 ORDER BY EventID").arg(s(columns));
  auto snapshot = [&] {
    QueryResult rows =
        db.select(s("SELECT quote(EventID), quote(EventType), quote(OwnerID), quote(Date), "
                    "quote(SortDate), quote(Details), quote(Note) FROM EventTable "
                    "WHERE EventID < 100 ORDER BY EventID"));
    return rows.rows.rows;
  };
  const auto before = snapshot();
  // Written as the "Tab Tilde" export writes: text of each value, NULL empty.
  QByteArray file;
  Statement rows = db.prepare(select);
  while (rows.next()) {
    QByteArrayList values;
    for (int i = 0; i < rows.columnCount(); ++i) values << rows.text(i).toUtf8();
    file += values.join('\t') + '~';
  }
  const QString path = folder.write(s("export"), file);
  ASSERT_TRUE(db.sqlExecute(s("DELETE FROM EventTable WHERE EventID < 100")));
  const ImportOutcome done =
      importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, s(columns).split(s(", ")));
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 3);
  const auto after = snapshot();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2].mid(0, 3), before[2].mid(0, 3));
  // The file cannot tell NULL from empty: in the genealogy program's table an
  // empty field comes back as what the program writes for it (0, "." for a
  // date and its sort date), a sort date the file gives stays, and empty
  // texts stay empty texts.
  EXPECT_EQ(after[1], (QStringList{s("2"), s("0"), s("0"), s("'.'"), s("9223372036854775807"), s("''"), s("'line'")}));
  EXPECT_EQ(after[2].mid(3), (QStringList{s("'.'"), s("1"), s("'x'"), s("''")}));
}

TEST_F(Import, APrimaryKeyMappingRefusesEveryRecordWithTheDatabasesMessage) {
  const QString path = folder.write(s("pk"), "1\tA~2\tB~3\tC~");
  const ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde,
                                                 {s("*pkEventID"), s("Details")});
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsRead, 3);
  EXPECT_EQ(done.recordsInserted, 0);
  EXPECT_EQ(done.recordsRefused, 3);
  EXPECT_EQ(done.firstRefusal, s("table EventTable has no column named *pkEventID"));
  EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
}

TEST_F(Import, ADuplicateKeyInTheSecondRecordLeavesTheFirstAndThird) {
  const QString path = folder.write(s("dup"), "1\tfirst\r100\tsecond\r2\tthird\r");
  const ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabDelimited,
                                                 {s("EventID"), s("Details")});
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 2);
  EXPECT_EQ(done.recordsRefused, 1);
  EXPECT_EQ(done.firstRefusal, s("UNIQUE constraint failed: EventTable.EventID"));
  EXPECT_EQ(events(), (QStringList{s("1|0|first|"), s("2|0|third|"), s("100|9|before|null")}));
}

TEST_F(Import, TheEmptyLastLineOfATabDelimitedFileIsOneMoreRecord) {
  const QString path = folder.write(s("lines"), "1\tA\r\n2\tB\r\n\r\n");
  const ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabDelimited,
                                                 {s("EventType"), s("Details")});
  EXPECT_EQ(done.recordsRead, 3);
  EXPECT_EQ(done.recordsInserted, 3);
  EXPECT_EQ(events(), (QStringList{s("100|9|before|null"), s("101|1|A|"), s("102|2|B|"), s("103|0||")}));
}

TEST_F(Import, ARecordWithNoMappedFieldInsertsNothing) {
  const QString path = folder.write(s("none"), "a\tb~c\td~");
  const ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde,
                                                 {s(""), s("Not Imported"), s("Details")});
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsRead, 2);
  EXPECT_EQ(done.recordsInserted, 0);
  EXPECT_EQ(done.recordsRefused, 0);
  EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
}

TEST_F(Import, AMissingOrEmptyFileStopsWithItsMessageAndChangesNothing) {
  const QString path = folder.write(s("gone"), "1\tA~");
  ASSERT_TRUE(QFile::remove(path));
  ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("EventType")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileMissing);
  EXPECT_EQ(done.fatalError, s("Lost link to the file to be imported"));
  done = importDelimitedFile(db, s("EventTable"), QString(), DelimitedVariant::TabTilde, {s("EventType")});
  EXPECT_EQ(done.fatalError, s("Lost link to the file to be imported"));

  done = importDelimitedFile(db, s("EventTable"), folder.write(s("empty"), ""), DelimitedVariant::TabDelimited,
                             {s("EventType")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::EmptyFile);
  EXPECT_EQ(done.fatalError, s("There are no records in this file. It is an empty file."));
  EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
}

TEST_F(Import, CancellingFromTheProgressCallbackLeavesTheTableUnchanged) {
  const QString path = folder.write(s("many"), QByteArray("7\tmany~").repeated(5000));
  for (bool atTheEnd : {false, true}) {  // the first report, and the last one before saving
    qint64 lastDone = 0;
    const ImportOutcome done = importDelimitedFile(
        db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("EventType"), s("Details")},
        [&](qint64 doneBytes, qint64 total) {
          EXPECT_EQ(total, 5000 * 7);
          EXPECT_GE(doneBytes, lastDone);
          lastDone = doneBytes;
          return atTheEnd && doneBytes < total;
        });
    EXPECT_EQ(done.recordsRead, atTheEnd ? 5000 : 256);
    EXPECT_TRUE(done.cancelled);
    EXPECT_EQ(done.stop, ImportOutcome::Stop::Cancelled);
    EXPECT_EQ(done.recordsInserted, 0);
    EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
    EXPECT_FALSE(db.inTransaction());
  }
}

TEST_F(Import, ALockedDatabaseStopsTheImportBeforeAnyRow) {
  RootsMagicDatabase other;
  ASSERT_TRUE(other.connect(tree->path()));
  ASSERT_TRUE(other.sqlExecute(s("BEGIN IMMEDIATE")));
  db.setBusyTimeout(50);
  const QString path = folder.write(s("locked"), "1\tA~");
  const ImportOutcome done =
      importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("EventType"), s("Details")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::DatabaseError);
  EXPECT_EQ(done.fatalError, s("The import could not start: database is locked"));
  other.rollback();
  EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
}

TEST_F(Import, AFailureThatEndsTheTransactionUndoesTheWholeImport) {
  // A conflict clause of ROLLBACK ends the whole transaction, not just the
  // record: the import stops and nothing of it stays.
  db.sqlExecute(s("CREATE TABLE Strict (id INTEGER PRIMARY KEY ON CONFLICT ROLLBACK, v TEXT)"));
  db.sqlExecute(s("INSERT INTO Strict VALUES (1, 'kept')"));
  const QString path = folder.write(s("strict"), "2\ta~1\tb~3\tc~");
  const ImportOutcome done =
      importDelimitedFile(db, s("Strict"), path, DelimitedVariant::TabTilde, {s("id"), s("v")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::DatabaseError);
  EXPECT_EQ(done.fatalError, s("The import stopped and was undone: UNIQUE constraint failed: Strict.id"));
  EXPECT_EQ(done.recordsInserted, 0);
  QueryResult rows = db.select(s("SELECT group_concat(id || v) FROM Strict"));
  EXPECT_EQ(rows.rows.text(0, 0), s("1kept"));
  EXPECT_FALSE(db.inTransaction());
}

TEST_F(Import, ARecordATriggerRefusesLeavesNothingOfItsOwnOrOfTheTriggerBehind) {
  // RAISE(FAIL) keeps what the statement did before it: the row itself and
  // the trigger's log line. The refused record must take both with it.
  db.sqlExecute(s("CREATE TABLE Log (v TEXT)"));
  db.sqlExecute(s("CREATE TABLE Guarded (id INTEGER PRIMARY KEY, v TEXT)"));
  ASSERT_TRUE(db.sqlExecute(s("CREATE TRIGGER Guard AFTER INSERT ON Guarded BEGIN INSERT INTO Log VALUES (new.v); "
                              "SELECT RAISE(FAIL, 'no b') WHERE new.v = 'b'; END")))
      << db.errorMessage().toStdString();
  const QString path = folder.write(s("guarded"), "a~b~c~");
  const ImportOutcome done = importDelimitedFile(db, s("guarded"), path, DelimitedVariant::TabTilde, {s("v")});
  EXPECT_TRUE(done.completed());
  EXPECT_EQ(done.recordsInserted, 2);
  EXPECT_EQ(done.recordsRefused, 1);
  EXPECT_EQ(done.firstRefusal, s("no b"));
  EXPECT_EQ(db.select(s("SELECT group_concat(v) FROM Guarded")).rows.text(0, 0), s("a,c"));
  EXPECT_EQ(db.select(s("SELECT group_concat(v) FROM Log")).rows.text(0, 0), s("a,c"));
}

TEST_F(Import, RecordsSplitAcrossTinyBlocksAreImportedWhole) {
  const QByteArray notSign("\xC2\xAC");
  const QByteArray bytes = "1\tZo\xC3\xAB" + notSign + "2\t" + QByteArray(50, 'L') + notSign + "3\t~" + notSign;
  for (qsizetype blockSize : {qsizetype(1), qsizetype(3)}) {
    db.sqlExecute(s("DELETE FROM EventTable WHERE EventID > 100"));
    const ImportOutcome done = importDelimitedFile(db, s("EventTable"), folder.write(s("tiny"), bytes),
                                                   DelimitedVariant::TabAscii172, {s("EventType"), s("Details")}, {},
                                                   blockSize);
    EXPECT_EQ(done.recordsInserted, 3);
    EXPECT_EQ(events(), (QStringList{s("100|9|before|null"), s("101|1|Zoë|"),
                                     s("102|2|") + QString(50, QLatin1Char('L')) + s("|"), s("103|3|~|")}));
  }
}

// A byte-order mark at the very start of a file is the file's and is skipped;
// one that starts a field anywhere else is data and is kept, in every variant.
TEST_F(Import, AByteOrderMarkIsSkippedAtTheStartOfTheFileAndKeptInAField) {
  struct Case {
    DelimitedVariant variant;
    const char* delimiter;
  };
  for (const Case& c : {Case{DelimitedVariant::TabDelimited, "\r"}, Case{DelimitedVariant::TabTilde, "~"},
                        Case{DelimitedVariant::TabAscii172, "\xC2\xAC"}}) {
    SCOPED_TRACE(c.delimiter);
    ASSERT_TRUE(db.sqlExecute(s("DELETE FROM EventTable WHERE EventID <> 100")));
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray d(c.delimiter);
    const QString path = folder.write(s("bom"), bom + "1\t" + bom + "<Version>" + d + "2\t" + bom + bom + "twice" + d);
    const ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, c.variant, {s("EventID"), s("Note")});
    EXPECT_TRUE(done.completed()) << done.fatalError.toStdString();
    QueryResult rows = db.select(s("SELECT EventID, hex(Note) FROM EventTable WHERE EventID < 100 ORDER BY EventID"));
    ASSERT_TRUE(rows.ok);
    ASSERT_EQ(rows.rows.rowCount(), 2);
    EXPECT_EQ(rows.rows.text(0, 0), s("1"));  // the file's mark did not make the first field text
    EXPECT_EQ(rows.rows.text(0, 1), s("EFBBBF") + QString::fromLatin1(QByteArray("<Version>").toHex().toUpper()));
    EXPECT_EQ(rows.rows.text(1, 1), s("EFBBBFEFBBBF") + QString::fromLatin1(QByteArray("twice").toHex().toUpper()));
  }
}

// A file that is not UTF-8 (here Windows-1252, as older Windows programs write
// "Tab Ascii 172" files) is refused with a message that says so, and nothing
// of it is imported, not even the records before the first such one.
TEST_F(Import, AFileThatIsNotUtf8IsRefusedWholeWithAMessage) {
  const QString path = folder.write(s("cp1252"), "1\tplain~2\tZo\xEB~3\tthird~");
  const ImportOutcome done =
      importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("EventID"), s("Details")});
  EXPECT_FALSE(done.completed());
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileUnreadable);
  EXPECT_EQ(done.recordsInserted, 0);
  EXPECT_EQ(done.fatalError,
            s("Record 2 of this file is not UTF-8 text, so the file is not read: its accented letters would be lost. "
              "Files from older Windows programs are often in Windows-1252; save the file as UTF-8 (for example with "
              "a text editor) and try again. Nothing was imported."));
  EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
  EXPECT_FALSE(db.inTransaction());
}

// A field its column cannot hold as the program stores it refuses the whole
// file, naming the record and the field: nothing of it is imported, not even
// the 899 records before it.
TEST_F(Import, AValueItsColumnCannotHoldRefusesTheWholeFile) {
  struct Case {
    const char* what;
    QByteArray record900;
    const char* message;
  };
  const char* const kReadable =
      " The file looks like a file of readable values (names for links, words for codes and dates): choose "
      "\"Readable values\" to import it as such.";
  const Case cases[] = {
      {"text in a number column", "1\tabc\tD.+19210113..+00000000..\t\tx",
       "Record 900, field 2 (OwnerID) holds \"abc\", which is not a whole number."},
      {"a fraction in a number column", "1\t4.5\t\t\tx",
       "Record 900, field 2 (OwnerID) holds \"4.5\", which is not a whole number."},
      {"a date the program would not write", "1\t5\t31/12/1921\t\tx",
       "Record 900, field 3 (Date) holds \"31/12/1921\", which is not a date as the program stores it (such as "
       "\"D.+19210113..+00000000..\")."},
      {"a date text in the sort date", "1\t5\t\tD.+19500704..+00000000..\tx",
       "Record 900, field 4 (SortDate) holds \"D.+19500704..+00000000..\", which is not a whole number."},
      {"a readable link", "1\tAshworth, J\xC3\xB6hnny [3]\t\tno date\tx",
       "Record 900, field 2 (OwnerID) holds \"Ashworth, Jöhnny [3]\", which is not a whole number."},
  };
  const QStringList mapping{s("EventType"), s("OwnerID"), s("Date"), s("SortDate"), s("Details")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray file;
    for (int record = 1; record <= 1000; ++record)
      file += (record == 900 ? c.record900 : QByteArray("1\t5\tD.+19210113..+00000000..\t\tfine")) + '~';
    const ImportOutcome done =
        importDelimitedFile(db, s("EventTable"), folder.write(s("bad"), file), DelimitedVariant::TabTilde, mapping);
    EXPECT_EQ(done.stop, ImportOutcome::Stop::FileRefused);
    const bool readable = QByteArray(c.what).contains("readable");
    EXPECT_EQ(done.fatalError, s(c.message) + (readable ? s(kReadable) : QString()) + s(" Nothing was imported."));
    EXPECT_EQ(done.recordsInserted, 0);
    EXPECT_EQ(events(), QStringList{s("100|9|before|null")});
    EXPECT_FALSE(db.inTransaction());
  }
  // The same words in a table of the user's own are written as given.
  ASSERT_TRUE(db.sqlExecute(s("CREATE TABLE Own (OwnerID INTEGER, Date TEXT)")));
  const ImportOutcome own = importDelimitedFile(db, s("Own"), folder.write(s("own"), "abc\t31/12/1921~"),
                                                DelimitedVariant::TabTilde, {s("OwnerID"), s("Date")});
  EXPECT_TRUE(own.completed());
  EXPECT_EQ(db.select(s("SELECT OwnerID || '|' || Date FROM Own")).rows.text(0, 0), s("abc|31/12/1921"));
}

// In a file laid out by the table's columns, a record with another field
// count (a stray tab in a note) would shift its fields: the file is refused.
// A file that is not laid out so keeps the Import tab's free mapping.
TEST_F(Import, ARecordThatLeavesTheFilesLayoutRefusesTheWholeFile) {
  ASSERT_TRUE(db.sqlExecute(s("CREATE TABLE Pair (id INTEGER PRIMARY KEY, a TEXT, b TEXT)")));
  const QString shifted = folder.write(s("shifted"), "1\ta\tb~2\tc\tnote\twith a tab~");
  const ImportOutcome done =
      importDelimitedFile(db, s("Pair"), shifted, DelimitedVariant::TabTilde, {QString(), s("a"), s("b")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileRefused);
  EXPECT_EQ(done.fatalError, s("Record 2 has 4 fields where record 1 has 3: its fields would go into the wrong "
                               "columns. Nothing was imported."));
  EXPECT_EQ(db.select(s("SELECT count(*) FROM Pair")).rows.text(0, 0), s("0"));

  const QString free = folder.write(s("free"), "a~b\tc\td~");
  EXPECT_EQ(importDelimitedFile(db, s("Pair"), free, DelimitedVariant::TabTilde, {s("a"), s("b")}).recordsInserted, 2);
}
