// A program killed in the middle of an import leaves the database sound and
// the table as it was. The test runs this same test program a second time as
// a child that imports a large file and waits once it is well under way; the
// parent then kills it with SIGKILL.

#include "QtPrinters.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
const char* const kChildDatabase = "TARNWICK_KILLED_IMPORT_DATABASE";
const char* const kChildFile = "TARNWICK_KILLED_IMPORT_FILE";
const QByteArray kUnderWay("IMPORT UNDER WAY");

QByteArray fileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result();
}

QString tableDigest(RootsMagicDatabase& db) {
  QueryResult rows = db.select(s("SELECT count(*) || ':' || coalesce(sum(EventID), 0) || ':' || "
                                 "coalesce(group_concat(Details, ','), '') FROM EventTable"));
  return rows.ok ? rows.rows.text(0, 0) : rows.error;
}
}  // namespace

TEST(KilledImport, LeavesTheDatabaseSoundAndTheTableAsBefore) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  {
    RootsMagicFixture tree(path);
    tree.exec(s("INSERT INTO EventTable (EventID, EventType, Details) VALUES (1, 1, 'one'), (2, 2, 'two')"));
  }
  const QString data =
      folder.write(s("large"), QByteArray("7\tA detail long enough to fill pages quickly~").repeated(100'000));
  QString before;
  {
    RootsMagicDatabase db;
    ASSERT_TRUE(db.connect(path));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    before = tableDigest(db);
  }
  const QByteArray fileBefore = fileHash(path);

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildDatabase), path);
  environment.insert(QString::fromLatin1(kChildFile), data);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(), {s("--gtest_filter=KilledImportChild.*")});
  ASSERT_TRUE(child.waitForStarted(30'000));
  QByteArray output;
  while (!output.contains(kUnderWay) && child.state() == QProcess::Running && child.waitForReadyRead(120'000))
    output += child.readAllStandardOutput();
  ASSERT_TRUE(output.contains(kUnderWay)) << output.toStdString() << child.readAllStandardError().toStdString();

  ::kill(pid_t(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished(30'000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  // The child had written part of the import into the file itself, beside a
  // journal of what the pages held before.
  EXPECT_TRUE(QFile::exists(path + s("-journal")));
  EXPECT_NE(fileHash(path), fileBefore);

  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(path));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  QueryResult check = db.select(s("PRAGMA integrity_check"));
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(check.rows.text(0, 0), s("ok"));
  EXPECT_EQ(tableDigest(db), before);
}

// The child's part: it runs only when the test above starts it.
TEST(KilledImportChild, ImportsUntilKilled) {
  const QString path = qEnvironmentVariable(kChildDatabase);
  if (path.isEmpty()) GTEST_SKIP() << "run by KilledImport.LeavesTheDatabaseSoundAndTheTableAsBefore";
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(path));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  // A small page cache makes SQLite write changed pages into the file long
  // before the end, as a big import on a real tree does.
  ASSERT_TRUE(db.sqlExecute(s("PRAGMA cache_size = 16")));
  bool announced = false;
  importDelimitedFile(db, s("EventTable"), qEnvironmentVariable(kChildFile), DelimitedVariant::TabTilde,
                      {s("EventType"), s("Details")}, [&](qint64 done, qint64 total) {
                        if (!announced && done > total / 2) {
                          std::printf("%s\n", kUnderWay.constData());
                          std::fflush(stdout);
                          announced = true;
                        }
                        while (announced) QThread::sleep(1);  // wait to be killed
                        return true;
                      });
  FAIL() << "the import ended before it was killed";
}
