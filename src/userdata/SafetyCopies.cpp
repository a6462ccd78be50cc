#include "userdata/SafetyCopies.h"

#include "db/GeneralMethods.h"
#include "db/IndexOrders.h"
#include "db/RootsMagicDatabase.h"
#include "userdata/Preferences.h"
#include "userdata/SafetyCopyJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QString kIndexName = QStringLiteral("SafetyCopies.json");
const QString kUnfinished = QStringLiteral(".partial");
const QString kPassed = QStringLiteral("ok");
// The record file is a few lines per copy; anything far larger is not ours.
constexpr qint64 kLargestSensibleIndex = 16 * 1024 * 1024;

// One copy as the record file has it: its file name in the folder, the full
// path and the identity of the tree it copies, when it was made, the change
// that came after it and what the check found ("ok"; empty while unchecked).
struct IndexEntry {
  QString file;
  QString tree;
  QString identity;
  QDateTime made;
  QString change;
  QString check;
  bool failed() const { return !check.isEmpty() && check != kPassed; }
};

struct Index {
  bool usable = true;  // false: the record file cannot be read; copies are found from the files
  QString trouble;     // why not
  std::vector<IndexEntry> entries;
};

// The tree's full path, the same however the tree was reached.
QString treeKey(const QString& treePath) {
  const QFileInfo info(treePath);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A file of the folder itself: a regular file, not a link to one elsewhere.
bool isOwnFile(const QFileInfo& file) { return !file.isSymLink() && file.isFile(); }

bool nameIsOurs(const QString& file) {
  return !file.isEmpty() && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) &&
         !file.startsWith(QLatin1Char('.'));
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

Index readIndex(const QString& folder) {
  Index index;
  const QString path = QDir(folder).filePath(kIndexName);
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return index;
  index.usable = false;
  if (!isOwnFile(info)) {
    index.trouble = QStringLiteral("%1 is not a file of its own (a link or a folder).").arg(native(path));
    return index;
  }
  // Opened without following a link put there since the look above.
  const int descriptor = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  QFile file;
  if (descriptor < 0 || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (descriptor >= 0) ::close(descriptor);
    index.trouble = QStringLiteral("%1 cannot be read.").arg(native(path));
    return index;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.read(kLargestSensibleIndex), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    index.trouble = QStringLiteral("%1 is not a list of safety copies.").arg(native(path));
    return index;
  }
  index.usable = true;
  for (const QJsonValue& value : document.array()) {
    const QJsonObject object = value.toObject();
    IndexEntry entry{object.value(QStringLiteral("File")).toString(),
                     object.value(QStringLiteral("Tree")).toString(),
                     object.value(QStringLiteral("Identity")).toString(),
                     QDateTime::fromString(object.value(QStringLiteral("Made")).toString(), Qt::ISODateWithMs),
                     object.value(QStringLiteral("Change")).toString(),
                     object.value(QStringLiteral("Check")).toString()};
    // A name that leads out of the folder is not one of ours.
    if (!nameIsOurs(entry.file) || entry.tree.isEmpty() || !entry.made.isValid()) continue;
    index.entries.push_back(entry);
  }
  return index;
}

// Written beside and renamed over: a link in its place is replaced, never
// followed. Not synced to the disk: on most file systems that sync would also
// wait for the whole copy just made to reach the disk, the wait that copying
// in the background spares the user. A record lost to a power cut is said,
// and the copies are then found from their files.
QString writeIndex(const QString& folder, const std::vector<IndexEntry>& entries) {
  QJsonArray array;
  for (const IndexEntry& entry : entries) {
    QJsonObject object{{QStringLiteral("File"), entry.file},
                       {QStringLiteral("Tree"), entry.tree},
                       {QStringLiteral("Made"), entry.made.toString(Qt::ISODateWithMs)}};
    if (!entry.identity.isEmpty()) object.insert(QStringLiteral("Identity"), entry.identity);
    if (!entry.change.isEmpty()) object.insert(QStringLiteral("Change"), entry.change);
    if (!entry.check.isEmpty()) object.insert(QStringLiteral("Check"), entry.check);
    array.append(object);
  }
  const QString path = QDir(folder).filePath(kIndexName);
  QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
  const QByteArray text = QJsonDocument(array).toJson();
  if (!file.open() || file.write(text) != text.size() || !file.flush())
    return QStringLiteral("%1 cannot be written: %2").arg(native(path), file.errorString());
  if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
    return QStringLiteral("%1 cannot be written: %2").arg(native(path), QString::fromLocal8Bit(std::strerror(errno)));
  file.setAutoRemove(false);  // it has the record's name now
  return {};
}

// The name for a copy: the plain one, or with " (2)", " (3)"... before the
// extension when a copy of that second is there already.
QString freeName(const QDir& folder, const QString& name) {
  const auto taken = [&](const QString& candidate) {
    const QFileInfo plain(folder.filePath(candidate)), partial(folder.filePath(candidate + kUnfinished));
    return plain.exists() || plain.isSymLink() || partial.exists() || partial.isSymLink();
  };
  if (!taken(name)) return name;
  const QFileInfo parts(name);
  const QString base = parts.completeBaseName();
  const QString extension = parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
  for (int n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
    if (!taken(candidate)) return candidate;
  }
}

// The copies of a tree as their files show them, when the record file
// cannot be read: named as copies of a tree of this name, and of this
// identity where both have one.
std::vector<IndexEntry> entriesFromFiles(const QDir& folder, const QString& treePath, const QString& identity) {
  std::vector<IndexEntry> entries;
  const QFileInfo tree(treePath);
  const QString extension = tree.suffix().isEmpty() ? QString() : QLatin1Char('.') + tree.suffix();
  const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(tree.completeBaseName()) +
                                   QStringLiteral(" (\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d)(?: \\(\\d+\\))?") +
                                   QRegularExpression::escape(extension) + QLatin1Char('$'));
  const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& file : files) {
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    if (!match.hasMatch() || !isOwnFile(file)) continue;
    IndexEntry entry{file.fileName(), treeKey(treePath),
                     QString(),       QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd hh.mm.ss")),
                     QString(),       QString()};
    RootsMagicDatabase copy;
    if (copy.connect(file.absoluteFilePath(), RootsMagicDatabase::Access::ReadOnly))
      entry.identity = SafetyCopies::identityOf(copy);
    if (!identity.isEmpty() && !entry.identity.isEmpty() && entry.identity != identity) continue;
    entries.push_back(entry);
  }
  return entries;
}

