#include "textfiles/DelimitedRecordReader.h"

DelimitedRecordReader::DelimitedRecordReader(QIODevice& device, DelimitedVariant variant, qsizetype blockSize) {
  if (variant == DelimitedVariant::TabDelimited)
    lines.emplace(device, blockSize);
  else
    blocks.emplace(device, variantInfo(variant).recordDelimiter, blockSize);
}

void DelimitedRecordReader::setCarryOverCheck(BlockRecordReader::CarryOverCheck check) {
  if (blocks) blocks->setCarryOverCheck(std::move(check));
}

bool DelimitedRecordReader::next(QByteArray& record) {
  if (!(lines ? lines->next(record) : blocks->next(record))) return false;
  if (atStart) {
    atStart = false;
    if (record.startsWith(kUtf8ByteOrderMark)) record.remove(0, kUtf8ByteOrderMark.size());
  }
  return true;
}

bool DelimitedRecordReader::failed() const { return lines ? lines->failed() : blocks->failed(); }

QString DelimitedRecordReader::errorString() const { return lines ? lines->errorString() : blocks->errorString(); }

bool DelimitedRecordReader::stopped() const { return blocks && blocks->stopped(); }

qint64 DelimitedRecordReader::bytesRead() const { return lines ? lines->bytesRead() : blocks->bytesRead(); }

qint64 DelimitedRecordReader::bytesConsumed() const {
  return lines ? lines->bytesConsumed() : blocks->bytesConsumed();
}
