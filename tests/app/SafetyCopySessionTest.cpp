// The session's safety copies: the copy started when a tree is opened and
// kept by the first change, discarded when nothing needed it; a copy before
// every whole-table change, with what came after it; the background check
// that marks a copy unfit; the Backups folder that follows no link; and
// copies told apart by the tree's own identity.

#include "PreferencesFolder.h"
#include "QtPrinters.h"
#include "RealTrees.h"
#include "RootsMagicFixture.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "userdata/SafetyCopies.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

const QDateTime kOpened(QDate(2025, 3, 14), QTime(9, 0, 0));

QByteArray versionRecordWithIdentity(const QString& identity) {
  return QByteArray("\xEF\xBB\xBF<Root><Version>10000</Version><UniqueID>") + identity.toUtf8() +
         QByteArray("</UniqueID></Root>");
}

struct SafetyCopySession : ::testing::Test {
  TempFolder folder;
  SafetyCopies copies;
  RootsMagicDatabase db;

  void SetUp() override { copies.setFolder(folder.file(s("Backups"))); }
  void TearDown() override { GeneralMethods::setNowForTesting(std::nullopt); }

  QString makeTree(const QString& name, const QString& identity = QString(), int rows = 50) {
    QDir().mkpath(QFileInfo(folder.file(name)).absolutePath());
    FixtureOptions options;
    if (!identity.isEmpty()) options.withDataRec(versionRecordWithIdentity(identity));
    RootsMagicFixture tree(folder.file(name), options);
    tree.exec(s("CREATE TABLE Rec (a TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < %1) INSERT INTO Rec SELECT 'row ' || i FROM n;")
                  .arg(rows));
    return tree.path();
  }
  void open(const QString& path) {
    ASSERT_TRUE(db.connect(path)) << db.errorMessage().toStdString();
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  }
  QStringList entries() {
    return QDir(copies.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  QString count(const QString& path) {
    RootsMagicDatabase copy;
    if (!copy.connect(path)) return copy.errorMessage();
    return copy.select(s("SELECT count(*) FROM Rec")).rows.text(0, 0);
  }
  QJsonArray record() {
    QFile file(QDir(copies.folder()).filePath(s("SafetyCopies.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).array();
  }
};
}  // namespace

TEST_F(SafetyCopySession, TheFirstChangeKeepsTheCopyStartedAtOpeningAndWholeTableChangesEachGetOne) {
  const QString tree = makeTree(s("family.rmtree"));
  open(tree);
  GeneralMethods::setNowForTesting(kOpened);
  copies.treeOpened(db);
  GeneralMethods::setNowForTesting(kOpened.addSecs(60));

  const SafetyCopyResult first = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(first.made()) << first.error.toStdString();
  // The copy is the one taken at opening: its name says so.
  EXPECT_EQ(QFileInfo(first.path).fileName(), s("family 2025-03-14 09.00.00.rmtree"));
  EXPECT_FALSE(copies.copyNeeded(db));
  ASSERT_TRUE(db.sqlExecute(s("UPDATE Rec SET a = 'edited' WHERE rowid = 1")));

  const SafetyCopyResult second = copies.makeCopy(db, s("Delete All of Rec"));
  ASSERT_TRUE(second.made()) << second.error.toStdString();
  ASSERT_TRUE(db.sqlExecute(s("DELETE FROM Rec")));
  copies.waitForChecks();

  const std::vector<SafetyCopy> listed = copies.copiesOf(tree);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].path, second.path);
  EXPECT_EQ(listed[0].change, s("Delete All of Rec"));
  EXPECT_EQ(listed[1].change, s("Edit of Rec"));
  EXPECT_EQ(count(second.path), s("50"));
  RootsMagicDatabase edited;
  ASSERT_TRUE(edited.connect(second.path));
  EXPECT_EQ(edited.select(s("SELECT a FROM Rec WHERE rowid = 1")).rows.text(0, 0), s("edited"));
  for (const QJsonValue& entry : record()) EXPECT_EQ(entry.toObject().value(s("Check")).toString(), s("ok"));
  EXPECT_EQ(entries(),
            (QStringList{s("SafetyCopies.json"), QFileInfo(first.path).fileName(), QFileInfo(second.path).fileName()}));
}

TEST_F(SafetyCopySession, ACopyOfATreeChangedSinceByAnotherProgramIsNotKept) {
  const QString tree = makeTree(s("family.rmtree"));
  open(tree);
  copies.treeOpened(db);
  {
    // Another program adds a row once the copy from the opening is whole.
    RootsMagicDatabase other;
    ASSERT_TRUE(other.connect(tree));
    QThread::msleep(200);
    ASSERT_TRUE(other.sqlExecute(s("INSERT INTO Rec VALUES ('theirs')")));
  }
  const SafetyCopyResult made = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(made.made()) << made.error.toStdString();
  EXPECT_EQ(count(made.path), s("51"));
  EXPECT_EQ(entries().filter(s(".partial")), QStringList());
}

TEST_F(SafetyCopySession, ACopyNoChangeNeededIsDiscardedAndPushesNoKeptCopyOut) {
  const QString tree = makeTree(s("family.rmtree"));
  open(tree);
  for (int i = 0; i < SafetyCopies::kKeptPerTree; ++i) {
    GeneralMethods::setNowForTesting(kOpened.addSecs(i));
    ASSERT_TRUE(copies.makeCopy(db, s("Delete All of Rec")).made());
  }
  const QStringList kept = entries();
  GeneralMethods::setNowForTesting(kOpened.addDays(1));
  open(tree);
  copies.treeOpened(db);
  copies.treeClosed();
  EXPECT_EQ(entries(), kept);
  EXPECT_EQ(copies.copiesOf(tree).size(), size_t(SafetyCopies::kKeptPerTree));
}

TEST_F(SafetyCopySession, ACopyThatFailsTheCheckIsMarkedAndNeverOffered) {
  const QString tree = makeTree(s("family.rmtree"));
  // Opened without the module: the copy cannot be read in the tree's name
  // order, and its check says so.
  ASSERT_TRUE(db.connect(tree));
  const SafetyCopyResult made = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(made.made()) << made.error.toStdString();
  copies.waitForChecks();
  ASSERT_EQ(record().size(), 1);
  EXPECT_TRUE(record()[0].toObject().value(s("Check")).toString().contains(s("RMNOCASE")))
      << QJsonDocument(record()).toJson().toStdString();
  EXPECT_TRUE(copies.copiesOf(tree).empty());

  // Restore marks a copy that fails when it is chosen.
  open(tree);
  const SafetyCopyResult good = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(good.made());
  copies.waitForChecks();
  ASSERT_EQ(copies.copiesOf(tree).size(), 1u);
  copies.markFailed(good.path, s("database disk image is malformed"));
  EXPECT_TRUE(copies.copiesOf(tree).empty());
}

TEST_F(SafetyCopySession, CopiesCarryTheTreesIdentityAsWellAsItsPath) {
  const QString first = makeTree(s("a/family.rmtree"), s("AAAA1111"));
  open(first);
  EXPECT_EQ(SafetyCopies::identityOf(db), s("AAAA1111"));
  ASSERT_TRUE(copies.makeCopy(db, s("Edit of Rec")).made());

  std::vector<SafetyCopy> listed = copies.copiesOf(first, s("AAAA1111"));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].otherTree);
  // A tree of the same identity elsewhere (the genealogy program keeps it
  // when it converts a tree to a new version) is another file: none listed.
  ASSERT_TRUE(QFile::rename(first, folder.file(s("converted.rmtree"))));
  EXPECT_TRUE(copies.copiesOf(folder.file(s("converted.rmtree")), s("AAAA1111")).empty());

