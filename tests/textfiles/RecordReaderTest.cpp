// The block record reader and the line reader: the records of a stream do
// not depend on the block size, a delimiter split between blocks is found,
// the delimiter after the last record adds no record, and a file whose
// records lack the delimiter can be stopped before it is gathered whole.

#include "QtPrinters.h"
#include "textfiles/BlockRecordReader.h"
#include "textfiles/LineRecordReader.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <vector>

namespace {
using Records = std::vector<QByteArray>;
const QByteArray kTilde("~");
const QByteArray kNot("\xC2\xAC");  // "¬" in UTF-8

Records readBlocks(const QByteArray& input, const QByteArray& delimiter, qsizetype blockSize) {
  QBuffer buffer;
  buffer.setData(input);
  buffer.open(QIODevice::ReadOnly);
  BlockRecordReader reader(buffer, delimiter, blockSize);
  Records records;
  QByteArray record;
  while (reader.next(record)) records.push_back(record);
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ(reader.bytesRead(), input.size());
  return records;
}

Records readLines(const QByteArray& input, qsizetype blockSize) {
  QBuffer buffer;
  buffer.setData(input);
  buffer.open(QIODevice::ReadOnly);
  LineRecordReader reader(buffer, blockSize);
  Records records;
  QByteArray record;
  while (reader.next(record)) records.push_back(record);
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ(reader.bytesConsumed(), input.size());
  return records;
}

// The whole input split at the delimiter, without the one empty piece that a
// final delimiter leaves.
Records splitWhole(const QByteArray& input, const QByteArray& delimiter) {
  Records pieces;
  qsizetype start = 0;
  for (qsizetype at; (at = input.indexOf(delimiter, start)) >= 0; start = at + delimiter.size())
    pieces.push_back(input.mid(start, at - start));
  pieces.push_back(input.mid(start));
  if (pieces.back().isEmpty()) pieces.pop_back();
  return pieces;
}

const qsizetype kBlockSizes[] = {1, 2, 3, 4, 7, 10, ImportLimits::kBlockSize};
}  // namespace

TEST(BlockRecordReader, GivesTheSameRecordsAsSplittingTheWholeFileAtAnyBlockSize) {
  const QByteArray tildeCases[] = {
      "", "~", "~~", "a", "a~", "a~b", "a~b~", "a~~", "a~~b~", "~a~", "one\ttwo~three\tfour~",
      "0123456789abcdef~x~", "\r\n~\t~", QByteArray(25, 'x') + "~" + QByteArray(3, 'y') + "~~"};
  for (const QByteArray& input : tildeCases)
    for (qsizetype size : kBlockSizes)
      EXPECT_EQ(readBlocks(input, kTilde, size), splitWhole(input, kTilde)) << input.toStdString() << " / " << size;

  const QByteArray notCases[] = {"",
                                 kNot,
                                 "a" + kNot + "b" + kNot,
                                 "\xC2" + kNot + "\xAC" + kNot,  // stray halves of the delimiter
                                 QByteArray("Zo\xC3\xAB\tA") + kNot + kNot + "\xC2",
                                 kNot + kNot + kNot};
  for (const QByteArray& input : notCases)
    for (qsizetype size : kBlockSizes)
      EXPECT_EQ(readBlocks(input, kNot, size), splitWhole(input, kNot)) << input.toHex().toStdString() << " / " << size;
}

