// Hostile files given to the import: previewed and imported through the
// import core as the Import tab does it. Each gives a clear outcome, and the
// table gains exactly the records the file holds, or nothing.

#include "HostileSupport.h"
#include "QtPrinters.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"
#include "textfiles/DelimitedPreview.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct ImportFiles : ::testing::Test {
  TempFolder folder;
  RootsMagicFixture tree{folder.file(s("tree.rmtree"))};
  RootsMagicDatabase db;

  void SetUp() override {
    tree.exec(s("INSERT INTO EventTable (EventID, EventType, Details) VALUES (100, 9, 'before')"));
    tree.close();
    ASSERT_TRUE(db.connect(tree.path()));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  }
  // Details and Note of every event after the one that was there before.
  std::vector<QStringList> imported() {
    std::vector<QStringList> rows;
    Statement query = db.prepare(s("SELECT Details, Note FROM EventTable WHERE EventID > 100 ORDER BY EventID"));
    while (query.next()) rows.push_back({query.text(0), query.text(1)});
    return rows;
  }
  QString firstEvent() {
    const QueryResult row = db.select(s("SELECT EventType || '|' || Details FROM EventTable WHERE EventID = 100"));
    return row.rows.rowCount() ? row.rows.text(0, 0) : QString();
  }
};

QByteArray everyByte() {
  QByteArray bytes;
  for (int b = 0; b < 256; ++b) bytes += char(b);
  return bytes;
}

struct FileCase {
  const char* name;
  QByteArray bytes;
  DelimitedVariant variant;
  QStringList previewMessages;
  qsizetype previewFields;
  std::vector<QStringList> previewRecords;  // empty: not compared
  std::vector<QStringList> rows;            // Details and Note of each imported record
  qsizetype rowCount;                       // compared when rows is empty
};

const QString kOnly(int n) { return s("Only %1 record(s) in this file.").arg(n); }

std::vector<FileCase> fileCases() {
  const QByteArray notSign("\xC2\xAC");
  const QByteArray longField(9'999'997, 'x');
  return {
      {"a record of 9,999,999 bytes, Tab Tilde",
       "A\t" + longField,
       DelimitedVariant::TabTilde,
       {kOnly(1)},
       2,
       {},
       {{s("A"), QString::fromLatin1(longField)}},
       0},
      {"a line of 9,999,999 bytes, Tab Delimited",
       "A\t" + longField,
       DelimitedVariant::TabDelimited,
       {kOnly(1)},
       2,
       {},
       {{s("A"), QString::fromLatin1(longField)}},
       0},
      // Every delimiter ends a record, an empty one included; the last adds none.
      {"only record delimiters",
       QByteArray("~~~~~~"),
       DelimitedVariant::TabTilde,
       {},
       1,
       {{QString()}, {QString()}, {QString()}, {QString()}},
       {},
       6},
      {"only field delimiters",
       QByteArray("\t\t\t\r\n\t\t\t\r\n"),
       DelimitedVariant::TabDelimited,
       {kOnly(2)},
       4,
       {{QString(), QString(), QString(), QString()}, {QString(), QString(), QString(), QString()}},
       {{QString(), QString()}, {QString(), QString()}},
       0},
      {"CR LF, CR and LF mixed",
       QByteArray("a\tb\r\nc\td\re\tf\ng\th"),
       DelimitedVariant::TabDelimited,
       {},
       2,
       {{s("a"), s("b")}, {s("c"), s("d")}, {s("e"), s("f")}, {s("g"), s("h")}},
       {{s("a"), s("b")}, {s("c"), s("d")}, {s("e"), s("f")}, {s("g"), s("h")}},
       0},
  };
}
}  // namespace

TEST_F(ImportFiles, HostileContentIsPreviewedAndImportedRecordByRecord) {
  for (const FileCase& c : fileCases()) {
    SCOPED_TRACE(c.name);
    db.sqlExecute(s("DELETE FROM EventTable WHERE EventID > 100"));
    const QString path = folder.write(s("import.txt"), c.bytes);

    const DelimitedPreview preview = previewDelimitedFile(path, c.variant);
    EXPECT_EQ(preview.outcome, DelimitedPreview::Outcome::Shown);
    EXPECT_EQ(preview.messages, c.previewMessages);
    EXPECT_EQ(preview.fieldCount, c.previewFields);
    if (!c.previewRecords.empty()) {
      EXPECT_EQ(preview.records, c.previewRecords);
    }

    QStringList mapping{s("Details"), s("Note")};
    while (mapping.size() < c.previewFields) mapping << QString();
    const ImportOutcome done = importDelimitedFile(db, s("EventTable"), path, c.variant, mapping);
    EXPECT_TRUE(done.completed()) << done.fatalError.toStdString();
    EXPECT_EQ(done.recordsRefused, 0) << done.firstRefusal.toStdString();
    const std::vector<QStringList> rows = imported();
    if (!c.rows.empty()) {
      EXPECT_TRUE(rows == c.rows);
    }
    EXPECT_EQ(qsizetype(rows.size()), c.rows.empty() ? c.rowCount : qsizetype(c.rows.size()));
    EXPECT_EQ(done.recordsInserted, qint64(rows.size()));
    EXPECT_EQ(firstEvent(), s("9|before"));
  }
}

