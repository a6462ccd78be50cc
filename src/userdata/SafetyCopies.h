#pragma once
// Safety copies: copies of the whole tree in the folder "Backups" beside the
// preferences file, as "<name> <yyyy-mm-dd hh.mm.ss>.<ext>", files the
// genealogy program opens as they are. One is kept before the first change of
// a session (from opening a tree to opening another or quitting), and one
// before every change of a whole table (Delete All, an import, a batch
// import, Census Fix, Restore); the newest ten of each tree are kept.
//
//   copies.treeOpened(db);                       // starts copying in the background
//   if (copies.copyNeeded(db)) made = copies.makeCopy(db, "Edit of PersonTable", progress);
//   ... the change ...
//   copies.treeClosed();                         // a copy never needed is deleted
//
// A copy is a byte copy of the tree's file taken under a read transaction
// (SafetyCopyJob), written under a name ending in ".partial" and renamed once
// whole; SQLite's quick_check of it runs afterwards in the background, and a
// copy that fails it is never offered. "SafetyCopies.json" in the same folder
// records which tree each copy is of (its path and the tree's own unique
// identity), when it was made, what change came after it and what the check
// found. Nothing in the folder is reached through a link, and nothing outside
// it is written or deleted.

#include "db/DatabaseCopy.h"
#include "db/Progress.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class RootsMagicDatabase;
class SafetyCopyJob;

struct SafetyCopy {
  QString path;
  QDateTime made;
  qint64 bytes = 0;
  QString change;          // what came after it ("Delete All of EventTable"); empty when unknown
  QString identity;        // the unique identity of the tree it copies; empty when it has none
  bool otherTree = false;  // its identity differs from the tree it is listed for
};

struct SafetyCopyResult {
  CopyOutcome::Result result = CopyOutcome::Result::Failed;
  QString path;       // the copy, when made
  QString error;      // why not, when failed
  bool busy = false;  // failed only because another program held the tree locked
  bool made() const { return result == CopyOutcome::Result::Done; }
  bool cancelled() const { return result == CopyOutcome::Result::Cancelled; }
};

class SafetyCopies : public QObject {
  Q_OBJECT
public:
  static constexpr int kKeptPerTree = 10;

  SafetyCopies();
  ~SafetyCopies() override;

  // "Backups" in the preferences folder; empty when the platform has none.
  static QString defaultFolder();
  QString folder() const { return copiesFolder; }
  // A copy already started for another folder is dropped.
  void setFolder(const QString& path);
  // True when path is a file in the folder: a safety copy, opened read-only.
  bool holds(const QString& path) const;

  // The file name of a copy of treePath made at moment.
  static QString copyName(const QString& treePath, const QDateTime& moment);
  // The tree's own unique identity (the UniqueID of its version record);
  // empty when it has none.
  static QString identityOf(RootsMagicDatabase& db);
  // The same, read from the tree file at path (opened read-only); empty when
  // it has none or cannot be read. The path a copy was made from is not in
  // the file: only the list of copies records it.
  static QString identityOfFile(const QString& path);

  // At start: deletes the ".partial" files that no running copy holds, left
  // by a Tarnwick that ended in the middle of a copy.
  void removeLeftovers();

  // A tree was opened: a copy of it starts in the background (when it can
  // be written), so that the first change waits only for what is left.
  void treeOpened(RootsMagicDatabase& db);
  // The tree is closed: a copy the session never needed is deleted.
  void treeClosed();

  // True when a change to the open tree must first be copied: no copy was
  // made (and none was declined) since the tree was opened, and the tree can
  // be written at all.
  bool copyNeeded(const RootsMagicDatabase& db) const;
  // The user chose to change the tree without a copy: no more copies are
  // attempted before ordinary changes until another tree is opened.
  void goOnWithoutCopy(const RootsMagicDatabase& db);

  // Keeps a copy of the open tree as it is now, before `change`: the copy
  // started at opening when it is still unused and the tree unchanged since
  // (waiting only for what is left of it), else a new one. Names it, records
  // it, prunes the tree's older copies and marks the session copied. Nothing
  // is left under a final name unless the copy is whole.
  SafetyCopyResult makeCopy(RootsMagicDatabase& db, const QString& change, const ProgressCallback& progress = {});

  // The copies of the tree at treePath, newest first, without those that
  // failed the check; with the tree's identity given, a copy whose identity
  // differs (another tree that was once at the same path) says so.
  std::vector<SafetyCopy> copiesOf(const QString& treePath, const QString& identity = QString()) const;
  // What makes a copy unfit to restore (unreadable, fails quick_check, with
  // the module at modulePath loaded); empty when it may be restored.
  static QString problemsOf(const QString& copyPath, const QString& modulePath);
  // Writes the copy back into the open tree in one transaction.
  static CopyOutcome restore(RootsMagicDatabase& db, const QString& copyPath);
  // Records that the copy failed the check, so it is never offered again.
  void markFailed(const QString& copyPath, const QString& problems);

  // What went wrong with the record file, the first time only; empty after.
  QString takeNotice();
  // Waits for the checks still running in the background (tests, benchmarks).
  void waitForChecks();

Q_SIGNALS:
  // A copy was made and kept at path.
  void copied(const QString& path);

private:
  struct Pending;
  QString folderProblem();
  std::unique_ptr<Pending> startCopy();
  bool startSession(RootsMagicDatabase& db);
  void recordCheck(const QString& copyPath, const QString& problems);
  void prune(const QString& treePath);

  QString copiesFolder = defaultFolder();
  quint64 settledOpening = 0;  // the opening of the tree whose first change is copied or declined

  // The open tree's session.
  quint64 sessionOpening = 0;
  QString treePath;
  QString treeIdentity;
  QString module;
  int treeFile = -1;
  std::unique_ptr<Pending> unused;  // the copy started at opening, until a change needs it

  mutable std::mutex recordLock;  // the record file, written from the checks' threads too
  mutable bool recordTroubleSaid = false;
  mutable QString notice;
  std::vector<std::unique_ptr<Pending>> checking;  // kept copies whose check still runs
};
