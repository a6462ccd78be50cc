#include "KilledAction.h"

#include "RootsMagicFixture.h"
#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace {
const char* const kTreeVariable = "TARNWICK_KILLED_ACTION_TREE";
const char* const kArgumentVariable = "TARNWICK_KILLED_ACTION_ARGUMENT";
const QByteArray kStarts("KILLED ACTION STARTS");
const QByteArray kEnded("KILLED ACTION ENDED");
const int kChildTimeoutMs = 180'000;  // a sanitized child on a busy machine

// This test program once more, running only the child test, on `tree`.
class Child {
public:
  Child(const QString& test, const QString& tree, const QString& argument) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kTreeVariable), tree);
    environment.insert(QString::fromLatin1(kArgumentVariable), argument);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  }
  ~Child() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(kChildTimeoutMs);
    }
  }

  // Reads the child's output until it holds `marker`; false when the child
  // ended or fell silent first.
  bool waitFor(const QByteArray& marker) {
    while (!output.contains(marker)) {
      if (!process.waitForReadyRead(kChildTimeoutMs)) {
        output += process.readAllStandardOutput();
        return output.contains(marker);
      }
      output += process.readAllStandardOutput();
    }
    return true;
  }
  bool running() const { return process.state() == QProcess::Running; }
  void killNow() { ::kill(pid_t(process.processId()), SIGKILL); }
  bool finished() { return process.waitForFinished(kChildTimeoutMs); }
  bool passed() const { return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0; }
  std::string log() { return (output + process.readAllStandardOutput()).toStdString(); }

private:
  QProcess process;
  QByteArray output;
};

// Equal counts and every row of the open tree's table found, by its row id,
// with the same values of the same types in `other`, compared byte for byte
// whatever the column's collation. The first difference ends the search.
bool sameRows(RootsMagicDatabase& db, const QString& other, const QString& table) {
  const QueryResult schema = db.fieldSchema(table);
  QStringList differs{QStringLiteral("b.rowid IS NULL")};
  for (int row = 0; row < schema.rows.rowCount(); ++row) {
    const QString column = DatabaseMethods::quoteIdentifier(schema.rows.text(row, QStringLiteral("ColumnName")));
    differs << QStringLiteral("a.%1 IS NOT b.%1 COLLATE BINARY OR typeof(a.%1) <> typeof(b.%1)").arg(column);
  }
  const QString quoted = DatabaseMethods::quoteIdentifier(table);
  const QString theirs = other + QLatin1Char('.') + quoted;
  const QueryResult same =
      db.select(QStringLiteral("SELECT (SELECT count(*) FROM main.%1) = (SELECT count(*) FROM %2) AND NOT EXISTS "
                               "(SELECT 1 FROM main.%1 AS a LEFT JOIN %2 AS b ON b.rowid = a.rowid WHERE %3)")
                    .arg(quoted, theirs, differs.join(QStringLiteral(" OR "))));
  return same.ok && same.rows.rowCount() == 1 && same.rows.text(0, 0) == QLatin1String("1");
}

bool sameSchema(RootsMagicDatabase& db, const QString& other) {
  const QString entries = QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master");
  const QueryResult same = db.select(
      QStringLiteral("SELECT NOT EXISTS (") + entries.arg(QStringLiteral("main")) + QStringLiteral(" EXCEPT ") +
      entries.arg(other) + QStringLiteral(") AND NOT EXISTS (") + entries.arg(other) + QStringLiteral(" EXCEPT ") +
      entries.arg(QStringLiteral("main")) + QLatin1Char(')'));
  return same.ok && same.rows.rowCount() == 1 && same.rows.text(0, 0) == QLatin1String("1");
}