TEST(BlockRecordReader, ReadsTheCasesAtBlockBoundaries) {
  // A delimiter that ends a block.
  EXPECT_EQ(readBlocks("abc~def~", kTilde, 4), (Records{"abc", "def"}));
  // The final "~" alone in the last block: no extra empty record.
  EXPECT_EQ(readBlocks("abc~def~", kTilde, 7), (Records{"abc", "def"}));
  EXPECT_EQ(readBlocks("abc~def~~", kTilde, 8), (Records{"abc", "def", ""}));
  // A record longer than a block is carried over and joined whole.
  const QByteArray longRecord = QByteArray(25'000, 'L') + '\t' + QByteArray(100, 'M');
  EXPECT_EQ(readBlocks("a~" + longRecord + "~z~", kTilde, ImportLimits::kBlockSize), (Records{"a", longRecord, "z"}));
  // "¬" split between two blocks: "ab" + C2 | AC + "cd" + C2 | AC.
  EXPECT_EQ(readBlocks("ab" + kNot + "cd" + kNot, kNot, 3), (Records{"ab", "cd"}));
  // A last record without its delimiter is read too.
  EXPECT_EQ(readBlocks("ab" + kNot + "cd", kNot, 3), (Records{"ab", "cd"}));
}

TEST(BlockRecordReader, TheCarryOverCheckStopsAFileWithoutDelimitersAfterTwoBlocks) {
  // A megabyte of lines with tabs and no "~": the check sees the carried-over
  // text after the first pass and stops the reader there.
  const QByteArray input = QByteArray("field\tfield\tfield\r").repeated(60'000);
  QBuffer buffer;
  buffer.setData(input);
  buffer.open(QIODevice::ReadOnly);
  BlockRecordReader reader(buffer, kTilde, 1000);
  std::vector<qsizetype> seen;
  reader.setCarryOverCheck([&](QByteArrayView carried) {
    seen.push_back(carried.size());
    return carried.count('\t') < 100;
  });
  QByteArray record;
  EXPECT_FALSE(reader.next(record));
  EXPECT_TRUE(reader.stopped());
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ(seen, (std::vector<qsizetype>{2000}));
  EXPECT_EQ(reader.bytesRead(), 2000);
  EXPECT_EQ(buffer.pos(), 2000);
}

TEST(BlockRecordReader, MemoryHoldsOneBufferAndOneBlockNotTheFile) {
  // Short records over many blocks: each pass hands its records on before the
  // next block is read.
  const QByteArray input = QByteArray("1\ttwo~").repeated(50'000);
  QBuffer buffer;
  buffer.setData(input);
  buffer.open(QIODevice::ReadOnly);
  BlockRecordReader reader(buffer, kTilde, 100);
  QByteArray record;
  ASSERT_TRUE(reader.next(record));
  EXPECT_EQ(record, QByteArray("1\ttwo"));
  EXPECT_EQ(reader.bytesRead(), 200);  // the first block and the one read ahead
  EXPECT_EQ(reader.bytesConsumed(), 6);
  qsizetype count = 1;
  while (reader.next(record)) ++count;
  EXPECT_EQ(count, 50'000);
  EXPECT_EQ(reader.bytesConsumed(), input.size());
}

// A device that breaks after its first bytes, as a file on a lost network share does.
class BreakingDevice : public QIODevice {
public:
  explicit BreakingDevice(qint64 goodBytes) : good(goodBytes) { open(QIODevice::ReadOnly); }
  qint64 size() const override { return 1'000'000; }

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (pos() >= good) {
      setErrorString(QStringLiteral("Input/output error"));
      return -1;
    }
    const qint64 n = qMin(maxSize, good - pos());
    for (qint64 i = 0; i < n; ++i) data[i] = (i % 3 == 2) ? '~' : 'r';
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  qint64 good;
};

TEST(RecordReaders, AReadErrorEndsTheRecordsAndSaysSo) {
  BreakingDevice blocks(30);
  BlockRecordReader blockReader(blocks, kTilde, 10);
  QByteArray record;
  int records = 0;
  while (blockReader.next(record)) ++records;
  EXPECT_TRUE(blockReader.failed());
  EXPECT_EQ(blockReader.errorString(), QStringLiteral("Input/output error"));
  EXPECT_LE(records, 10);

  BreakingDevice lines(30);
  LineRecordReader lineReader(lines, 10);
  while (lineReader.next(record)) {
  }
  EXPECT_TRUE(lineReader.failed());
}

TEST(LineRecordReader, EndsLinesAtCrLfOrCrLfAndOnlyTheLastLineEndAddsNoRecord) {
  struct Case {
    QByteArray input;
    Records expected;
  };
  const Case cases[] = {
      {"", {}},
      {"\r", {""}},
      {"a\tb\rc\td\r", {"a\tb", "c\td"}},
      {"a\rb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r\r", {"a", "b", ""}},  // ends with two line ends: one more, empty record
      {"a\r\n\r\n", {"a", ""}},
      {"a\n\rb", {"a", "", "b"}},    // LF then CR is two line ends
      {"a\r\rb\r", {"a", "", "b"}},
      {"\xC2\xAC\t\xFF\r", {"\xC2\xAC\t\xFF"}},
  };
  for (const Case& c : cases)
    for (qsizetype size : kBlockSizes)
      EXPECT_EQ(readLines(c.input, size), c.expected) << c.input.toHex().toStdString() << " / " << size;
}

TEST(LineRecordReader, ACrLfSplitBetweenBlocksIsOneLineEnd) {
  EXPECT_EQ(readLines("ab\r\ncd\r\n", 3), (Records{"ab", "cd"}));
  EXPECT_EQ(readLines("ab\r\r\ncd", 3), (Records{"ab", "", "cd"}));
}
