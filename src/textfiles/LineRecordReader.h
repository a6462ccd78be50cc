#pragma once
// Reads the "Tab Delimited" variant line by line: a line ends at a carriage
// return, a line feed or the pair CR LF, and the ending is not part of the
// record. The line ending after the last line starts no further record, so a
// file that ends with two line endings has an empty last record. An empty
// stream has no records.
//
//   LineRecordReader reader(file);
//   QByteArray line;
//   while (reader.next(line)) use(line);

#include "textfiles/ImportLimits.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class LineRecordReader {
public:
  explicit LineRecordReader(QIODevice& device, qsizetype blockSize = ImportLimits::kBlockSize);

  bool next(QByteArray& line);

  bool failed() const { return readFailed; }
  QString errorString() const { return error; }
  qint64 bytesRead() const { return totalRead; }
  // Bytes of the lines handed out so far, with their line ends.
  qint64 bytesConsumed() const { return totalRead - (buffer.size() - lineStart); }

private:
  bool readMore();

  QIODevice& in;
  const qsizetype blockSize;
  QByteArray buffer;
  qsizetype lineStart = 0;
  qsizetype searchFrom = 0;
  bool finished = false;
  bool readFailed = false;
  QString error;
  qint64 totalRead = 0;
};