  // Another tree put at the first one's path sees that copy as another tree's.
  const QString stranger = makeTree(s("a/family.rmtree"), s("BBBB2222"));
  listed = copies.copiesOf(stranger, s("BBBB2222"));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].otherTree);
  EXPECT_EQ(listed[0].identity, s("AAAA1111"));
}

TEST_F(SafetyCopySession, ARealTreesIdentityIsItsUniqueID) {
  const QString tree = copyRealTree(folder, realTrees()[2]);
  open(tree);
  EXPECT_EQ(SafetyCopies::identityOf(db), s("1000E29865A546E5B84CB96399DB7230F5D2"));
}

TEST_F(SafetyCopySession, ALeftoverPartialIsRemovedAtTheNextStartButNotOneInTheMaking) {
  const QString tree = makeTree(s("family.rmtree"), QString(), 20000);
  QDir().mkpath(copies.folder());
  const QString leftover = folder.write(s("Backups/family 2025-01-01 00.00.00.rmtree.partial"), QByteArray(4096, 'x'));
  // A link named like one points elsewhere: neither it nor its target goes.
  const QString outside = folder.write(s("outside.rmtree.partial"), QByteArray("keep"));
  const QString link = folder.file(s("Backups/linked.rmtree.partial"));
  ASSERT_TRUE(QFile::link(outside, link));
  copies.removeLeftovers();
  EXPECT_FALSE(QFile::exists(leftover));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFile::exists(outside));
  QFile::remove(link);

  open(tree);
  copies.treeOpened(db);  // its copy is a ".partial" until a change needs it
  SafetyCopies another;
  another.setFolder(copies.folder());
  another.removeLeftovers();
  const SafetyCopyResult made = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(made.made()) << made.error.toStdString();
  EXPECT_EQ(count(made.path), s("20000"));
}

