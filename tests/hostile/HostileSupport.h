#pragma once
// What the hostile cases set up around a test: a short wait for another
// program's lock, a file the system will not let anyone write, a moment as an
// ordinary user, a disk with little room, and a real library that is no
// SQLite extension.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// New connections give up on another program's lock after `milliseconds`
// instead of five seconds; the earlier default comes back at the end.
class ShortBusyTimeout {
public:
  explicit ShortBusyTimeout(int milliseconds = 150);
  ~ShortBusyTimeout();

private:
  int previous;
};

// Makes a file read-only as a user meets one: its write permissions go, and
// when running as root (whom permissions do not stop) the file is also made
// immutable where the file system allows, which stops root too.
// refusesEveryone() is false when root could still write it; open it as an
// OrdinaryUser then, and the connection is read-only all the same.
class ReadOnlyFile {
public:
  explicit ReadOnlyFile(const QString& path);
  ~ReadOnlyFile();
  bool refusesEveryone() const { return refused; }

private:
  QString path;
  bool immutable = false;
  bool refused = false;
};

// Acts as an ordinary user ("nobody") while it lives when the tests run as
// root, so that file permissions apply; as any other user it does nothing.
// Folders the ordinary user must reach need to be searchable by others.
class OrdinaryUser {
public:
  OrdinaryUser();
  ~OrdinaryUser();
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
  bool switched = false;
};

// A folder with room for only a few more bytes. As root a small tmpfs is
// mounted there, so a write past the room fails with "No space left on
// device"; where mounting is not allowed, a file size limit makes writes past
// the room fail instead ("File too large").
class LimitedSpace {
public:
  explicit LimitedSpace(const QString& folder);
  ~LimitedSpace();
  LimitedSpace(const LimitedSpace&) = delete;
  LimitedSpace& operator=(const LimitedSpace&) = delete;

  QString folder() const { return path; }
  bool isFullDisk() const { return mounted; }
  // Runs work with only `room` bytes left for any file written in it.
  void runWithRoom(qint64 room, const std::function<void()>& work);

private:
  QString path;
  bool mounted = false;
};

// A real shared library that has no sqlite3_extension_init (Qt Core's).
QString libraryWithoutEntryPoint();

QByteArray fileBytes(const QString& path);
// The names in a folder, sorted, hidden ones included: a leftover temporary
// file shows here.
QStringList folderItems(const QString& path);
