// A disk that fills up while an export or the verification report is being
// written: the user is told, and the file written before stays whole.

#include "AppWithTree.h"
#include "HostileSupport.h"
#include "QtPrinters.h"
#include "db/GeneralMethods.h"
#include "textfiles/DelimitedExport.h"
#include "textfiles/DelimitedImport.h"
#include "textfiles/XmlExport.h"
#include "windows/verify/VerifyWindow.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct FullDisk : ::testing::Test {
  AppWithTree t;
  LimitedSpace space{t.folder.file(s("disk"))};

  void SetUp() override { GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 5))); }
  void TearDown() override { GeneralMethods::setNowForTesting(std::nullopt); }

  // What the system says when a write does not fit.
  QString reason() const { return space.isFullDisk() ? s("No space left on device") : s("File too large"); }
};
}  // namespace

TEST_F(FullDisk, AnExportThatDoesNotFitLeavesTheEarlierFileWhole) {
  RootsMagicFixture& tree = t.makeTree(10);
  tree.exec(s("INSERT INTO PersonTable (PersonID) VALUES (1), (2)"));
  t.openTree(10000);
  RootsMagicDatabase& db = *t.application.rsqlDB;
  const QString root = QDir(space.folder()).filePath(s("ExportedData"));
  const QStringList chosen{s("PriKey"), s("PersonID"), s("Note")};
  const auto exportBoth = [&] {
    return std::vector<ExportOutcome>{
        exportDelimitedText(db, s("PersonTable"), chosen, {}, DelimitedVariant::TabAscii172, root),
        exportXml(db, s("PersonTable"), chosen, {}, root)};
  };
  std::vector<QByteArray> earlier;
  for (const ExportOutcome& done : exportBoth()) {
    ASSERT_TRUE(done.ok()) << done.messages.join(s(" | ")).toStdString();
    earlier.push_back(fileBytes(done.filePath));
  }

  ASSERT_TRUE(db.sqlExecute(s("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "INSERT INTO PersonTable (PersonID, Note) SELECT i, printf('%.200c', 'n') FROM n")));
  std::vector<ExportOutcome> outcomes;
  space.runWithRoom(16 * 1024, [&] { outcomes = exportBoth(); });
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const ExportOutcome& done = outcomes[i];
    SCOPED_TRACE(done.fileName.toStdString());
    EXPECT_EQ(done.status, ExportStatus::WriteFailed);
    EXPECT_EQ(done.messages, QStringList{s("Cannot write the file ") + QDir::toNativeSeparators(done.filePath) +
                                         s(": ") + reason() + s(". Any earlier file of that name is unchanged.")});
    EXPECT_EQ(fileBytes(done.filePath), earlier[i]);
    EXPECT_EQ(folderItems(QFileInfo(done.filePath).path()), QStringList{done.fileName});
  }
}

TEST_F(FullDisk, AReportThatDoesNotFitLeavesTheEarlierReportWhole) {
  RootsMagicFixture& tree = t.makeTree(10);
  tree.exec(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
              "INSERT INTO EventTable (EventID, OwnerType, OwnerID, EventType) SELECT i, 0, 900 + i, 1 FROM n"));
  t.openTree(10000);
  QPointer<VerifyWindow> window = new VerifyWindow;
  ASSERT_GT(window->findChild<QListView*>(s("lbVerify"))->model()->rowCount(), 10);
  const QString report = QDir(space.folder()).filePath(s("verify.txt"));
  const auto save = [&] {
    t.dialogs->answerPath(report);
    window->findChild<QPushButton*>(s("pbSave"))->click();
  };
  save();
  ASSERT_EQ(t.dialogs->messages, QStringList{s("File written successfully.")});
  const QByteArray earlier = fileBytes(report);

  t.dialogs->messages.clear();
  space.runWithRoom(256, save);
  EXPECT_EQ(t.dialogs->messages, QStringList{s("The report could not be written to ") +
                                             QDir::toNativeSeparators(report) + s(":\n") + reason()});
  EXPECT_EQ(fileBytes(report), earlier);
  EXPECT_EQ(folderItems(space.folder()), QStringList{s("verify.txt")});
  delete window.data();
}

// The tree itself on the full disk: an import that cannot be kept is undone
// whole, and the tree is sound and as it was.
TEST_F(FullDisk, AnImportThatDoesNotFitIsUndoneWhole) {
  const QString path = QDir(space.folder()).filePath(s("tree.rmtree"));
  {
    RootsMagicFixture tree(path);
    tree.exec(s("INSERT INTO EventTable (EventID, EventType, Details) VALUES (100, 9, 'before')"));
  }
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(path));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  QByteArray records;
  for (int i = 0; i < 5000; ++i) records += "1\t" + QByteArray(400, 'd') + "~";
  const QString file = t.folder.write(s("events.txt"), records);

  ImportOutcome done;
  space.runWithRoom(16 * 1024, [&] {
    done = importDelimitedFile(db, s("EventTable"), file, DelimitedVariant::TabTilde, {s("EventType"), s("Details")});
  });
  EXPECT_EQ(done.stop, ImportOutcome::Stop::DatabaseError);
  EXPECT_TRUE(done.fatalError.startsWith(s("The import "))) << done.fatalError.toStdString();
  EXPECT_EQ(done.recordsInserted, 0);
  EXPECT_FALSE(db.inTransaction());
  const QueryResult events = db.select(s("SELECT group_concat(EventID || '|' || Details) FROM EventTable"));
  EXPECT_EQ(events.rows.text(0, 0), s("100|before"));
  EXPECT_EQ(db.select(s("PRAGMA integrity_check")).rows.text(0, 0), s("ok"));
}