SafetyCopyResult failed(const QString& error) {
  SafetyCopyResult result;
  result.error = error;
  return result;
}

QByteArray changeCounter(int file) {
  QByteArray counter(4, '\0');
  if (::pread(file, counter.data(), 4, 24) != 4) return {};
  return counter;
}
}  // namespace

struct SafetyCopies::Pending {
  std::unique_ptr<SafetyCopyJob> job;
  QDateTime started;
  QString finalName;  // chosen when it starts, so the name tells when the tree was copied
};

SafetyCopies::SafetyCopies() = default;

SafetyCopies::~SafetyCopies() {
  treeClosed();
  checking.clear();
}

QString SafetyCopies::defaultFolder() {
  const QString preferences = preferencesFolder();
  return preferences.isEmpty() ? QString() : QDir(preferences).filePath(QStringLiteral("Backups"));
}

void SafetyCopies::setFolder(const QString& path) {
  if (path != copiesFolder) unused.reset();
  copiesFolder = path;
}

bool SafetyCopies::holds(const QString& path) const {
  if (copiesFolder.isEmpty()) return false;
  const QString folder = QFileInfo(copiesFolder).canonicalFilePath();
  return !folder.isEmpty() && QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == folder;
}

QString SafetyCopies::copyName(const QString& treePath, const QDateTime& moment) {
  const QFileInfo tree(treePath);
  QString name = tree.completeBaseName() + QLatin1Char(' ') + moment.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
  if (!tree.suffix().isEmpty()) name += QLatin1Char('.') + tree.suffix();
  return name;
}