// Bytes that are no UTF-8 (here Windows-1252 letters and broken sequences)
// are never turned into U+FFFD: the preview and the import refuse the file.
TEST_F(ImportFiles, BytesThatAreNoUtf8AreRefusedNotReplaced) {
  const QByteArray notSign("\xC2\xAC");
  const QString path = folder.write(s("import.txt"),
                                    "Zo\xEB\tM\xFC"
                                    "ller" +
                                        notSign + "\xC3\x28\t\xF0\x28\x8C\x28" + notSign);
  const DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabAscii172);
  EXPECT_EQ(preview.outcome, DelimitedPreview::Outcome::Cleared);
  ASSERT_EQ(preview.messages.size(), 1);
  EXPECT_TRUE(preview.messages[0].startsWith(s("Record 1 of this file is not UTF-8 text")))
      << preview.messages[0].toStdString();
  const ImportOutcome done =
      importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabAscii172, {s("Details"), s("Note")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileUnreadable);
  EXPECT_EQ(done.recordsInserted, 0);
  EXPECT_TRUE(imported().empty());
  EXPECT_EQ(firstEvent(), s("9|before"));

  // Every byte from 0 to 255, in the variants it can be cut into records by.
  for (DelimitedVariant variant : {DelimitedVariant::TabTilde, DelimitedVariant::TabDelimited}) {
    const QString binary = folder.write(s("binary.txt"), everyByte());
    const DelimitedPreview shown = previewDelimitedFile(binary, variant);
    EXPECT_EQ(shown.outcome, DelimitedPreview::Outcome::Cleared);
    ASSERT_EQ(shown.messages.size(), 1);
    EXPECT_TRUE(shown.messages[0].contains(s(" of this file is not UTF-8 text"))) << shown.messages[0].toStdString();
    const ImportOutcome binaryDone =
        importDelimitedFile(db, s("EventTable"), binary, variant, {s("Details"), s("Note")});
    EXPECT_EQ(binaryDone.stop, ImportOutcome::Stop::FileUnreadable);
    EXPECT_TRUE(imported().empty());
  }
}

// What a path may name besides a file to import: a folder (with folders and
// files in it), a pipe, and a file the user may not read.
TEST_F(ImportFiles, FoldersAndUnreadableFilesAreRefusedAndTheTableIsUntouched) {
  const QString outer = folder.file(s("batch"));
  ASSERT_TRUE(QDir().mkpath(outer + s("/inner/deeper")));
  folder.write(s("batch/inner/records.txt"), "1\tA~");
  const QString secret = folder.write(s("batch/secret.txt"), "1\tA~2\tB~");
  ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::Permissions()));
  // The ordinary user must reach the file to be refused by it.
  for (const QString& path : {folder.path(), outer})
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);

  // A pipe nobody writes to would be waited on for ever.
  const QString pipe = folder.file(s("batch/pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const DelimitedPreview pipePreview = previewDelimitedFile(pipe, DelimitedVariant::TabDelimited);
  EXPECT_EQ(pipePreview.outcome, DelimitedPreview::Outcome::Kept);
  EXPECT_EQ(pipePreview.messages, QStringList{s("The file cannot be opened: Not a regular file")});
  const ImportOutcome pipeImport =
      importDelimitedFile(db, s("EventTable"), pipe, DelimitedVariant::TabDelimited, {s("Details"), s("Note")});
  EXPECT_EQ(pipeImport.stop, ImportOutcome::Stop::FileUnreadable);
  EXPECT_EQ(pipeImport.fatalError, s("The file cannot be opened: Not a regular file"));

  for (const QString& path : {outer, outer + s("/inner")}) {
    SCOPED_TRACE(path.toStdString());
    const DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
    EXPECT_EQ(preview.outcome, DelimitedPreview::Outcome::FileMissing);
    EXPECT_TRUE(preview.messages.isEmpty());
    const ImportOutcome done =
        importDelimitedFile(db, s("EventTable"), path, DelimitedVariant::TabTilde, {s("Details"), s("Note")});
    EXPECT_EQ(done.stop, ImportOutcome::Stop::FileMissing);
    EXPECT_EQ(done.fatalError, s("Lost link to the file to be imported"));
  }

  DelimitedPreview preview;
  ImportOutcome done;
  {
    OrdinaryUser user;
    preview = previewDelimitedFile(secret, DelimitedVariant::TabTilde);
    done = importDelimitedFile(db, s("EventTable"), secret, DelimitedVariant::TabTilde, {s("Details"), s("Note")});
  }
  EXPECT_EQ(preview.outcome, DelimitedPreview::Outcome::Kept);  // the previous preview stays
  EXPECT_EQ(preview.messages, QStringList{s("The file cannot be opened: Permission denied")});
  EXPECT_EQ(done.stop, ImportOutcome::Stop::FileUnreadable);
  EXPECT_EQ(done.fatalError, s("The file cannot be opened: Permission denied"));
  EXPECT_TRUE(imported().empty());
  EXPECT_EQ(firstEvent(), s("9|before"));
}