// The tables (and "the schema") whose rows differ between the open tree and
// the attached database `other`.
QStringList differences(RootsMagicDatabase& db, const QString& other) {
  QStringList differing;
  if (!sameSchema(db, other)) differing << QStringLiteral("the schema");
  const QueryResult tables = db.select(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table'"));
  for (int row = 0; row < tables.rows.rowCount(); ++row) {
    const QString table = tables.rows.text(row, 0);
    if (!sameRows(db, other, table)) differing << table;
  }
  return differing;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const Kill& kill) {
  out << "after " << kill.afterMs << " ms: " << (kill.killed ? "killed" : "had ended")
      << (kill.journalLeft ? ", journal on disk" : "") << (kill.fileChanged ? ", file changed" : "") << ", left "
      << (kill.left == Kill::Left::Before  ? "the tree as before"
          : kill.left == Kill::Left::After ? "the tree as after"
                                           : "neither state")
      << (kill.detail.isEmpty() ? "" : ": ") << kill.detail.toStdString();
  return out;
}

KilledAction::KilledAction(QString tree, QString test, QString childArgument)
    : before(std::move(tree)), childTest(std::move(test)), argument(std::move(childArgument)) {
  beforeHash = fileHash(before);
}

QString KilledAction::freshCopy(const QString& name) const {
  const QString copy = QFileInfo(before).dir().filePath(name);
  QFile::remove(copy);
  QFile::remove(copy + QStringLiteral("-journal"));
  if (!QFile::copy(before, copy)) ADD_FAILURE() << "cannot copy the tree to " << copy.toStdString();
  return copy;
}

void KilledAction::runToTheEnd() {
  after = freshCopy(QStringLiteral("after-") + QFileInfo(before).fileName());
  Child child(childTest, after, argument);
  ASSERT_TRUE(child.waitFor(kStarts)) << child.log();
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(child.waitFor(kEnded)) << child.log();
  duration = int(timer.elapsed());
  ASSERT_TRUE(child.finished());
  ASSERT_TRUE(child.passed()) << child.log();

  RootsMagicDatabase db;
  afterHash = fileHash(after);
  ASSERT_TRUE(db.connect(after));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  ASSERT_TRUE(db.sqlExecute(QStringLiteral("ATTACH DATABASE ?1 AS before_action"), {before}));
  ASSERT_FALSE(differences(db, QStringLiteral("before_action")).isEmpty()) << "the action changed nothing";
}

Kill KilledAction::killAfter(int ms) {
  Kill kill;
  kill.afterMs = ms;
  const QString copy = freshCopy(QStringLiteral("killed-") + QFileInfo(before).fileName());
  {
    Child child(childTest, copy, argument);
    if (!child.waitFor(kStarts)) {
      ADD_FAILURE() << "the child did not start the action: " << child.log();
      kill.detail = QStringLiteral("not started");
      return kill;
    }
    QThread::msleep(ulong(ms));
    kill.killed = child.running();
    if (kill.killed) child.killNow();
    if (!child.finished()) ADD_FAILURE() << "the child did not end";
  }
  kill.journalLeft = QFile::exists(copy + QStringLiteral("-journal"));
  kill.fileChanged = fileHash(copy) != beforeHash;
  Kill judged = judge(copy);
  kill.left = judged.left;
  kill.detail = judged.detail;
  if (afterEachKill) afterEachKill(copy, kill);
  QFile::remove(copy);
  return kill;
}

Kill KilledAction::judge(const QString& copy) const {
  Kill kill;
  {
    // Opening reads the schema, which rolls back what a journal left behind.
    RootsMagicDatabase opened;
    if (!opened.connect(copy)) {
      kill.detail = QStringLiteral("cannot be opened: ") + opened.errorMessage();
      return kill;
    }
  }
  // A rolled-back tree is the file from before, byte for byte; a committed
  // one as a rule the file from after. Only a tree that is neither needs its
  // rows compared, which tells what differs.
  const QByteArray hash = fileHash(copy);
  if (hash == beforeHash) {
    kill.left = Kill::Left::Before;
    return kill;
  }
  if (hash == afterHash) {
    kill.left = Kill::Left::After;
    return kill;
  }
  RootsMagicDatabase db;
  if (!db.connect(copy) || !db.loadModule(rmnocaseModulePath())) {
    kill.detail = QStringLiteral("cannot be opened: ") + db.errorMessage();
    return kill;
  }
  const QueryResult check = db.select(QStringLiteral("PRAGMA integrity_check"));
  if (!check.ok || check.rows.rowCount() != 1 || check.rows.text(0, 0) != QLatin1String("ok")) {
    kill.detail = QStringLiteral("damaged: ") + (check.ok ? check.rows.text(0, 0) : check.error);
    return kill;
  }
  if (!db.sqlExecute(QStringLiteral("ATTACH DATABASE ?1 AS before_action"), {before}) ||
      !db.sqlExecute(QStringLiteral("ATTACH DATABASE ?1 AS after_action"), {after})) {
    kill.detail = db.errorMessage();
    return kill;
  }
  const QStringList fromBefore = differences(db, QStringLiteral("before_action"));
  if (fromBefore.isEmpty()) {
    kill.left = Kill::Left::Before;
    return kill;
  }
  const QStringList fromAfter = differences(db, QStringLiteral("after_action"));
  if (fromAfter.isEmpty()) {
    kill.left = Kill::Left::After;
    return kill;
  }
  kill.detail = QStringLiteral("differs from before in ") + fromBefore.join(QStringLiteral(", ")) +
                QStringLiteral(" and from after in ") + fromAfter.join(QStringLiteral(", "));
  return kill;
}

std::vector<Kill> KilledAction::killsSpreadOverTheAction(int count, double from) {
  std::vector<Kill> kills;
  const double start = duration * from;
  const double span = duration - start;
  for (int k = 0; k < count; ++k) kills.push_back(killAfter(int(start + span * (2 * k + 1) / (2 * count))));
  return kills;
}

void KilledAction::proveAllOrNothing(int count, double from) {
  ASSERT_NO_FATAL_FAILURE(runToTheEnd());
  const std::vector<Kill> kills = killsSpreadOverTheAction(count, from);
  bool struckMidTransaction = false;
  std::printf("%s, %d ms uninterrupted:\n", qPrintable(childTest), duration);
  for (const Kill& kill : kills) {
    std::ostringstream line;
    line << kill;
    std::printf("  %s\n", line.str().c_str());
    EXPECT_TRUE(kill.leftBeforeOrAfter()) << kill;
    struckMidTransaction = struckMidTransaction || kill.journalLeft;
  }
  std::printf("  %s\n", qPrintable(summary(kills)));
  std::fflush(stdout);
  EXPECT_TRUE(struckMidTransaction) << "no kill struck while the journal was on disk; the action may be too short";
}

QString KilledAction::summary(const std::vector<Kill>& kills) {
  int asBefore = 0, withJournal = 0, asAfter = 0, neither = 0;
  for (const Kill& kill : kills) {
    if (kill.left == Kill::Left::Before) ++asBefore;
    if (kill.left == Kill::Left::After) ++asAfter;
    if (kill.left == Kill::Left::Neither) ++neither;
    if (kill.journalLeft) ++withJournal;
  }
  return QStringLiteral(
             "%1 kills: %2 left the tree as before, %3 as after, %4 neither; %5 killed it with the "
             "journal on disk")
      .arg(kills.size())
      .arg(asBefore)
      .arg(asAfter)
      .arg(neither)
      .arg(withJournal);
}

namespace KilledActionChild {
QString tree() { return qEnvironmentVariable(kTreeVariable); }

QString argument() { return qEnvironmentVariable(kArgumentVariable); }

void actionStarts() {
  // Every run of the action stamps the rows it writes with the same time, so
  // the run to the end stands for what a killed run would have written.
  GeneralMethods::setNowForTesting(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
  std::printf("\n%s\n", kStarts.constData());
  std::fflush(stdout);
}

void actionEnded() {
  std::printf("\n%s\n", kEnded.constData());
  std::fflush(stdout);
}
}  // namespace KilledActionChild

QByteArray fileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result();
}