QString SafetyCopies::identityOf(RootsMagicDatabase& db) { return db.uniqueId(); }

QString SafetyCopies::identityOfFile(const QString& path) {
  RootsMagicDatabase file;
  if (!file.connect(path, RootsMagicDatabase::Access::ReadOnly)) return {};
  return identityOf(file);
}

QString SafetyCopies::folderProblem() {
  if (copiesFolder.isEmpty()) return QStringLiteral("There is no folder for safety copies on this system.");
  const QFileInfo folder(copiesFolder);
  if (folder.isSymLink())
    return QStringLiteral("%1 is a link to another place; safety copies are made only in a folder of their own.")
        .arg(native(copiesFolder));
  if (!folder.exists()) QDir().mkpath(copiesFolder);
  const QFileInfo made(copiesFolder);
  if (made.isSymLink() || !made.isDir())
    return QStringLiteral("The folder %1 cannot be created.").arg(native(copiesFolder));
  return {};
}

void SafetyCopies::removeLeftovers() {
  const QFileInfo folder(copiesFolder);
  if (copiesFolder.isEmpty() || folder.isSymLink() || !folder.isDir()) return;
  const QFileInfoList unfinished =
      QDir(copiesFolder).entryInfoList({QLatin1Char('*') + kUnfinished}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : unfinished) {
    if (!isOwnFile(file)) continue;
    // A copy in the making keeps its file locked; only one that nobody
    // holds was left behind.
    const QByteArray path = file.absoluteFilePath().toLocal8Bit();
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) continue;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) ::unlink(path.constData());
    ::close(descriptor);
  }
}

std::unique_ptr<SafetyCopies::Pending> SafetyCopies::startCopy() {
  const QDir folder(copiesFolder);
  auto pending = std::make_unique<Pending>();
  pending->started = GeneralMethods::now();
  pending->finalName = freeName(folder, copyName(treePath, pending->started));
  pending->job =
      std::make_unique<SafetyCopyJob>(treeFile, treePath, folder.filePath(pending->finalName + kUnfinished), module);
  return pending;
}

