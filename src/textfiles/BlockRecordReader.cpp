#include "textfiles/BlockRecordReader.h"

BlockRecordReader::BlockRecordReader(QIODevice& device, QByteArray recordDelimiter, qsizetype size)
    : in(device), delimiter(std::move(recordDelimiter)), blockSize(qMax<qsizetype>(1, size)) {
  if (delimiter.isEmpty()) {
    readFailed = true;
    finished = true;
    error = QStringLiteral("No record delimiter was given.");
  }
}

bool BlockRecordReader::next(QByteArray& record) {
  while (!finished) {
    if (!passActive && !startPass()) {
      finished = true;
      return false;
    }
    const qsizetype at = buffer.indexOf(delimiter, searchFrom);
    if (at >= 0) {
      record = buffer.mid(recordStart, at - recordStart);
      recordStart = searchFrom = at + delimiter.size();
      return true;
    }
    if (lastPass) {
      // The delimiter after the last record ends it; it does not start an
      // empty one. Only a lone delimiter block after a buffer that already
      // ended with one stands for a last, empty record.
      finished = true;
      const bool hasRecord = recordStart < buffer.size() || keepEmptyLastRecord;
      if (hasRecord) record = buffer.mid(recordStart);
      buffer = QByteArray();
      recordStart = searchFrom = 0;
      return hasRecord;
    }
    carryOver();
    if (carryOverCheck && !carryOverCheck(QByteArrayView(buffer))) {
      checkStopped = true;
      finished = true;
      return false;
    }
  }
  return false;
}

bool BlockRecordReader::startPass() {
  if (!started) {
    started = true;
    if (!readBlock(buffer)) return false;
  }
  keepEmptyLastRecord = false;
  if (in.atEnd()) {
    lastPass = true;
  } else {
    if (!readBlock(nextBlock)) return false;
    if (in.atEnd() && nextBlock == delimiter) {
      lastPass = true;
      keepEmptyLastRecord = true;
      nextBlock.clear();
    }
  }
  passActive = true;
  return true;
}

bool BlockRecordReader::readBlock(QByteArray& block) {
  block = in.read(blockSize);
  if (block.isEmpty() && !in.atEnd()) {
    readFailed = true;
    error = in.errorString();
    return false;
  }
  totalRead += block.size();
  return true;
}

void BlockRecordReader::carryOver() {
  // The unfinished record after the last delimiter travels on, joined to the
  // block read ahead. It holds no whole delimiter, so the next search starts
  // where a delimiter split between it and the block could begin.
  buffer.remove(0, recordStart);
  searchFrom = qMax<qsizetype>(0, buffer.size() - delimiter.size() + 1);
  buffer.append(nextBlock);
  nextBlock.clear();
  recordStart = 0;
  passActive = false;
}
