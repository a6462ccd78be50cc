// A tree that another program holds: a second connection reads in a
// transaction, or holds a write lock, while the user repairs census facts and
// imports a file. Each waits the busy time, reports the database's "locked"
// message, leaves the tree as it was and the window showing what the file
// holds. A tree that cannot even be read is reported as in use, not as damaged.

#include "db/IndexOrders.h"
#include "../windows/StartedApp.h"
#include "HostileSupport.h"
#include "QtPrinters.h"
#include "textfiles/DelimitedImport.h"
#include "checks/CensusFix.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

namespace {
enum class Hold { Reading, ImmediateWrite, ExclusiveWrite };

const char* holdName(Hold hold) {
  switch (hold) {
    case Hold::Reading:
      return "Reading";
    case Hold::ImmediateWrite:
      return "ImmediateWrite";
    default:
      return "ExclusiveWrite";
  }
}

struct HeldTree : StartedApp {
  ShortBusyTimeout shortWait;
  TempFolder folder;
  std::unique_ptr<RootsMagicDatabase> otherProgram;

  QString censusTree() {
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(
        s("INSERT INTO EventTable (EventID, EventType, Note, Details) VALUES"
          " (1, 29, 'Age: 34', ''), (2, 29, '', 'Age: 12'), (3, 18, 'Age: 40', '')"));
    return tree.path();
  }
  void hold(const QString& path, Hold how) {
    otherProgram = std::make_unique<RootsMagicDatabase>();
    ASSERT_TRUE(otherProgram->connect(path));
    ASSERT_TRUE(otherProgram->loadModule(rmnocaseModulePath()));
    if (how == Hold::Reading) {
      // A read inside a transaction keeps its shared lock until the end.
      ASSERT_TRUE(otherProgram->sqlExecute(s("BEGIN")));
      ASSERT_TRUE(otherProgram->select(s("SELECT count(*) FROM EventTable")).ok);
    } else {
      ASSERT_TRUE(otherProgram->sqlExecute(how == Hold::ImmediateWrite ? s("BEGIN IMMEDIATE") : s("BEGIN EXCLUSIVE")));
    }
  }
  void letGo() {
    otherProgram->rollback();
    otherProgram.reset();
  }
  static QString events(const QString& path) {
    RootsMagicDatabase reader;
    EXPECT_TRUE(reader.connect(path));
    const QueryResult rows =
        reader.select(s("SELECT group_concat(EventID || '|' || EventType || '|' || Note || '|' || Details, ';') "
                        "FROM (SELECT * FROM EventTable ORDER BY EventID)"));
    return rows.ok ? rows.rows.text(0, 0) : rows.error;
  }
};

struct HeldWhileWorking : HeldTree, ::testing::WithParamInterface<Hold> {};
}  // namespace

