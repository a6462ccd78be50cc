/*
 * Keeps a tree's undo history in an SQLite file of its own, one file for each tree path and
 * identity. A change is written through NewEntry: newEntry opens a write transaction and inserts
 * an Entry row marked waiting "entry" with this process's id; the sink gathers changeset bytes
 * into pieces of about 1 MiB, which a packer packs and storePacked writes to Piece; file counts
 * the rows per table, fills EntryTable and the entry's words, and commits. The caller then settles
 * the entry (clearing the mark and pruning) or forgets it. Taking back and making again follow the
 * same mark-then-settle order, and recover, run when an existing file opens, judges the marks of
 * processes that have ended by comparing the change's first row with the tree.
 */
#include "history/HistoryStore.h"

#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "userdata/Preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {
// Pieces of about this many bytes of changeset, each packed on its own.
constexpr int kPieceBytes = 1024 * 1024;
// Changesets up to this size are also kept whole while they are written.
constexpr qsizetype kKeptWhole = 32 * 1024 * 1024;

// The Waiting column: an entry still being written, entries being taken back, entries being made
// again; null once settled. Entries waiting "entry" are hidden from every list.
const QString kWaitingEntry = QStringLiteral("entry");
const QString kWaitingBack = QStringLiteral("back");
const QString kWaitingAgain = QStringLiteral("again");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Times are stored as UTC ISO text with milliseconds and read back in local time.
QString timeText(const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODateWithMs); }

// Empty or unreadable text, such as a null TakenBackAt, gives an invalid QDateTime.
QDateTime timeOf(const QString& text) {
  QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
  return moment.isValid() ? moment.toLocalTime() : moment;
}

