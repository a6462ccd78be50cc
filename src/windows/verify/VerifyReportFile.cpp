#include "windows/verify/VerifyReportFile.h"

#include <QDir>
#include <QSaveFile>

namespace {
constexpr qsizetype kChunkBytes = 64 * 1024;

// Unbuffered writes report a short write (a full disk) as a short count, which
// a buffered flush can pass over; the rest is tried again to get the reason.
bool writeAll(QSaveFile& file, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}
}  // namespace

bool writeVerifyReport(const QString& path, const QStringList& lines, QString* error) {
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  QByteArray chunk;
  for (qsizetype i = 0; ok && i < lines.size(); ++i) {
    chunk += lines.at(i).toUtf8();
    chunk += '\n';
    if (chunk.size() >= kChunkBytes || i + 1 == lines.size()) {
      ok = writeAll(file, chunk);
      chunk.clear();
    }
  }
  if (ok) ok = file.commit();
  if (!ok) {
    if (error)
      *error = QStringLiteral("The report could not be written to %1:\n%2")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
    file.cancelWriting();  // the temporary file goes; an older report stays as it was
  }
  return ok;
}
