#include "cli/CommandOutput.h"

#include <QFileDevice>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
QString reasonOf(const QFileDevice& device) {
  return device.error() != QFileDevice::NoError ? device.errorString()
                                                : QStringLiteral("not all data could be written");
}
}  // namespace

bool CommandOutput::write(const QByteArray& bytes) {
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  // A write cut short (a full disk, a size limit) reports no error itself;
  // writing the rest then fails with the system's reason.
  while (left > 0 && !failed()) {
    const qint64 written = output.write(data, left);
    if (written <= 0) {
      writeFailed(reasonOf(output));
      break;
    }
    data += written;
    left -= written;
  }
  return !failed();
}

bool CommandOutput::line(const QString& text) { return write(text.toUtf8() + '\n'); }

bool CommandOutput::finish() {
  if (failed()) return false;
  if (!output.flush()) {
    writeFailed(reasonOf(output));
    return false;
  }
#ifdef Q_OS_UNIX
  // Some file systems (network ones, those that allocate late) find out that
  // the disk is full only when they write the data out.
  const int descriptor = output.handle();
  struct stat target {};
  if (descriptor >= 0 && ::fstat(descriptor, &target) == 0 && S_ISREG(target.st_mode) &&
      ::fdatasync(descriptor) != 0 && errno != EINVAL && errno != EROFS)
    writeFailed(QString::fromLocal8Bit(std::strerror(errno)));
#endif
  return !failed();
}

QString CommandOutput::failure() const { return QStringLiteral("Cannot write to standard output: ") + problem; }

void CommandOutput::writeFailed(const QString& reason) {
  if (!failed()) problem = reason.isEmpty() ? QStringLiteral("not all data could be written") : reason;
}
