#include "textfiles/LineRecordReader.h"

namespace {
qsizetype lineEnd(const QByteArray& text, qsizetype from) {
  for (qsizetype i = from; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') return i;
  return -1;
}
}  // namespace

LineRecordReader::LineRecordReader(QIODevice& device, qsizetype size)
    : in(device), blockSize(qMax<qsizetype>(1, size)) {}

bool LineRecordReader::next(QByteArray& line) {
  while (!finished) {
    const qsizetype at = lineEnd(buffer, searchFrom);
    if (at >= 0) {
      // A carriage return at the end of what is read may be the first half of
      // CR LF: read on before deciding.
      if (buffer[at] == '\r' && at + 1 == buffer.size() && !in.atEnd()) {
        searchFrom = at;
        if (!readMore()) return false;
        continue;
      }
      qsizetype after = at + 1;
      if (buffer[at] == '\r' && after < buffer.size() && buffer[after] == '\n') ++after;
      line = buffer.mid(lineStart, at - lineStart);
      lineStart = searchFrom = after;
      if (lineStart == buffer.size() && in.atEnd()) finished = true;
      return true;
    }
    if (in.atEnd()) {
      finished = true;
      if (lineStart >= buffer.size()) return false;
      line = buffer.mid(lineStart);
      lineStart = searchFrom = buffer.size();
      return true;
    }
    searchFrom = buffer.size();
    if (!readMore()) return false;
  }
  return false;
}

bool LineRecordReader::readMore() {
  buffer.remove(0, lineStart);
  searchFrom -= lineStart;
  lineStart = 0;
  const QByteArray block = in.read(blockSize);
  if (block.isEmpty() && !in.atEnd()) {
    readFailed = true;
    finished = true;
    error = in.errorString();
    return false;
  }
  totalRead += block.size();
  buffer.append(block);
  return true;
}
