/*
 * Test helpers that change process-wide state for the life of an object and undo it in the
 * destructor: the default busy timeout, a file's permissions and immutable flag, the effective
 * user and group, and a folder's free space. Each constructor records what it actually managed to
 * change (`previous`, `immutable`, `switched`, `mounted`), and its destructor undoes only that.
 */
#include "HostileSupport.h"

#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

ShortBusyTimeout::ShortBusyTimeout(int milliseconds) : previous(RootsMagicDatabase::defaultBusyTimeout()) {
  RootsMagicDatabase::setDefaultBusyTimeout(milliseconds);
}

ShortBusyTimeout::~ShortBusyTimeout() { RootsMagicDatabase::setDefaultBusyTimeout(previous); }

namespace {
// The flags are read first so that only the immutable bit changes; the result is false if the open
// or either ioctl fails, as on file systems without the flag.
bool setImmutable(const QString& path, bool on) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

constexpr uid_t kNobody = 65534;
}  // namespace

ReadOnlyFile::ReadOnlyFile(const QString& file) : path(file) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  // Only root can set the immutable flag, and `immutable` records whether it took.
  if (geteuid() == 0) immutable = setImmutable(path, true);
  // Whether the system now refuses writing, whoever asks.
  QFile probe(path);
  refused = !probe.open(QIODevice::ReadWrite);
}

ReadOnlyFile::~ReadOnlyFile() {
  // The flag is cleared before the permissions change, since Linux refuses to change an immutable
  // file's mode.
  if (immutable) setImmutable(path, false);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

OrdinaryUser::OrdinaryUser() {
  if (geteuid() != 0) return;
  // The group goes first: once the effective user is nobody, setegid would be refused.
  switched = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
}

OrdinaryUser::~OrdinaryUser() {
  if (!switched) return;
  // The reverse order: the user must be root again before setegid(0) is allowed.
  if (seteuid(0) != 0 || setegid(0) != 0) qFatal("cannot return to root after acting as an ordinary user");
}

LimitedSpace::LimitedSpace(const QString& folder) : path(folder) {
  QDir().mkpath(path);
  if (geteuid() == 0)
    mounted = ::mount("tarnwick-test", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=2m,mode=0755") == 0;
}

LimitedSpace::~LimitedSpace() {
  if (mounted) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
}

void LimitedSpace::runWithRoom(qint64 room, const std::function<void()>& work) {
  if (mounted) {
    // Ballast takes all the free space but `room`.
    struct statvfs space {};
    ::statvfs(QFile::encodeName(path).constData(), &space);
    // Example: 500 free blocks of 4096 bytes is 2,048,000 bytes; with room 1000, the ballast is
    // 2,047,000 bytes, written in 64 KiB blocks with a shorter last one.
    const qint64 free = qint64(space.f_bavail) * qint64(space.f_frsize);
    const QString ballast = QDir(path).filePath(QStringLiteral(".ballast"));
    {
      QFile file(ballast);
      file.open(QIODevice::WriteOnly);
      const QByteArray block(64 * 1024, 'b');
      for (qint64 left = free - room; left > 0; left -= block.size())
        file.write(block.constData(), qMin<qint64>(left, block.size()));
    }
    work();
    QFile::remove(ballast);
    return;
  }
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limited = before;
  // The limit covers every file the process writes, so `room` caps each file's size, not the
  // folder's total.
  limited.rlim_cur = rlim_t(room);
  // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  work();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
}

QString libraryWithoutEntryPoint() {
  Dl_info info{};
  // dladdr on qVersion yields the path of the library that contains it.
  if (dladdr(reinterpret_cast<const void*>(&qVersion), &info) == 0 || !info.dli_fname) return {};
  return QFile::decodeName(info.dli_fname);
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList folderItems(const QString& path) {
  return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
