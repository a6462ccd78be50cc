#include "HostileTree.h"

#include <QDirIterator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

LockHolder::LockHolder(const QString& path, const char* sql) {
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    db = nullptr;
  }
}

LockHolder::~LockHolder() { release(); }

void LockHolder::release() {
  if (!db) return;
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  db = nullptr;
}

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool writable(const QString& path) { return ::access(native(path).constData(), W_OK) == 0; }

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool setImmutable(const QString& path, bool on) {
  const int fd = ::open(native(path).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// The folder and everything in it, at any depth.
QStringList filesAndFolder(const QString& folder) {
  QStringList paths;
  QDirIterator items(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  while (items.hasNext()) paths << items.next();
  paths << folder;
  return paths;
}
}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : path(folder), original(folder) {
  if (::geteuid() != 0) {
    for (const QString& item : filesAndFolder(folder)) {
      if (::chmod(native(item).constData(), QFileInfo(item).isDir() ? 0555 : 0444) == 0) chmodded << item;
    }
    if (!writable(folder)) how = QStringLiteral("read-only permissions");
    return;
  }
  // Root writes whatever the permissions say: the file system must refuse.
  mountPoint = folder + QStringLiteral("-readonly");
  QDir().mkpath(mountPoint);
  if (::mount(native(folder).constData(), native(mountPoint).constData(), nullptr, MS_BIND, nullptr) == 0) {
    if (::mount(nullptr, native(mountPoint).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
        !writable(mountPoint)) {
      path = mountPoint;
      how = QStringLiteral("read-only bind mount");
      return;
    }
    whyNot = QStringLiteral("remount read-only: ") + systemReason();
    ::umount2(native(mountPoint).constData(), MNT_DETACH);
  } else {
    whyNot = QStringLiteral("bind mount: ") + systemReason();
  }
  QDir().rmdir(mountPoint);
  mountPoint.clear();
  for (const QString& item : filesAndFolder(folder)) {
    if (!setImmutable(item, true)) {
      whyNot += QStringLiteral("; immutable attribute: ") + systemReason();
      break;
    }
    immutable << item;
  }
  if (immutable.size() == filesAndFolder(folder).size() && !writable(folder)) {
    how = QStringLiteral("immutable attribute");
    return;
  }
  for (const QString& item : immutable) setImmutable(item, false);
  immutable.clear();
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (!mountPoint.isEmpty()) {
    ::umount2(native(mountPoint).constData(), MNT_DETACH);
    QDir().rmdir(mountPoint);
  }
  for (const QString& item : immutable) setImmutable(item, false);
  for (const QString& item : chmodded) ::chmod(native(item).constData(), QFileInfo(item).isDir() ? 0755 : 0644);
}

FileSizeLimit::FileSizeLimit(long long bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  previousSoft = (long long)limit.rlim_cur;
  limit.rlim_cur = rlim_t(bytes);
  previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (set) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(previousSoft);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::signal(SIGXFSZ, previousHandler);
}