TEST_P(HeldWhileWorking, CensusFixAndImportReportTheLockAndChangeNothing) {
  startWithModule();
  const QString path = censusTree();
  const QString before = events(path);
  open(path);
  ASSERT_TRUE(dialogs->messages.isEmpty());
  // The order of EventTable's indexes was judged before the lock, as at any
  // earlier change of the session (under the lock it could not be read).
  ASSERT_EQ(IndexOrders::changeRefusal(*application.rsqlDB, s("EventTable")), QString());

  // Census Fix from the Tools menu; the other program takes its lock while
  // the window is open, and the user presses the first Fix.
  QString captionBefore;
  QString captionAfter;
  bool enabledAfter = true;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_TRUE(modal);
    auto* fix = modal->findChild<QPushButton*>(s("pbRESI"));
    captionBefore = fix->text();
    hold(path, GetParam());
    fix->click();
    captionAfter = fix->text();
    enabledAfter = fix->isEnabled();
    modal->close();
  });
  // The safety copy was taken when the tree was opened, before the lock, and
  // the tree is unchanged since: it is kept without reading the tree again.
  menuItem("ToolsCensusFix")->trigger();
  EXPECT_EQ(captionBefore, s("Fix 2"));
  EXPECT_EQ(application.safetyCopies.copiesOf(path).size(), 1u);
  if (GetParam() == Hold::ExclusiveWrite) {
    // Not even counting is possible now: nothing is offered.
    EXPECT_EQ(dialogs->messages,
              (QStringList{s("database is locked"), s("The census facts cannot be counted:\ndatabase is locked")}));
    EXPECT_FALSE(enabledAfter);
  } else {
    EXPECT_EQ(dialogs->messages, QStringList{s("database is locked")});
    EXPECT_EQ(captionAfter, s("Fix 2"));  // still what the file holds
    EXPECT_TRUE(enabledAfter);
  }

  const QString file = folder.write(s("events.txt"), "29\tAge: 1~29\tAge: 2~");
  const ImportOutcome imported = importDelimitedFile(*application.rsqlDB, s("EventTable"), file,
                                                     DelimitedVariant::TabTilde, {s("EventType"), s("Note")});
  EXPECT_EQ(imported.stop, ImportOutcome::Stop::DatabaseError);
  EXPECT_EQ(imported.fatalError, GetParam() == Hold::Reading
                                     ? s("The import could not be saved, so nothing was imported: database is locked")
                                     : s("The import could not start: database is locked"));
  EXPECT_EQ(imported.recordsInserted, 0);
  EXPECT_FALSE(application.rsqlDB->inTransaction());

  letGo();
  EXPECT_EQ(events(path), before);
  EXPECT_EQ(folderItems(folder.path()).filter(s("journal")), QStringList());
  // The connection is sound once the other program lets go.
  const CensusFix::Count count = CensusFix::countResidenceFacts(*application.rsqlDB);
  EXPECT_TRUE(count.ok) << count.error.toStdString();
  EXPECT_EQ(count.rows, 2);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HeldWhileWorking,
                         ::testing::Values(Hold::Reading, Hold::ImmediateWrite, Hold::ExclusiveWrite),
                         [](const ::testing::TestParamInfo<Hold>& info) { return std::string(holdName(info.param)); });

TEST_F(HeldTree, ATreeAnotherProgramIsWritingIsReportedAsInUseNotAsDamaged) {
  startWithModule();
  const QString path = censusTree();
  hold(path, Hold::ExclusiveWrite);
  open(path);
  EXPECT_EQ(dialogs->messages, QStringList{s("Another program is using ") + path +
                                           s("; close it there and try again. (database is locked)")});
  EXPECT_FALSE(application.rsqlDB->isConnected());
  EXPECT_FALSE(menuItem("ToolsCensusFix")->isEnabled());

  letGo();
  dialogs->messages.clear();
  open(path);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_TRUE(menuItem("ToolsCensusFix")->isEnabled());
}

// A file the system will not let anyone write: browsing and verifying work,
// every write says why, and the file stays as it was.
TEST_F(HeldTree, AReadOnlyTreeIsBrowsedAndVerifiedAndEveryWriteSaysWhy) {
  startWithModule();
  const QString path = censusTree();
  ReadOnlyFile readOnly(path);
  const QByteArray before = fileBytes(path);
  {
    // Where nothing stops root, the tree is opened as the ordinary user who
    // meets a read-only file; the connection stays read-only afterwards.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    std::optional<OrdinaryUser> user;
    if (!readOnly.refusesEveryone()) user.emplace();
    open(path);
  }
  EXPECT_TRUE(application.rsqlDB->isReadOnly());
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_TRUE(window->stDatabaseName->text().startsWith(s("tree.rmtree Version 10.000")));
  EXPECT_EQ(window->lbTable->topLevelItemCount(), 31);
  window->pbVerify->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();

  QString captionAfter;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_TRUE(modal);
    auto* fix = modal->findChild<QPushButton*>(s("pbNote"));
    fix->click();
    captionAfter = fix->text();
    modal->close();
  });
  menuItem("ToolsCensusFix")->trigger();
  EXPECT_EQ(dialogs->messages,
            (QStringList{s("attempt to write a readonly database"), s("attempt to write a readonly database")}));
  EXPECT_EQ(captionAfter, s("Fix 1"));

  const QString file = folder.write(s("events.txt"), "29\tAge: 1~");
  const ImportOutcome imported = importDelimitedFile(*application.rsqlDB, s("EventTable"), file,
                                                     DelimitedVariant::TabTilde, {s("EventType"), s("Note")});
  EXPECT_EQ(imported.fatalError, s("The import could not start: attempt to write a readonly database"))
      << int(imported.stop) << " refused " << imported.recordsRefused << " " << imported.firstRefusal.toStdString();
  EXPECT_EQ(imported.recordsInserted, 0);
  EXPECT_EQ(fileBytes(path), before);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == s("VerifyWindow")) widget->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
