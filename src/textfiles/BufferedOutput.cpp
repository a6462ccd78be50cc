#include "textfiles/BufferedOutput.h"

#include <QFileDevice>

BufferedOutput::BufferedOutput(QFileDevice& output) : file(output), block(size_t(kBlockSize)) {}

bool BufferedOutput::flushBlock() {
  if (used > 0) writeThrough(block.data(), used);
  used = 0;
  return !failed();
}

void BufferedOutput::writeThrough(const char* data, qsizetype size) {
  // A write cut short (a full disk, a size limit) reports no error itself;
  // writing the rest then fails with the system's reason.
  while (size > 0 && !failed()) {
    const qint64 written = file.write(data, size);
    if (written <= 0) {
      problem = file.error() != QFileDevice::NoError ? file.errorString()
                                                     : QStringLiteral("not all data could be written");
      return;
    }
    data += written;
    size -= qsizetype(written);
  }
}