// Key flags are stored as one character each, e.g. {true, false, false} as "100"; keyOf reads any
// character but '1' as false.
QString keyText(const std::vector<bool>& key) {
  QString text;
  for (bool part : key) text += part ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

std::vector<bool> keyOf(const QString& text) {
  std::vector<bool> key;
  for (QChar c : text) key.push_back(c == QLatin1Char('1'));
  return key;
}

// A writer counts as alive when it is this process, or when signal 0 reaches it or is refused for
// permission, which still means the process exists; ids of zero or less count as ended.
bool writerAlive(qint64 pid) {
  if (pid <= 0) return false;
  if (pid == qint64(::getpid())) return true;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// True when the tree holds the row as the change leaves it: an inserted row
// with its values, a changed row with its new values, a deleted row gone.
bool treeShowsAfter(RootsMagicDatabase& tree, const Changesets::ChangedRow& row) {
  // The column names come from the tree's table as it is now, in column order; a width other than
  // the row's counts as not reached.
  const QueryResult info =
      tree.select(QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main') ORDER BY cid"), {row.table});
  if (!info.ok || size_t(info.rows.rowCount()) != row.key.size()) return false;
  QStringList conditions;
  SqlValues values;
  for (size_t i = 0; i < row.key.size(); ++i) {
    // Key columns match by their value from either side, before first; other columns match their
    // after value, and a deleted row is looked for by its key alone. A column with no value, such
    // as one an update left alone, adds no condition.
    const std::optional<QVariant>& value =
        row.key[i] ? (row.before[i] ? row.before[i] : row.after[i])
                   : (row.change == Changesets::RowChange::Delete ? std::nullopt : row.after[i]);
    if (!value) continue;
    values.push_back(*value);
    // IS matches nulls, and COLLATE BINARY compares text exactly rather than by the column's own
    // collation.
    conditions << QStringLiteral("%1 IS ?%2 COLLATE BINARY")
                      .arg(DatabaseMethods::quoteIdentifier(info.rows.text(int(i), 0)))
                      .arg(values.size());
  }
  const QueryResult found =
      tree.select(QStringLiteral("SELECT count(*) FROM main.%1 WHERE %2")
                      .arg(DatabaseMethods::quoteIdentifier(row.table), conditions.join(QStringLiteral(" AND "))),
                  values);
  if (!found.ok) return false;
  const bool present = found.rows.text(0, 0) != QLatin1String("0");
  // For a delete the change reached the tree when no row with its key remains.
  return row.change == Changesets::RowChange::Delete ? !present : present;
}

// The first row of a changeset, read in the direction given.
std::optional<Changesets::ChangedRow> firstRow(const ChangesetSource& source, Changesets::Direction direction) {
  // The callback stops after the first row, so only that much of the changeset is read; an empty
  // or unreadable changeset gives nothing.
  std::optional<Changesets::ChangedRow> first;
  Changesets::forEachRow(
      source,
      [&](const Changesets::ChangedRow& row) {
        first = row;
        return false;
      },
      direction);
  return first;
}
}  // namespace

// e.g. "Person: 1 added, 1,204 changed, 0 deleted; Event: …", counts in the user's locale.
QString HistoryEntry::countsText() const {
  const QLocale locale;
  QStringList parts;
  for (const HistoryTable& table : tables)
    parts << QStringLiteral("%1: %2 added, %3 changed, %4 deleted")
                 .arg(table.table, locale.toString(table.inserted), locale.toString(table.changed),
                      locale.toString(table.deleted));
  return parts.join(QStringLiteral("; "));
}

// Empty when there is no preferences folder, which the constructor reports.
QString HistoryStore::defaultFolder() {
  const QString preferences = preferencesFolder();
  return preferences.isEmpty() ? QString() : QDir(preferences).filePath(QStringLiteral("History"));
}

// The key joins the canonical path (the absolute path while the file does not exist) and the
// identity with a newline; its SHA-256 in hex, cut to 16 digits, names the file, so "Family.db"
// gives "Family <16 digits>.history". One tree reached through links shares one history, and a
// different identity at the same path gets another.
QString HistoryStore::fileFor(const QString& folder, const QString& treePath, const QString& identity) {
  const QFileInfo tree(treePath);
  const QString canonical = tree.canonicalFilePath();
  const QString key = (canonical.isEmpty() ? tree.absoluteFilePath() : canonical) + QLatin1Char('\n') + identity;
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QDir(folder).filePath(tree.completeBaseName() + QLatin1Char(' ') + QString::fromLatin1(hash) +
                               QStringLiteral(".history"));
}

// An empty folder leaves the path empty, so nothing is ever opened and trouble says why.
HistoryStore::HistoryStore(const QString& folder, RootsMagicDatabase& treeDb, Limits limits)
    : HistoryStore(folder.isEmpty() ? QString() : fileFor(folder, treeDb.databaseFile(), treeDb.uniqueId()), treeDb,
                   limits, 0) {
  if (folder.isEmpty()) trouble = QStringLiteral("There is no folder for the history on this system.");
}

std::unique_ptr<HistoryStore> HistoryStore::atFile(const QString& storePath, RootsMagicDatabase& tree, Limits limits) {
  return std::unique_ptr<HistoryStore>(new HistoryStore(storePath, tree, limits, 0));
}

// A missing file is left unopened until newEntry or markTakingBack creates it; an existing one is
// opened and recovered at once, so marks of ended processes are judged before any entry is read.
HistoryStore::HistoryStore(const QString& storePath, RootsMagicDatabase& treeDb, Limits limits, int)
    : path(storePath), treePath(treeDb.databaseFile()), identity(treeDb.uniqueId()), limit(limits) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  if (ensureOpen()) recover(treeDb);
}

HistoryStore::~HistoryStore() = default;

// A failed write keeps the path and the store's error in trouble, which callers copy.
bool HistoryStore::run(const QString& sql, const SqlValues& values) {
  if (store->sqlExecute(sql, values)) return true;
  trouble = QStringLiteral("The history in %1 cannot be written: %2").arg(native(path), store->errorMessage());
  return false;
}

// The store is opened once; after any failure it stays null, so the next call tries again.
bool HistoryStore::ensureOpen() {
  if (store) return true;
  if (path.isEmpty()) return false;
  const QFileInfo folder(QFileInfo(path).absolutePath());
  // A folder or history file that is a symbolic link is refused; a missing folder is created, and
  // if that fails connect reports it.
  if (folder.isSymLink()) {
    trouble = QStringLiteral("%1 is a link to another place; the history is kept only in a folder of its own.")
                  .arg(native(folder.filePath()));
    return false;
  }
  if (!folder.exists()) QDir().mkpath(folder.absoluteFilePath());
  if (QFileInfo(path).isSymLink()) {
    trouble = QStringLiteral("%1 is a link, not a history.").arg(native(path));
    return false;
  }
  auto opened = std::make_unique<RootsMagicDatabase>();
  if (!opened->connect(path, RootsMagicDatabase::Access::Create)) {
    trouble = QStringLiteral("The history %1 cannot be opened: %2").arg(native(path), opened->errorMessage());
    return false;
  }
  store = std::move(opened);
  // A store whose schema cannot be made is dropped, so readers see no store.
  if (!ensureSchema()) {
    store.reset();
    return false;
  }
  trouble.clear();
  return true;
}

bool HistoryStore::ensureSchema() {
  // Space freed by dropped entries goes back to the system.
  const QueryResult pages = store->select(QStringLiteral("PRAGMA page_count"));
  // SQLite takes auto_vacuum only on a database that has no pages yet, so only a new file gets it.
  if (pages.ok && pages.rows.text(0, 0) == QLatin1String("0"))
    store->sqlExecute(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
  // FULL makes every commit wait until it is on the disk.
  store->sqlExecute(QStringLiteral("PRAGMA synchronous = FULL"));
  // AUTOINCREMENT keeps a number from being given again after its entry is deleted, which
  // redoable's comparison of numbers needs; Dropped holds at most one row, Id 1, with the newest
  // dropped number.
  const char* const schema[] = {
      "CREATE TABLE IF NOT EXISTS Tree (Path TEXT NOT NULL, Identity TEXT NOT NULL)",
      "CREATE TABLE IF NOT EXISTS Entry (Number INTEGER PRIMARY KEY AUTOINCREMENT, Made TEXT NOT NULL,"
      " Words TEXT NOT NULL DEFAULT '', Bytes INTEGER NOT NULL DEFAULT 0,"
      " StoredBackward INTEGER NOT NULL DEFAULT 0, NotUndoable TEXT, TakenBack INTEGER NOT NULL DEFAULT 0,"
      " TakenBackAt TEXT, TakenBackOrder INTEGER, NewestWhenTakenBack INTEGER, Waiting TEXT, Writer INTEGER)",
      "CREATE TABLE IF NOT EXISTS EntryTable (Entry INTEGER NOT NULL, Position INTEGER NOT NULL,"
      " TableName TEXT NOT NULL, KeyColumns TEXT NOT NULL, Inserted INTEGER NOT NULL, Changed INTEGER NOT NULL,"
      " Deleted INTEGER NOT NULL, PRIMARY KEY (Entry, Position))",
      "CREATE TABLE IF NOT EXISTS Piece (Entry INTEGER NOT NULL, Position INTEGER NOT NULL,"
      " Packed INTEGER NOT NULL, Bytes BLOB NOT NULL, PRIMARY KEY (Entry, Position))",
      "CREATE TABLE IF NOT EXISTS Dropped (Id INTEGER PRIMARY KEY CHECK (Id = 1), Newest INTEGER NOT NULL)",
  };
  for (const char* sql : schema)
    if (!run(QLatin1String(sql))) return false;
  // The Tree row is written once, with the path and identity of the first opener.
  const QueryResult named = store->select(QStringLiteral("SELECT count(*) FROM Tree"));
  if (named.ok && named.rows.text(0, 0) == QLatin1String("0"))
    return run(QStringLiteral("INSERT INTO Tree (Path, Identity) VALUES (?1, ?2)"), {treePath, identity});
  return named.ok;
}

// The where text is appended as it stands; each entry's tables are read afterwards, by Position,
// the order file wrote them in.
std::vector<HistoryEntry> HistoryStore::readEntries(const QString& where, const SqlValues& values) {
  std::vector<HistoryEntry> found;
  if (!store) return found;
  Statement rows = store->prepare(
      QStringLiteral("SELECT Number, Made, Words, Bytes, StoredBackward, NotUndoable, TakenBack, TakenBackAt "
                     "FROM Entry ") +
          where,
      values);
  while (rows.next()) {
    HistoryEntry entry;
    entry.number = rows.int64(0);
    entry.made = timeOf(rows.text(1));
    entry.words = rows.text(2);
    entry.bytes = rows.int64(3);
    entry.storedBackward = rows.int64(4) != 0;
    entry.notUndoable = rows.text(5);
    entry.takenBack = rows.int64(6) != 0;
    entry.takenBackAt = timeOf(rows.text(7));
    found.push_back(entry);
  }
  for (HistoryEntry& entry : found) {
    Statement tables = store->prepare(
        QStringLiteral("SELECT TableName, KeyColumns, Inserted, Changed, Deleted FROM EntryTable WHERE Entry = ?1 "
                       "ORDER BY Position"),
        {entry.number});
    while (tables.next())
      entry.tables.push_back(
          {tables.text(0), keyOf(tables.text(1)), tables.int64(2), tables.int64(3), tables.int64(4)});
  }
  return found;
}

std::vector<HistoryEntry> HistoryStore::entries() {
  // Newest first; entries being taken back or made again are listed, entries still being written
  // are not.
  return readEntries(QStringLiteral("WHERE Waiting IS NULL OR Waiting <> 'entry' ORDER BY Number DESC"), {});
}

std::optional<HistoryEntry> HistoryStore::entry(qint64 number) {
  std::vector<HistoryEntry> found =
      readEntries(QStringLiteral("WHERE Number = ?1 AND (Waiting IS NULL OR Waiting <> 'entry')"), {number});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<HistoryEntry> HistoryStore::newestInEffect() {
  std::vector<HistoryEntry> found =
      readEntries(QStringLiteral("WHERE TakenBack = 0 AND Waiting IS NULL ORDER BY Number DESC LIMIT 1"), {});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<HistoryEntry> HistoryStore::redoable() {
  // An entry taken back can be made again only while no entry has been made since:
  // NewestWhenTakenBack holds the highest number when it was taken back, and a newer entry raises
  // max(Number) above it. Of those, the highest TakenBackOrder wins. E.g. entries 1 to 5, 5 then 4
  // taken back (orders 1 and 2, newest 5): 4 is redoable; after a new entry 6 none is.
  std::vector<HistoryEntry> found = readEntries(
      QStringLiteral("WHERE TakenBack = 1 AND Waiting IS NULL AND NewestWhenTakenBack >= (SELECT max(Number) FROM "
                     "Entry WHERE Waiting IS NULL OR Waiting <> 'entry') ORDER BY TakenBackOrder DESC LIMIT 1"),
      {});
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Gives the oldest entry kept, and only once prune has dropped something, so a window can tell
// that older history is gone.
std::optional<HistoryEntry> HistoryStore::oldestKeptAfterDropping() {
  if (!store) return std::nullopt;
  const QueryResult dropped = store->select(QStringLiteral("SELECT count(*) FROM Dropped"));
  if (!dropped.ok || dropped.rows.text(0, 0) == QLatin1String("0")) return std::nullopt;
  std::vector<HistoryEntry> found =
      readEntries(QStringLiteral("WHERE Waiting IS NULL OR Waiting <> 'entry' ORDER BY Number LIMIT 1"), {});
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Returns a reader that streams the entry's pieces by Position and unpacks each as it is reached;
// the shared Reading keeps the statement alive in every copy of the reader. It gives -1 on
// failure, 0 at the end, or up to size bytes from one piece.
ChangesetSource HistoryStore::changeset(qint64 number) {
  struct Reading {
    Statement pieces;
    QByteArray piece;
    qsizetype offset = 0;
    bool failed = false;
  };
  auto reading = std::make_shared<Reading>();
  if (store)
    reading->pieces =
        store->prepare(QStringLiteral("SELECT Packed, Bytes FROM Piece WHERE Entry = ?1 ORDER BY Position"), {number});
  else
    reading->failed = true;
  return [reading](char* buffer, int size) -> int {
    if (reading->failed) return -1;
    // The loop skips pieces that hold no bytes.
    while (reading->offset >= reading->piece.size()) {
      if (!reading->pieces.next()) return reading->pieces.failed() ? -1 : 0;
      const QByteArray bytes = reading->pieces.bytes(1);
      reading->piece = reading->pieces.int64(0) != 0 ? qUncompress(bytes) : bytes;
      reading->offset = 0;
      // qUncompress gives empty bytes on data it cannot unpack, while an empty stored piece is
      // allowed.
      if (reading->piece.isEmpty() && !bytes.isEmpty()) {
        reading->failed = true;  // a piece that does not unpack
        return -1;
      }
    }
    const qsizetype given = std::min<qsizetype>(size, reading->piece.size() - reading->offset);
    std::memcpy(buffer, reading->piece.constData() + reading->offset, size_t(given));
    reading->offset += given;
    return int(given);
  };
}

// The write transaction begun here stays open until file commits or the NewEntry is destroyed,
// which rolls it back, so the entry and its pieces appear together. The Writer id lets recover
// judge the entry if this process ends before it is settled.
std::unique_ptr<HistoryStore::NewEntry> HistoryStore::newEntry() {
  if (!ensureOpen()) return nullptr;
  if (!store->beginWriting()) {
    trouble = QStringLiteral("The history in %1 cannot be written: %2").arg(native(path), store->errorMessage());
    return nullptr;
  }
  if (!run(QStringLiteral("INSERT INTO Entry (Made, Waiting, Writer) VALUES (?1, ?2, ?3)"),
           {timeText(GeneralMethods::now()), kWaitingEntry, qint64(::getpid())})) {
    store->rollback();
    return nullptr;
  }
  return std::unique_ptr<NewEntry>(new NewEntry(*this, store->lastRowID()));
}

HistoryStore::NewEntry::NewEntry(HistoryStore& owner, qint64 number) : store(owner), entryNumber(number) {}

HistoryStore::NewEntry::~NewEntry() {
  if (open) store.store->rollback();
}

// The sink holds this, so it must not outlive the NewEntry. A whole copy up to 32 MiB lets file
// count rows without reading the pieces back; once a write passes that size the copy is dropped
// for good. A false return stops the changeset writer when storing a piece fails.
ChangesetSink HistoryStore::NewEntry::sink() {
  return [this](const char* bytes, int size) {
    buffer.append(bytes, size);
    if (wholeKept) {
      wholeKept = whole.size() + size <= kKeptWhole;
      if (wholeKept)
        whole.append(bytes, size);
      else
        whole = QByteArray();
    }
    return buffer.size() < kPieceBytes || flush(false);
  };
}

bool HistoryStore::NewEntry::flush(bool last) {
  // exchange hands the buffer over and leaves it empty. The last flush tells the packer no more
  // comes and waits for every piece; earlier ones store only the pieces already packed.
  if (!buffer.isEmpty()) packer->hand(std::exchange(buffer, QByteArray()));
  if (last) packer->finish();
  return storePacked(last);
}

bool HistoryStore::NewEntry::storePacked(bool wait) {
  // Each piece takes the next Position; bytes sums the stored, packed sizes, which become
  // Entry.Bytes and prune's measure.
  while (std::optional<PiecePacker::Packed> piece = packer->take(wait)) {
    if (!store.run(QStringLiteral("INSERT INTO Piece (Entry, Position, Packed, Bytes) VALUES (?1, ?2, ?3, ?4)"),
                   {entryNumber, pieces, piece->packed ? 1 : 0, piece->bytes})) {
      trouble = store.trouble;
      return false;
    }
    ++pieces;
    bytes += piece->bytes.size();
  }
  return true;
}

// Order: store the rest of the bytes, count rows per table (from given counts, the whole copy, or
// the pieces read back inside this same transaction), write EntryTable, fill the entry, commit.
// After any failure open stays true and the destructor rolls everything back; after success the
// entry still waits for settle or forget.
bool HistoryStore::NewEntry::file(const QString& words, bool storedBackward, const QString& notUndoable,
                                  const std::vector<Changesets::TableCount>* knownCounts) {
  if (!open) return false;
  if (!flush(true)) return false;
  QString error;
  const Changesets::Direction direction =
      storedBackward ? Changesets::Direction::Backward : Changesets::Direction::Forward;
  const auto counted = knownCounts ? std::optional<std::vector<Changesets::TableCount>>(*knownCounts)
                       : wholeKept ? Changesets::count(changesetSource(whole), direction, &error)
                                   : Changesets::count(store.changeset(entryNumber), direction, &error);
  if (!counted) {
    trouble = QStringLiteral("The change could not be read back from the history: ") + error;
    return false;
  }
  // Position keeps the counts' table order.
  int position = 0;
  for (const Changesets::TableCount& table : *counted) {
    if (!store.run(
            QStringLiteral("INSERT INTO EntryTable (Entry, Position, TableName, KeyColumns, Inserted, "
                           "Changed, Deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
            {entryNumber, position++, table.table, keyText(table.key), table.inserted, table.updated, table.deleted})) {
      trouble = store.trouble;
      return false;
    }
  }
  if (!store.run(QStringLiteral("UPDATE Entry SET Words = ?2, Bytes = ?3, StoredBackward = ?4, NotUndoable = ?5 "
                                "WHERE Number = ?1"),
                 {entryNumber, words, bytes, storedBackward ? 1 : 0,
                  notUndoable.isEmpty() ? QVariant() : QVariant(notUndoable)}) ||
      !store.store->commit()) {
    // A failed commit leaves no trouble from run, so the store's own error is used.
    trouble = store.trouble.isEmpty() ? store.store->errorMessage() : store.trouble;
    return false;
  }
  // Cleared so the destructor does not roll back what is committed.
  open = false;
  return true;
}

// Clearing the mark makes the entry count for newestInEffect, redoable and prune, which runs after
// every settle.
void HistoryStore::settle(qint64 number) {
  if (!store) return;
  run(QStringLiteral("UPDATE Entry SET Waiting = NULL, Writer = NULL WHERE Number = ?1"), {number});
  prune();
}

// Removes the entry with its pieces and tables in one transaction; recover uses it for an entry
// whose change never reached the tree.
void HistoryStore::forget(qint64 number) {
  if (!store) return;
  TransactionGuard forgetting(*store);
  run(QStringLiteral("DELETE FROM Piece WHERE Entry = ?1"), {number});
  run(QStringLiteral("DELETE FROM EntryTable WHERE Entry = ?1"), {number});
  run(QStringLiteral("DELETE FROM Entry WHERE Number = ?1"), {number});
  forgetting.commit();
}

// All the entries are marked, with this process's id, in one transaction that must commit before
// the tree is changed, so an ended process leaves marks for recover; if one update fails the guard
// ends uncommitted.
bool HistoryStore::markTakingBack(const std::vector<qint64>& numbers, bool back) {
  if (!ensureOpen()) return false;
  TransactionGuard marking(*store);
  if (!marking.begun()) {
    trouble = QStringLiteral("The history in %1 cannot be written: %2").arg(native(path), store->errorMessage());
    return false;
  }
  for (qint64 number : numbers)
    if (!run(QStringLiteral("UPDATE Entry SET Waiting = ?2, Writer = ?3 WHERE Number = ?1"),
             {number, back ? kWaitingBack : kWaitingAgain, qint64(::getpid())}))
      return false;
  if (marking.commit()) return true;
  trouble = QStringLiteral("The history in %1 cannot be written: %2").arg(native(path), store->errorMessage());
  return false;
}

// Each entry taken back gets a TakenBackOrder one above the highest so far, in the order given, so
// numbers {5, 4} get n + 1 and n + 2 and 4 is made again first; NewestWhenTakenBack records the
// highest number then. Making again clears all four columns.
void HistoryStore::settleTakingBack(const std::vector<qint64>& numbers, bool back) {
  if (!store) return;
  TransactionGuard settling(*store);
  const QString now = timeText(GeneralMethods::now());
  for (qint64 number : numbers) {
    if (back)
      run(QStringLiteral("UPDATE Entry SET TakenBack = 1, TakenBackAt = ?2, Waiting = NULL, Writer = NULL, "
                         "TakenBackOrder = (SELECT coalesce(max(TakenBackOrder), 0) + 1 FROM Entry), "
                         "NewestWhenTakenBack = (SELECT max(Number) FROM Entry) WHERE Number = ?1"),
          {number, now});
    else
      run(QStringLiteral("UPDATE Entry SET TakenBack = 0, TakenBackAt = NULL, TakenBackOrder = NULL, "
                         "NewestWhenTakenBack = NULL, Waiting = NULL, Writer = NULL WHERE Number = ?1"),
          {number});
  }
  settling.commit();
}

// Only the marks go; the entries stay as they were, and the updates are not in one transaction.
void HistoryStore::forgetTakingBack(const std::vector<qint64>& numbers) {
  if (!store) return;
  for (qint64 number : numbers)
    run(QStringLiteral("UPDATE Entry SET Waiting = NULL, Writer = NULL WHERE Number = ?1"), {number});
}

// Only marks whose writer has ended are judged; a live process keeps its own.
void HistoryStore::recover(RootsMagicDatabase& tree) {
  // What a Tarnwick that ended before settling left: an entry whose change
  // may or may not have reached the tree, entries being taken back or made
  // again. The first row of the change tells which.
  struct Waiting {
    qint64 number;
    QString what;
    bool backward;
  };
  std::vector<Waiting> waiting;
  {
    Statement rows = store->prepare(
        QStringLiteral("SELECT Number, Waiting, Writer, StoredBackward FROM Entry WHERE Waiting IS NOT NULL "
                       "ORDER BY Number"));
    while (rows.next())
      if (!writerAlive(rows.int64(2))) waiting.push_back({rows.int64(0), rows.text(1), rows.int64(3) != 0});
  }
  // Entries taken back together are judged by the oldest, whose rows were
  // put back last.
  bool backJudged = false;
  bool backReached = false;
  std::vector<qint64> back;
  for (const Waiting& entry : waiting) {
    const bool takingBack = entry.what == kWaitingBack;
    // The direction that leaves the tree as this step leaves it.
    const bool forward = takingBack == entry.backward;
    const auto row =
        firstRow(changeset(entry.number), forward ? Changesets::Direction::Forward : Changesets::Direction::Backward);
    if (takingBack) {
      back.push_back(entry.number);
      if (!backJudged) {
        backJudged = true;
        // For taking back, a changeset with no rows counts as not reached.
        backReached = row && treeShowsAfter(tree, *row);
      }
      continue;
    }
    // For an entry being written or made again, a changeset with no rows counts as reached.
    const bool reached = !row || treeShowsAfter(tree, *row);
    if (entry.what == kWaitingEntry) {
      // A reached entry is kept and settled; an unreached one is deleted as if never made.
      if (reached)
        settle(entry.number);
      else
        forget(entry.number);
    } else if (reached) {
      settleTakingBack({entry.number}, false);
    } else {
      forgetTakingBack({entry.number});
    }
  }
  // Every entry taken back together is settled or unmarked as the oldest one's result says.
  if (!back.empty()) {
    if (backReached)
      settleTakingBack(back, true);
    else
      forgetTakingBack(back);
  }
}

void HistoryStore::prune() {
  const QueryResult held =
      store->select(QStringLiteral("SELECT count(*), total(Bytes), min(Number) FROM Entry WHERE Waiting IS NULL"));
  if (!held.ok) return;
  qint64 count = held.rows.text(0, 0).toLongLong();
  qint64 bytes = qint64(held.rows.text(0, 1).toDouble());
  if ((count <= limit.entries && bytes <= limit.bytes) || count <= 1) return;
  TransactionGuard pruning(*store);
  Statement oldest =
      store->prepare(QStringLiteral("SELECT Number, Bytes FROM Entry WHERE Waiting IS NULL ORDER BY Number"));
  std::vector<qint64> dropped;
  while ((count > limit.entries || bytes > limit.bytes) && count > 1 && oldest.next()) {
    dropped.push_back(oldest.int64(0));
    bytes -= oldest.int64(1);
    --count;
  }
  // The reading statement is finished before the rows it reads are deleted.
  oldest = Statement();
  for (qint64 number : dropped) {
    run(QStringLiteral("DELETE FROM Piece WHERE Entry = ?1"), {number});
    run(QStringLiteral("DELETE FROM EntryTable WHERE Entry = ?1"), {number});
    run(QStringLiteral("DELETE FROM Entry WHERE Number = ?1"), {number});
  }
  // INSERT OR REPLACE keeps the single Dropped row, now holding the newest number dropped.
  if (!dropped.empty())
    run(QStringLiteral("INSERT OR REPLACE INTO Dropped (Id, Newest) VALUES (1, ?1)"), {dropped.back()});
  pruning.commit();
  // Returns the pages freed by the deletions to the system; this works only for a file that got
  // incremental auto_vacuum when new.
  store->sqlExecute(QStringLiteral("PRAGMA incremental_vacuum"));
}