bool SafetyCopies::startSession(RootsMagicDatabase& db) {
  if (sessionOpening == db.openingNumber() && treeFile >= 0) return true;
  treeClosed();
  if (!db.isConnected() || db.isReadOnly()) return false;
  treeFile = ::open(db.databaseFile().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (treeFile < 0) return false;
  sessionOpening = db.openingNumber();
  treePath = db.databaseFile();
  treeIdentity = identityOf(db);
  module = db.loadedModule();
  return true;
}

void SafetyCopies::treeOpened(RootsMagicDatabase& db) {
  removeLeftovers();
  if (!startSession(db) || !folderProblem().isEmpty()) return;
  unused = startCopy();
}

void SafetyCopies::treeClosed() {
  unused.reset();
  // The descriptor is closed only with no copy reading it and the tree's
  // own connection idle: closing any descriptor of a file drops every lock
  // this program holds on it.
  if (treeFile >= 0) ::close(treeFile);
  treeFile = -1;
  sessionOpening = 0;
  treePath.clear();
  treeIdentity.clear();
  module.clear();
}

bool SafetyCopies::copyNeeded(const RootsMagicDatabase& db) const {
  return db.isConnected() && !db.isReadOnly() && db.openingNumber() != settledOpening;
}

void SafetyCopies::goOnWithoutCopy(const RootsMagicDatabase& db) { settledOpening = db.openingNumber(); }

SafetyCopyResult SafetyCopies::makeCopy(RootsMagicDatabase& db, const QString& change,
                                        const ProgressCallback& progress) {
  const QString problem = folderProblem();
  if (!problem.isEmpty()) return failed(problem);
  if (!startSession(db))
    return failed(QStringLiteral("The tree %1 cannot be read for a copy.").arg(native(db.databaseFile())));
  // Done with the checks that ended meanwhile.
  checking.erase(std::remove_if(checking.begin(), checking.end(),
                                [](const std::unique_ptr<Pending>& p) { return p->job->checkResult().first; }),
                 checking.end());

  std::unique_ptr<Pending> pending = std::move(unused);
  CopyOutcome copy;
  if (pending) {
    copy = pending->job->waitForCopy(progress);
    if (copy.cancelled()) {
      SafetyCopyResult result;
      result.result = copy.result;
      return result;
    }
    // The copy from the opening holds the tree as it was then: of no use
    // when it failed (another program held the tree locked) or the tree has
    // changed since (another program wrote to it).
    bool stale = !copy.done();
    if (!stale) {
      QFile copied(pending->job->path());
      stale = !copied.open(QIODevice::ReadOnly) || !copied.seek(24) || copied.read(4) != changeCounter(treeFile);
    }
    if (stale) pending.reset();
  }
  if (!pending) {
    pending = startCopy();
    copy = pending->job->waitForCopy(progress);
  }
  if (!copy.done()) {
    SafetyCopyResult result = failed(copy.error);
    result.result = copy.result;
    result.busy = copy.busy;
    return result;
  }

  const QDir folder(copiesFolder);
  const QString finalPath = folder.filePath(pending->finalName);
  // Recorded before it is renamed: a program killed in between leaves a
  // record of a file that is not there, which is dropped, never a copy no
  // record names.
  IndexEntry entry{pending->finalName, treeKey(treePath), treeIdentity, pending->started, change, QString()};
  {
    std::lock_guard<std::mutex> guard(recordLock);
    Index index = readIndex(copiesFolder);
    if (index.usable) {
      index.entries.erase(
          std::remove_if(index.entries.begin(), index.entries.end(),
                         [&](const IndexEntry& e) { return !QFileInfo::exists(folder.filePath(e.file)); }),
          index.entries.end());
      index.entries.push_back(entry);
      index.trouble = writeIndex(copiesFolder, index.entries);
    }
    if (!index.trouble.isEmpty() && !recordTroubleSaid) {
      recordTroubleSaid = true;
      notice = QStringLiteral(
                   "Tarnwick keeps its list of safety copies in %1, but %2\nThe copies are found from "
                   "their files instead; old copies are not deleted until the list can be written.")
                   .arg(native(copiesFolder), index.trouble);
    }
  }
  QString renameError;
  if (!pending->job->keepAs(
          finalPath, [this](const QString& path, const QString& found) { recordCheck(path, found); }, &renameError))
    return failed(QStringLiteral("The copy could not be named %1: %2").arg(native(finalPath), renameError));
  checking.push_back(std::move(pending));
  settledOpening = db.openingNumber();
  prune(treePath);
  Q_EMIT copied(finalPath);
  SafetyCopyResult result;
  result.result = CopyOutcome::Result::Done;
  result.path = finalPath;
  return result;
}

void SafetyCopies::recordCheck(const QString& copyPath, const QString& problems) {
  std::lock_guard<std::mutex> guard(recordLock);
  Index index = readIndex(copiesFolder);
  if (!index.usable) return;
  const QString name = QFileInfo(copyPath).fileName();
  for (IndexEntry& entry : index.entries)
    if (entry.file == name) entry.check = problems.isEmpty() ? kPassed : problems;
  writeIndex(copiesFolder, index.entries);
}

void SafetyCopies::markFailed(const QString& copyPath, const QString& problems) {
  recordCheck(copyPath, problems.isEmpty() ? QStringLiteral("failed") : problems);
}

void SafetyCopies::prune(const QString& tree) {
  std::lock_guard<std::mutex> guard(recordLock);
  Index index = readIndex(copiesFolder);
  // Without the record no file is known for sure to be a copy: none is deleted.
  if (!index.usable) return;
  const QString key = treeKey(tree);
  const QDir folder(copiesFolder);
  std::vector<const IndexEntry*> mine;
  for (const IndexEntry& entry : index.entries)
    if (entry.tree == key) mine.push_back(&entry);
  std::stable_sort(mine.begin(), mine.end(),
                   [](const IndexEntry* a, const IndexEntry* b) { return a->made > b->made; });
  if (mine.size() <= size_t(kKeptPerTree)) return;
  QStringList removed;
  for (size_t i = kKeptPerTree; i < mine.size(); ++i) {
    const QFileInfo file(folder.filePath(mine[i]->file));
    if (!isOwnFile(file) || QFile::remove(file.absoluteFilePath())) removed << mine[i]->file;
  }
  index.entries.erase(std::remove_if(index.entries.begin(), index.entries.end(),
                                     [&](const IndexEntry& entry) { return removed.contains(entry.file); }),
                      index.entries.end());
  writeIndex(copiesFolder, index.entries);
}

std::vector<SafetyCopy> SafetyCopies::copiesOf(const QString& treePath, const QString& identity) const {
  std::vector<SafetyCopy> copies;
  const QFileInfo folderInfo(copiesFolder);
  if (copiesFolder.isEmpty() || folderInfo.isSymLink() || !folderInfo.isDir()) return copies;
  const QDir folder(copiesFolder);
  const QString key = treeKey(treePath);
  Index index;
  {
    std::lock_guard<std::mutex> guard(recordLock);
    index = readIndex(copiesFolder);
    if (!index.usable && !recordTroubleSaid) {
      recordTroubleSaid = true;
      notice = QStringLiteral(
                   "Tarnwick keeps its list of safety copies in %1, but %2\nThe copies are found from "
                   "their files instead.")
                   .arg(native(copiesFolder), index.trouble);
    }
  }
  const std::vector<IndexEntry> entries = index.usable ? index.entries : entriesFromFiles(folder, treePath, identity);
  // Later entries were made later: read from the end, copies of the same
  // moment stay newest first.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    // By path only: the genealogy program keeps a tree's identity when it
    // converts the tree to a new version, and a copy of the old version is
    // no copy of the new one.
    if (entry->tree != key || entry->failed()) continue;
    const QFileInfo file(folder.filePath(entry->file));
    if (!isOwnFile(file)) continue;
    copies.push_back({file.absoluteFilePath(), entry->made, file.size(), entry->change, entry->identity,
                      !identity.isEmpty() && !entry->identity.isEmpty() && entry->identity != identity});
  }
  std::stable_sort(copies.begin(), copies.end(),
                   [](const SafetyCopy& a, const SafetyCopy& b) { return a.made > b.made; });
  return copies;
}

QString SafetyCopies::problemsOf(const QString& copyPath, const QString& modulePath) {
  if (QFileInfo(copyPath).isSymLink()) return QStringLiteral("It is a link, not a copy.");
  RootsMagicDatabase copy;
  if (!copy.connect(copyPath, RootsMagicDatabase::Access::ReadOnly)) return copy.errorMessage();
  if (!modulePath.isEmpty() && !copy.loadModule(modulePath)) return copy.errorMessage();
  return copy.quickCheckProblems();
}

CopyOutcome SafetyCopies::restore(RootsMagicDatabase& db, const QString& copyPath) {
  CopyOutcome outcome = db.restoreFrom(copyPath);
  // Another tree's pages now: the order of its indexes is asked again.
  if (outcome.done()) IndexOrders::forget(db);
  return outcome;
}

QString SafetyCopies::takeNotice() {
  std::lock_guard<std::mutex> guard(recordLock);
  return std::exchange(notice, QString());
}

void SafetyCopies::waitForChecks() {
  for (const std::unique_ptr<Pending>& pending : checking) pending->job->waitForCheck();
}
