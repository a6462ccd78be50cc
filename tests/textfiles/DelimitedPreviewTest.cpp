// The preview on real files: what it reads, what it tells the user, and
// whether the window keeps, empties or fills its preview.

#include "QtPrinters.h"
#include "RootsMagicFixture.h"
#include "textfiles/DelimitedPreview.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
using Outcome = DelimitedPreview::Outcome;
// Turns a UTF-8 literal into a QString, so that expected texts such as "Zoë" and "¬" match what
// the preview decodes.
QString s(const char* text) { return QString::fromUtf8(text); }

// Expected messages are compared as whole lists and in order. The record count is part of the
// text, as the three-record file's "Only 3 record(s)" shows.
const QString kOnly1 = s("Only 1 record(s) in this file.");
// The refusal for a record wider than 100 fields. 101 fields draw it and 100 do not, except under
// TabTilde, which shows 101.
const QString kTooMany =
    s("More fields than 100 is not allowed. That is a lot of fields. I wonder if your record "
      "delimiter is correct for the file you are importing.");
// The only message for a zero-byte file, whose outcome is Cleared.
const QString kEmpty = s("There are no records in this file. It is an empty file.");
// Given with outcome Kept and bytesRead 0 to a file one byte over 10,000,000, so the size is
// judged before any read.
const QString kLarge = s("Cannot handle large databases. You will have to do more elaborate coding for that.");

// Joins count fields with tabs and no tab at the end, so the record holds count - 1 tabs. For
// example, fields(3) gives "f0\tf1\tf2".
QByteArray fields(int count, const char* prefix = "f") {
  QByteArrayList list;
  for (int i = 0; i < count; ++i) list << QByteArray(prefix) + QByteArray::number(i);
  return list.join('\t');
}

// For TabDelimited the test writes a CR line end. The other variants end their records with the
// delimiter that variantInfo gives them.
QByteArray withDelimiter(DelimitedVariant variant) {
  return variant == DelimitedVariant::TabDelimited ? QByteArray("\r") : variantInfo(variant).recordDelimiter;
}

// Every record, the last one included, is followed by its delimiter, so each file ends with one.
QByteArray fileOf(const QByteArrayList& records, DelimitedVariant variant) {
  QByteArray bytes;
  for (const QByteArray& record : records) bytes += record + withDelimiter(variant);
  return bytes;
}
}  // namespace

// Three CR-ended lines make three records. Fewer than four records draws the "Only N" message.
TEST(Preview, ThreeLinesOfThreeFieldsSayOnly3AndShowThreeRecords) {
  TempFolder folder;
  const QString path = folder.write(s("three"), "a1\tb1\tc1\ra2\tb2\tc2\ra3\tb3\tc3\r");
  const DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabDelimited);
  EXPECT_EQ(preview.outcome, Outcome::Shown);
  EXPECT_EQ(preview.messages, QStringList{s("Only 3 record(s) in this file.")});
  EXPECT_EQ(preview.fieldCount, 3);
  ASSERT_EQ(preview.records.size(), 3u);
  EXPECT_EQ(preview.records[2], (QStringList{s("a3"), s("b3"), s("c3")}));
}

TEST(Preview, ATildeFileGivesTheSameTwoRecordsWithOrWithoutItsFinalTilde) {
  TempFolder folder;
  // The same two records with and without a trailing "~": a final delimiter adds no empty record,
  // and a last record without one is still read.
  for (const QByteArray& bytes : {QByteArray("a\tb~c\td~"), QByteArray("a\tb~c\td")}) {
    const DelimitedPreview preview = previewDelimitedFile(folder.write(s("two"), bytes), DelimitedVariant::TabTilde);
    EXPECT_EQ(preview.outcome, Outcome::Shown);
    EXPECT_EQ(preview.messages, QStringList{s("Only 2 record(s) in this file.")});
    ASSERT_EQ(preview.records.size(), 2u);
    EXPECT_EQ(preview.records[1], (QStringList{s("c"), s("d")}));
  }
}