TEST_F(SafetyCopySession, TheBackupsFolderFollowsNoLink) {
  const QString tree = makeTree(s("family.rmtree"));
  open(tree);
  const QString elsewhere = folder.file(s("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  const QString elsewherePartial = folder.write(s("elsewhere/x.rmtree.partial"), QByteArray("theirs"));

  // Backups itself a link: nothing is written or deleted where it points.
  ASSERT_TRUE(QFile::link(elsewhere, copies.folder()));
  copies.removeLeftovers();
  const SafetyCopyResult refused = copies.makeCopy(db, s("Edit of Rec"));
  EXPECT_FALSE(refused.made());
  EXPECT_TRUE(refused.error.contains(s("is a link"))) << refused.error.toStdString();
  EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{s("x.rmtree.partial")});
  EXPECT_TRUE(copies.copiesOf(tree).empty());
  ASSERT_TRUE(QFile::remove(copies.folder()));
  EXPECT_TRUE(QFile::exists(elsewherePartial));

  // The record file a link: the file it points to stays as it was, the copy
  // is made and found from its file, and the trouble is said once.
  ASSERT_TRUE(QDir().mkpath(copies.folder()));
  const QString target = folder.write(s("precious.txt"), QByteArray("precious"));
  ASSERT_TRUE(QFile::link(target, QDir(copies.folder()).filePath(s("SafetyCopies.json"))));
  const SafetyCopyResult made = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(made.made()) << made.error.toStdString();
  QFile precious(target);
  ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
  EXPECT_EQ(precious.readAll(), QByteArray("precious"));
  EXPECT_TRUE(copies.takeNotice().contains(s("SafetyCopies.json")));
  EXPECT_TRUE(copies.takeNotice().isEmpty());
  ASSERT_EQ(copies.copiesOf(tree).size(), 1u);
  EXPECT_EQ(copies.copiesOf(tree)[0].path, made.path);

  // A copy that is a link is never listed.
  const QString linkedCopy = QDir(copies.folder()).filePath(s("family 2020-01-01 00.00.00.rmtree"));
  ASSERT_TRUE(QFile::link(tree, linkedCopy));
  EXPECT_EQ(copies.copiesOf(tree).size(), 1u);
}

TEST_F(SafetyCopySession, ARecordFileThatIsAFolderStillFindsTheCopiesFromTheirFiles) {
  const QString tree = makeTree(s("family.rmtree"), s("CCCC3333"));
  open(tree);
  ASSERT_TRUE(QDir().mkpath(QDir(copies.folder()).filePath(s("SafetyCopies.json"))));
  for (int i = 0; i < 2; ++i) {
    GeneralMethods::setNowForTesting(kOpened.addSecs(i));
    ASSERT_TRUE(copies.makeCopy(db, s("Delete All of Rec")).made());
  }
  const std::vector<SafetyCopy> listed = copies.copiesOf(tree, s("CCCC3333"));
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].made, kOpened.addSecs(1));
  EXPECT_FALSE(copies.takeNotice().isEmpty());
  EXPECT_TRUE(copies.copiesOf(tree, s("OTHER")).empty());
}

TEST_F(SafetyCopySession, ATreeInWalModeIsCopiedWithWhatItsLogHolds) {
  const QString tree = makeTree(s("family.rmtree"));
  {
    RootsMagicDatabase wal;
    ASSERT_TRUE(wal.connect(tree));
    ASSERT_TRUE(wal.sqlExecute(s("PRAGMA journal_mode=WAL")));
  }
  open(tree);
  // Rows only in the log: a byte copy of the file alone would lose them.
  ASSERT_TRUE(db.sqlExecute(s("PRAGMA wal_autocheckpoint=0")));
  ASSERT_TRUE(db.sqlExecute(s("INSERT INTO Rec VALUES ('in the log')")));
  const SafetyCopyResult made = copies.makeCopy(db, s("Edit of Rec"));
  ASSERT_TRUE(made.made()) << made.error.toStdString();
  copies.waitForChecks();
  // A copy is one file: its check left no log or shared-memory file of
  // SQLite's beside it, and whoever opens it later finds none either.
  const QString name = QFileInfo(made.path).fileName();
  EXPECT_EQ(entries(), (QStringList{s("SafetyCopies.json"), name}));
  {
    RootsMagicDatabase copy;
    ASSERT_TRUE(copy.connect(made.path, RootsMagicDatabase::Access::ReadOnly));
    EXPECT_EQ(copy.select(s("PRAGMA journal_mode")).rows.text(0, 0), s("delete"));
    EXPECT_EQ(copy.select(s("SELECT count(*) FROM Rec")).rows.text(0, 0), s("51"));
    EXPECT_EQ(entries(), (QStringList{s("SafetyCopies.json"), name}));
  }
  EXPECT_EQ(count(made.path), s("51"));
  ASSERT_EQ(copies.copiesOf(tree).size(), 1u) << QJsonDocument(record()).toJson().toStdString();

  // A copy started at opening and never needed leaves nothing behind.
  open(tree);
  copies.treeOpened(db);
  copies.treeClosed();
  copies.waitForChecks();
  EXPECT_EQ(entries(), (QStringList{s("SafetyCopies.json"), name}));

  // Restored, the copy's rows come back and the tree keeps its own log mode.
  ASSERT_TRUE(db.sqlExecute(s("DELETE FROM Rec")));
  ASSERT_TRUE(SafetyCopies::restore(db, made.path).done());
  EXPECT_EQ(db.select(s("SELECT count(*) FROM Rec")).rows.text(0, 0), s("51"));
  EXPECT_EQ(db.select(s("PRAGMA journal_mode")).rows.text(0, 0), s("wal"));
  EXPECT_EQ(entries(), (QStringList{s("SafetyCopies.json"), name}));
}
