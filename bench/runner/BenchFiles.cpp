#include "BenchFiles.h"

#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace BenchFiles {
namespace {
QString workPath(const BenchContext& context, const QString& name) {
  return QFileInfo(context.tree).absolutePath() + QStringLiteral("/work/") + name;
}
}  // namespace

QString freshFolder(const BenchContext& context, const QString& name) {
  const QString path = workPath(context, name);
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QString folder(const BenchContext& context, const QString& name) {
  const QString path = workPath(context, name);
  QDir().mkpath(path);
  return path;
}

QString freshTreeCopy(const BenchContext& context, const QString& target, QString& error) {
  QFile::remove(target);
  QFile::remove(target + QStringLiteral("-journal"));
  if (!QFile::copy(context.tree, target)) {
    error = QStringLiteral("cannot copy the tree to ") + target;
    return {};
  }
  QFile copy(target);
  if (!copy.open(QIODevice::ReadWrite) || fsync(copy.handle()) != 0) {
    error = QStringLiteral("cannot write the copy ") + target;
    return {};
  }
  return target;
}

bool openTree(RootsMagicDatabase& db, const QString& path, const BenchContext& context, QString& error) {
  if (!db.connect(path)) {
    error = db.errorMessage();
    return false;
  }
  if (!db.loadModule(context.modulePath)) {
    error = db.errorMessage();
    return false;
  }
  return true;
}

QStringList everyField(RootsMagicDatabase& db, const QString& table) {
  QStringList fields{QStringLiteral("PriKey")};
  const QueryResult columns = db.fieldSchema(table);
  for (int row = 0; row < columns.rows.rowCount(); ++row)
    fields << columns.rows.text(row, QStringLiteral("ColumnName"));
  return fields;
}

QString onlyFileIn(const QString& folderPath) {
  const QStringList files = QDir(folderPath).entryList(QDir::Files);
  return files.size() == 1 ? folderPath + QLatin1Char('/') + files.first() : QString();
}

QString differenceBetween(const QString& first, const QString& second) {
  QFile a(first);
  QFile b(second);
  if (!a.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + first;
  if (!b.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + second;
  if (a.size() != b.size())
    return QStringLiteral("sizes differ: %1 and %2 bytes").arg(a.size()).arg(b.size());
  constexpr qint64 kChunk = 1 << 20;
  qint64 offset = 0;
  while (!a.atEnd()) {
    const QByteArray x = a.read(kChunk);
    const QByteArray y = b.read(kChunk);
    if (x != y) {
      qint64 at = 0;
      while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
      return QStringLiteral("the bytes differ at offset %1").arg(offset + at);
    }
    offset += x.size();
  }
  return {};
}

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }
}  // namespace BenchFiles