TEST(Preview, ReadsAtMostFourRecordsAndOnlyTheFirstBlocks) {
  TempFolder folder;
  // 100,000 records in all, so the preview stops at four and says nothing. bytesRead of two blocks
  // shows it read the first block and one block ahead, not the file.
  const QByteArray bytes = QByteArray("1\tZo\xC3\xAB\xC2\xAC").repeated(100'000);
  const DelimitedPreview preview = previewDelimitedFile(folder.write(s("many"), bytes), DelimitedVariant::TabAscii172);
  EXPECT_EQ(preview.outcome, Outcome::Shown);
  EXPECT_TRUE(preview.messages.isEmpty());
  ASSERT_EQ(preview.records.size(), 4u);
  EXPECT_EQ(preview.records[3], (QStringList{s("1"), s("Zoë")}));
  EXPECT_EQ(preview.bytesRead, 2 * ImportLimits::kBlockSize);
}

TEST(Preview, TheBlockCasesShowWholeRecords) {
  TempFolder folder;
  // A block that ends just before the final "~": the lone "~" adds no record.
  const QByteArray first = "p\t" + QByteArray(ImportLimits::kBlockSize - 6, 'x');
  // "p\t" plus kBlockSize - 6 x's is kBlockSize - 4 bytes. "~a\tb" brings this to exactly
  // kBlockSize, so the second block is the lone final "~".
  DelimitedPreview preview =
      previewDelimitedFile(folder.write(s("edge"), first + "~a\tb" + "~"), DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.messages, QStringList{s("Only 2 record(s) in this file.")});
  ASSERT_EQ(preview.records.size(), 2u);
  EXPECT_EQ(preview.records[1], (QStringList{s("a"), s("b")}));

  // A record longer than a block, and "¬" split between two blocks.
  const QByteArray longField(25'000, 'L');
  // Three records: "x", the 25,000 L's with "\tend", and "z". Field 0 of the middle record is the
  // long run alone.
  const QByteArray bytes = "x" + QByteArray("\xC2\xAC") + longField + "\tend" + QByteArray("\xC2\xAC") + "z";
  // The third argument sets the block size. Sizes 2 and 3 put the two bytes of "¬" in different
  // blocks at different offsets; kBlockSize makes the long record span blocks.
  for (qsizetype blockSize : {qsizetype(2), qsizetype(3), ImportLimits::kBlockSize}) {
    preview = previewDelimitedFile(folder.write(s("long"), bytes), DelimitedVariant::TabAscii172, blockSize);
    EXPECT_EQ(preview.outcome, Outcome::Shown);
    ASSERT_EQ(preview.records.size(), 3u);
    EXPECT_EQ(preview.records[1].value(0), QString::fromLatin1(longField)) << blockSize;
    EXPECT_EQ(preview.records[2].value(0), s("z"));
  }
}

TEST(Preview, OneHundredAndOneFieldsAreRefusedExceptByTheTildeVariant) {
  TempFolder folder;
  for (DelimitedVariant variant :
       {DelimitedVariant::TabDelimited, DelimitedVariant::TabTilde, DelimitedVariant::TabAscii172}) {
    // One record of 101 fields, ended by the variant's own delimiter.
    const QString path = folder.write(s("wide"), fileOf({fields(101)}, variant));
    const DelimitedPreview preview = previewDelimitedFile(path, variant);
    if (variant == DelimitedVariant::TabTilde) {
      EXPECT_EQ(preview.outcome, Outcome::Shown);
      EXPECT_EQ(preview.messages, QStringList{kOnly1});
      EXPECT_EQ(preview.fieldCount, 101);
    } else {
      EXPECT_EQ(preview.outcome, Outcome::Cleared);
      // The count message comes first and the refusal after it. The refused preview holds no
      // records.
      EXPECT_EQ(preview.messages, (QStringList{kOnly1, kTooMany}));
      EXPECT_TRUE(preview.records.empty());
    }
    // One hundred fields pass in every variant.
    const DelimitedPreview hundred =
        previewDelimitedFile(folder.write(s("hundred"), fileOf({fields(100)}, variant)), variant);
    EXPECT_EQ(hundred.outcome, Outcome::Shown);
    EXPECT_EQ(hundred.fieldCount, 100);
  }
}

TEST(Preview, AFileWithTheWrongDelimiterIsRefusedBeforeItIsGatheredWhole) {
  // "Tab Delimited" lines previewed as "Tab Tilde" or "Tab Ascii 172": no
  // record delimiter, so all of it would become one record.
  TempFolder folder;
  // 200,000 lines of 9 bytes, 1,800,000 in all. Under the two chosen variants none of it ends a
  // record.
  const QString path = folder.write(s("lines"), QByteArray("a\tb\tc\td\r").repeated(200'000));
  for (DelimitedVariant variant : {DelimitedVariant::TabTilde, DelimitedVariant::TabAscii172}) {
    const DelimitedPreview preview = previewDelimitedFile(path, variant);
    EXPECT_EQ(preview.outcome, Outcome::Cleared);
    // Only the refusal is given, with no record count, since the reading stops before any record
    // is complete.
    EXPECT_EQ(preview.messages, QStringList{kTooMany});
    EXPECT_TRUE(preview.records.empty());
    // The refusal comes from the carried-over text after two blocks, not after the whole file is
    // read.
    EXPECT_EQ(preview.bytesRead, 2 * ImportLimits::kBlockSize);
  }
}

// A file shorter than one block whose records do not end with the chosen
// delimiter is one record of all its fields (four lines of 81 fields make
// 321). With no block carried over, only the test of the first record can
// refuse it, and the "Tab Tilde" variant makes none: it shows the 321.
TEST(Preview, ASmallFileWithoutTheChosenDelimiterIsRefusedByTheFirstRecordTest) {
  TempFolder folder;
  const QByteArrayList lines(4, fields(81));
  // Each case writes the file with one variant and previews it with another. Only TabTilde shows
  // the 321-field record.
  const struct {
    DelimitedVariant written;
    DelimitedVariant chosen;
    Outcome outcome;
    QStringList messages;
  } cases[] = {
      {DelimitedVariant::TabTilde, DelimitedVariant::TabDelimited, Outcome::Cleared, {kOnly1, kTooMany}},
      {DelimitedVariant::TabDelimited, DelimitedVariant::TabAscii172, Outcome::Cleared, {kOnly1, kTooMany}},
      {DelimitedVariant::TabTilde, DelimitedVariant::TabAscii172, Outcome::Cleared, {kOnly1, kTooMany}},
      {DelimitedVariant::TabDelimited, DelimitedVariant::TabTilde, Outcome::Shown, {kOnly1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.chosen));
    const QByteArray bytes = fileOf(lines, c.written);
    // Keeps the file within one block, so that only the first-record test, and no carried-over
    // text, can refuse it.
    ASSERT_LT(bytes.size(), ImportLimits::kBlockSize);
    const DelimitedPreview preview = previewDelimitedFile(folder.write(s("small"), bytes), c.chosen);
    EXPECT_EQ(preview.outcome, c.outcome);
    EXPECT_EQ(preview.messages, c.messages);
    // A cleared preview reports fieldCount 0.
    EXPECT_EQ(preview.fieldCount, c.outcome == Outcome::Shown ? 321 : 0);
  }
}

TEST(Preview, LongRecordsWithManyFieldsInAllAreNotMistakenForAWrongDelimiter) {
  // Records of 45 fields and about 4,000 bytes: the first block holds two and
  // a half, and the carried-over text holds parts of four records with 134
  // tabs together. Only the record being gathered counts, so the file is
  // previewed.
  TempFolder folder;
  QByteArrayList records;
  // Each record is 45 fields whose prefix is 85 copies of one letter, 'a' for record 0, 'b' for
  // record 1 and so on, so a field runs to about 86 bytes.
  for (int r = 0; r < 8; ++r) records << fields(45, QByteArray(85, char('a' + r)).constData());
  const QString path = folder.write(s("notes"), fileOf(records, DelimitedVariant::TabTilde));
  const DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.outcome, Outcome::Shown);
  EXPECT_TRUE(preview.messages.isEmpty());
  EXPECT_EQ(preview.fieldCount, 45);
  // Eight records are written, and four are shown.
  EXPECT_EQ(preview.records.size(), 4u);
}

TEST(Preview, RecordsWithOtherFieldCountsAreReportedOnceEachAndCutToTheFirst) {
  TempFolder folder;
  // Field counts 3, 2, 4, 3. The first record's 3 is the one every record is cut or padded to.
  const QString path = folder.write(s("ragged"), "a\tb\tc~d\te~f\tg\th\ti~j\tk\tl~");
  const DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
  const QString varies =
      s("File being imported is not clean in that the number of fields varies in the first 4 records");
  EXPECT_EQ(preview.outcome, Outcome::Shown);
  // One message for each of the two records that differ. Exactly four records draw no "Only"
  // message.
  EXPECT_EQ(preview.messages, (QStringList{varies, varies}));
  ASSERT_EQ(preview.records.size(), 4u);
  // The two-field record is padded with an empty field; the four-field record loses "i".
  EXPECT_EQ(preview.records[1], (QStringList{s("d"), s("e"), s("")}));
  EXPECT_EQ(preview.records[2], (QStringList{s("f"), s("g"), s("h")}));
}

TEST(Preview, EmptyMissingAndOversizedFiles) {
  TempFolder folder;
  DelimitedPreview preview = previewDelimitedFile(folder.write(s("empty"), ""), DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.outcome, Outcome::Cleared);
  EXPECT_EQ(preview.messages, QStringList{kEmpty});

  // A path that does not exist and an empty path both give FileMissing, with no message.
  preview = previewDelimitedFile(folder.file(s("absent")), DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.outcome, Outcome::FileMissing);
  EXPECT_TRUE(preview.messages.isEmpty());
  preview = previewDelimitedFile(QString(), DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.outcome, Outcome::FileMissing);

  // Exactly 10,000,000 bytes are previewed; one byte more is refused unread.
  const QString path = folder.write(s("big"), QByteArray("1\t2~").repeated(2'500'000));
  ASSERT_EQ(QFile(path).size(), 10'000'000);
  preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.outcome, Outcome::Shown);
  EXPECT_EQ(preview.records.size(), 4u);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  // One more byte makes 10,000,001.
  file.write("x");
  file.close();
  preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
  // Kept leaves the preview the window already shows.
  EXPECT_EQ(preview.outcome, Outcome::Kept);
  EXPECT_EQ(preview.messages, QStringList{kLarge});
  EXPECT_EQ(preview.bytesRead, 0);
}

TEST(Preview, AFileThatCannotBeOpenedKeepsThePreviewAndSaysWhy) {
  TempFolder folder;
  const QString path = folder.write(s("locked"), "a~");
  // Clears every permission, so that an ordinary user cannot open the file.
  QFile::setPermissions(path, QFileDevice::Permissions());
  QFile probe(path);
  // Some accounts still open a file with no permissions. The test can then prove nothing, and is
  // skipped.
  if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read any file";
  const DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
  EXPECT_EQ(preview.outcome, Outcome::Kept);
  ASSERT_EQ(preview.messages.size(), 1);
  // Only the start is fixed; the reason the system gives follows it.
  EXPECT_TRUE(preview.messages[0].startsWith(s("The file cannot be opened: ")));
}

// The preview refuses a file that is not UTF-8 instead of showing replacement
// characters, and skips a byte-order mark at the start of a file.
TEST(Preview, AFileThatIsNotUtf8IsRefusedAndAByteOrderMarkAtTheStartIsSkipped) {
  TempFolder folder;
  const DelimitedPreview cp1252 =
      previewDelimitedFile(folder.write(s("cp1252"), "Zo\xEB\tb\r"), DelimitedVariant::TabDelimited);
  EXPECT_EQ(cp1252.outcome, Outcome::Cleared);
  EXPECT_EQ(cp1252.messages,
            QStringList{s("Record 1 of this file is not UTF-8 text, so the file is not read: its accented letters "
                          "would be lost. Files from older Windows programs are often in Windows-1252; save the "
                          "file as UTF-8 (for example with a text editor) and try again.")});
  EXPECT_TRUE(cp1252.records.empty());

  // One byte-order mark opens the file and a second starts the last field.
  const DelimitedPreview marked = previewDelimitedFile(folder.write(s("marked"),
                                                                    "\xEF\xBB\xBF"
                                                                    "a\tb~c\t\xEF\xBB\xBF"
                                                                    "d~"),
                                                       DelimitedVariant::TabTilde);
  EXPECT_EQ(marked.outcome, Outcome::Shown);
  ASSERT_EQ(marked.records.size(), 2u);
  EXPECT_EQ(marked.records[0], (QStringList{s("a"), s("b")}));
  // Only the mark at the start of the file is dropped. The one inside a field stays as U+FEFF.
  EXPECT_EQ(marked.records[1], (QStringList{s("c"), QString(QChar(0xFEFF)) + s("d")}));
}
