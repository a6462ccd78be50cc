#pragma once
// Splits a stream whose records each end with one delimiter ("~" or the two
// bytes of "¬") into records, reading it in blocks so that memory holds one
// buffer, one block and the longest record, never the whole file.
//
//   BlockRecordReader reader(file, QByteArray("~"));
//   QByteArray record;
//   while (reader.next(record)) use(record);
//   if (reader.failed()) show(reader.errorString());
//
// Records come back in file order, as the file's bytes: a delimiter split
// between two blocks is found once the blocks are joined. The delimiter after
// the last record yields no extra empty record, whether it ends a block or
// arrives alone in the last block; a last record without one is read too. An
// empty stream has no records. Work goes in passes: each pass splits the
// buffer, hands out its complete records and carries the unfinished one over
// into the next pass, joined to the next block.

#include "textfiles/ImportLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>

class BlockRecordReader {
public:
  // Sees the carried-over text before each pass but the first; returning
  // false stops the reader (next() then returns false and stopped() is true).
  using CarryOverCheck = std::function<bool(QByteArrayView carriedOver)>;

  BlockRecordReader(QIODevice& device, QByteArray delimiter, qsizetype blockSize = ImportLimits::kBlockSize);

  void setCarryOverCheck(CarryOverCheck check) { carryOverCheck = std::move(check); }

  // The next record; false after the last one, on a read error or when the
  // carry-over check stopped the reader.
  bool next(QByteArray& record);

  bool failed() const { return readFailed; }
  QString errorString() const { return error; }
  bool stopped() const { return checkStopped; }
  qint64 bytesRead() const { return totalRead; }
  // Bytes of the records handed out so far, with their delimiters.
  qint64 bytesConsumed() const { return totalRead - nextBlock.size() - (buffer.size() - recordStart); }

private:
  bool startPass();
  bool readBlock(QByteArray& block);
  void carryOver();

  QIODevice& in;
  const QByteArray delimiter;
  const qsizetype blockSize;
  CarryOverCheck carryOverCheck;

  QByteArray buffer;        // the text of this pass
  QByteArray nextBlock;     // the block read ahead, joined to the carry-over
  qsizetype recordStart = 0;
  qsizetype searchFrom = 0;  // no delimiter starts before this in buffer
  bool started = false;
  bool passActive = false;
  bool lastPass = false;
  bool keepEmptyLastRecord = false;
  bool finished = false;
  bool readFailed = false;
  bool checkStopped = false;
  QString error;
  qint64 totalRead = 0;
};
