// Fuzzes the record readers against plain reference splitters. The first
// input byte picks the record delimiter ("~" or "¬") and a tiny block size;
// the rest is the file. Every input is read with that tiny block size and
// with the default one, and must give exactly the records of splitting the
// whole file at once. The fields of each record must match a plain split too.

#include "textfiles/BlockRecordReader.h"
#include "textfiles/FieldSplitter.h"
#include "textfiles/LineRecordReader.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
using Records = std::vector<QByteArray>;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

// The whole input split at the delimiter, without one final empty piece.
Records splitWhole(const QByteArray& input, const QByteArray& delimiter) {
  Records pieces;
  qsizetype start = 0;
  for (qsizetype at; (at = input.indexOf(delimiter, start)) >= 0; start = at + delimiter.size())
    pieces.push_back(input.mid(start, at - start));
  pieces.push_back(input.mid(start));
  if (pieces.back().isEmpty()) pieces.pop_back();
  return pieces;
}

// Lines end at CR LF, CR or LF; one final empty piece is dropped.
Records splitLines(const QByteArray& input) {
  Records pieces;
  QByteArray current;
  for (qsizetype i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (c == '\r' || c == '\n') {
      pieces.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  pieces.push_back(current);
  if (pieces.back().isEmpty()) pieces.pop_back();
  return pieces;
}

Records readBlocks(const QByteArray& input, const QByteArray& delimiter, qsizetype blockSize) {
  QBuffer buffer;
  buffer.setData(input);
  buffer.open(QIODevice::ReadOnly);
  BlockRecordReader reader(buffer, delimiter, blockSize);
  Records records;
  QByteArray record;
  while (reader.next(record)) records.push_back(record);
  check(!reader.failed(), "block reader failed");
  check(reader.bytesConsumed() == input.size(), "block reader consumed");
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
  check(!reader.failed(), "line reader failed");
  check(reader.bytesConsumed() == input.size(), "line reader consumed");
  return records;
}

void checkFields(const Records& records) {
  if (records.empty()) return;
  const qsizetype count = fieldCount(records.front());
  std::vector<QByteArrayView> fields;
  for (const QByteArray& record : records) {
    QList<QByteArray> plain = record.split('\t');
    check(fieldCount(record) == plain.size(), "field count");
    splitFields(record, count, fields);
    check(qsizetype(fields.size()) == count, "fields cut to the first record");
    for (qsizetype k = 0; k < count; ++k) {
      const QByteArray expected = k < plain.size() ? plain[k] : QByteArray();
      check(fields[size_t(k)] == QByteArrayView(expected), "field text");
      (void)fieldText(fields[size_t(k)]);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const qsizetype tinySizes[] = {1, 2, 3, 4, 5, 7, 16, 64};
  const QByteArray delimiter = (data[0] & 1) ? QByteArray("\xC2\xAC") : QByteArray("~");
  const qsizetype tiny = tinySizes[(data[0] >> 1) & 7];
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

  const Records expected = splitWhole(input, delimiter);
  check(readBlocks(input, delimiter, tiny) == expected, "block records, tiny blocks");
  check(readBlocks(input, delimiter, ImportLimits::kBlockSize) == expected, "block records, default blocks");
  checkFields(expected);

  const Records lines = splitLines(input);
  check(readLines(input, tiny) == lines, "lines, tiny blocks");
  check(readLines(input, ImportLimits::kBlockSize) == lines, "lines, default blocks");
  return 0;
}
