// The batch import window: opened once from the main window, files paired
// with tables by drops on the real list, and the batch with its stops.

#include "../DragText.h"
#include "../StartedApp.h"
#include "windows/batch/BatchImport.h"
#include "windows/batch/BatchList.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
const QByteArray kNot("\xC2\xAC");
const QString kComplete = QStringLiteral("Importation complete");

QStringList column(const QTreeWidget* list, int c) {
  QStringList texts;
  for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(c);
  return texts;
}

struct BatchWindow : StartedApp {
  TempFolder folder;
  QPointer<BatchImport> batch;

  void SetUp() override {
    StartedApp::SetUp();
    startWithModule();
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(
        s("CREATE TABLE Alpha (id INTEGER PRIMARY KEY, a TEXT UNIQUE, b TEXT DEFAULT 'dflt');"
          "CREATE TABLE Beta (id INTEGER PRIMARY KEY, a TEXT, b TEXT DEFAULT 'dflt');"
          "CREATE TABLE Gamma (id INTEGER PRIMARY KEY, a TEXT, b TEXT DEFAULT 'dflt');"
          "INSERT INTO Alpha VALUES (1, 'old', 'old');"));
    tree.close();
    open(tree.path());
    window->pbBatch->click();
    batch = window->findChild<BatchImport*>();
    ASSERT_TRUE(batch);
  }

  QString makeFolder(const char* name) {
    EXPECT_TRUE(QDir(folder.path()).mkpath(s(name)));
    return folder.file(s(name));
  }
  QString write(const QString& dir, const char* name, const QByteArray& bytes) {
    QFile file(dir + QLatin1Char('/') + s(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  void chooseFolder(const QString& path) {
    dialogs->answerPath(path);
    batch->pbSelectFolder->click();
  }
  int rowOf(const char* table) { return int(column(batch->lbTableFile, 0).indexOf(s(table))); }

  // A drag of `text` that enters the table list, moves to `row` and drops there.
  void dropOn(int row, const QString& text) {
    BatchList* list = batch->lbTableFile;
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_TRUE(item);
    ASSERT_TRUE(dragTextOnto(list, item, text));
  }
  // A drag of the pairing of `row` out of the table list, dropped elsewhere.
  void dragOut(int row) {
    BatchList* list = batch->lbTableFile;
    QMimeData mime;
    mime.setText(list->dragText(row));
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(list->viewport(), &leave);
  }
  void pair(const char* table, const QString& name) { dropOn(rowOf(table), name); }

  QStringList rows(const char* table) {
    const QueryResult r =
        application.rsqlDB->select(s("SELECT id || '|' || a || '|' || b FROM %1 ORDER BY id").arg(s(table)));
    QStringList out;
    for (const QStringList& row : r.rows.rows) out << row[0];
    return out;
  }
  // The window is gone once Qt has run its deferred deletions.
  bool closed() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return batch.isNull();
  }
};
}  // namespace

TEST_F(BatchWindow, OpensOnceWithTheTablesOfTheMainWindow) {
  window->pbBatch->click();
  EXPECT_EQ(window->findChildren<BatchImport*>().size(), 1);
  EXPECT_TRUE(batch->isVisible());
  EXPECT_EQ(batch->windowTitle(), s("Batch Import"));
  EXPECT_EQ(batch->size(), QSize(761, 604));
  QStringList tables;
  for (int r = 0; r < window->lbTable->topLevelItemCount(); ++r) tables << window->lbTable->topLevelItem(r)->text(0);
  EXPECT_EQ(column(batch->lbTableFile, 0), tables);
  EXPECT_EQ(column(batch->lbTableFile, 1), QStringList(tables.size(), QString()));
  EXPECT_EQ(batch->lbTableFile->headerItem()->text(0), s("Table"));
  EXPECT_EQ(batch->lbTableFile->headerItem()->text(1), s("FileToImport"));
  EXPECT_EQ(batch->lbFileInFolder->headerItem()->text(0), s("FilesInFolder"));
  EXPECT_EQ(batch->stWarn->text(), s("Uses Ascii 172 as the delimiter"));
  EXPECT_EQ(batch->pbSelectFolder->text(), s("Select Folder…"));
  EXPECT_EQ(batch->pbImport->text(), s("Do Import"));
  EXPECT_EQ(batch->pbCancel->text(), s("Cancel"));

  pair("Alpha", s("a.txt"));
  batch->pbCancel->click();
  EXPECT_TRUE(closed());
  window->pbBatch->click();  // a new window, without the old pairing
  batch = window->findChild<BatchImport*>();
  ASSERT_TRUE(batch);
  EXPECT_EQ(column(batch->lbTableFile, 1).join(QString()), QString());
}

TEST_F(BatchWindow, DropsPairMoveAndRemoveFileNames) {
  const int alpha = rowOf("Alpha"), beta = rowOf("Beta"), gamma = rowOf("Gamma");
  pair("Alpha", s("a.txt"));  // right after opening: pairs this row and clears none
  EXPECT_EQ(column(batch->lbTableFile, 1).join(s(",")).count(s("a.txt")), 1);
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("a.txt"));

  pair("Alpha", s("b.txt"));  // replaces
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("b.txt"));

  dropOn(beta, batch->lbTableFile_DragRow(alpha));  // moves
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), QString());
  EXPECT_EQ(batch->lbTableFile->topLevelItem(beta)->text(1), s("b.txt"));
  EXPECT_EQ(batch->dragSourceRow, -1);

  dropOn(beta, batch->lbTableFile_DragRow(beta));  // onto its own row: removed
  EXPECT_EQ(batch->lbTableFile->topLevelItem(beta)->text(1), QString());

  pair("Gamma", s("c.txt"));
  dragOut(gamma);  // out of the list: removed at once
  EXPECT_EQ(batch->lbTableFile->topLevelItem(gamma)->text(1), QString());
  EXPECT_EQ(batch->dragSourceRow, gamma);  // the drag may still come back

  // The user turns to the folder list: the table list loses the focus, and a
  // drop from there pairs its row and clears no other.
  QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(batch->lbTableFile, &focusOut);
  EXPECT_EQ(batch->dragSourceRow, -1);
  pair("Gamma", s("c.txt"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(gamma)->text(1), s("c.txt"));
  batch->lbTableFile_DragRow(gamma);
  QApplication::sendEvent(batch->lbTableFile, &focusOut);
  pair("Alpha", s("a.txt"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(gamma)->text(1), s("c.txt"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("a.txt"));

  // A drop that is not over a row changes no pairing.
  const QStringList paired = column(batch->lbTableFile, 1);
  batch->lbTableFile_DragRow(gamma);
  batch->lbTableFile_DragOver(-1);
  batch->lbTableFile_DropObject(s("x.txt"));
  EXPECT_EQ(column(batch->lbTableFile, 1), paired);
  EXPECT_EQ(batch->dragSourceRow, -1);

  batch->lbTableFile->topLevelItem(alpha)->setSelected(true);
  EXPECT_TRUE(batch->lbTableFile->selectedItems().isEmpty());
}

TEST_F(BatchWindow, TwoFilesGoIntoTwoTablesAndTheWindowCloses) {
  const QString dir = makeFolder("files");
  write(dir, "alpha.txt", "2\tx\ty" + kNot + "3\tz\tw" + kNot);       // one field per column
  write(dir, "beta.txt", "7\t7\tp\tq" + kNot + "8\t8\tr\ts" + kNot);  // PriKey first
  write(dir, "unpaired.txt", "9\tno" + kNot);
  chooseFolder(dir);
  EXPECT_EQ(column(batch->lbFileInFolder, 0), (QStringList{s("alpha.txt"), s("beta.txt"), s("unpaired.txt")}));
  dropOn(rowOf("Alpha"), batch->lbFileInFolder_DragRow(0));
  dropOn(rowOf("Beta"), batch->lbFileInFolder_DragRow(1));
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages, QStringList{kComplete});
  EXPECT_EQ(rows("Alpha"), (QStringList{s("1|old|old"), s("2|x|y"), s("3|z|w")}));
  EXPECT_EQ(rows("Beta"), (QStringList{s("1|p|q"), s("2|r|s")}));
  EXPECT_EQ(listedCount(s("Alpha")), s("3"));
  EXPECT_EQ(listedCount(s("Beta")), s("2"));
  EXPECT_EQ(listedCount(s("Gamma")), s("0"));
  EXPECT_TRUE(closed());
}

TEST_F(BatchWindow, AnEmptyFileEndsTheBatchThere) {
  const QString dir = makeFolder("files");
  write(dir, "one", "2\tone\tx" + kNot);
  write(dir, "empty", "");
  write(dir, "three", "4\tthree\tx" + kNot);
  chooseFolder(dir);
  pair("Alpha", s("one"));
  pair("Beta", s("empty"));
  pair("Gamma", s("three"));
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages, (QStringList{s("There are no records in empty. It is an empty file."), kComplete}));
  EXPECT_EQ(rows("Alpha"), (QStringList{s("1|old|old"), s("2|one|x")}));
  EXPECT_TRUE(rows("Gamma").isEmpty());
  EXPECT_TRUE(closed());
}

TEST_F(BatchWindow, AFileOverTenMillionBytesEndsTheBatchWithoutAWord) {
  const QString dir = makeFolder("files");
  QFile big(write(dir, "big", "2\tbig" + kNot));
  ASSERT_TRUE(big.resize(10'000'001));
  write(dir, "small", "3\tsmall" + kNot);
  chooseFolder(dir);
  pair("Alpha", s("big"));
  pair("Beta", s("small"));
  batch->pbImport->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(rows("Alpha"), QStringList{s("1|old|old")});
  EXPECT_TRUE(rows("Beta").isEmpty());
  EXPECT_FALSE(closed());
  EXPECT_TRUE(batch->isVisible());
}

TEST_F(BatchWindow, ASecondFolderIsAppendedAndNamesItLacksArePassedOver) {
  const QString first = makeFolder("first");
  write(first, "a.txt", "2\tfirst\tx" + kNot);
  write(first, "b.txt", "3\tfirst\tx" + kNot);
  const QString second = makeFolder("second");
  write(second, "b.txt", "4\tsecond\tx" + kNot);
  write(second, "c.txt", "5\tsecond\tx" + kNot);
  chooseFolder(first);
  chooseFolder(second);
  EXPECT_EQ(column(batch->lbFileInFolder, 0), (QStringList{s("a.txt"), s("b.txt"), s("b.txt"), s("c.txt")}));
  pair("Alpha", s("a.txt"));  // listed from the first folder only
  pair("Beta", s("b.txt"));
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages, QStringList{kComplete});
  EXPECT_EQ(rows("Alpha"), QStringList{s("1|old|old")});
  EXPECT_EQ(rows("Beta"), QStringList{s("1|second|x")});
}

TEST_F(BatchWindow, ATableWithoutColumnsIsReportedAndTheNextFileStillGoesIn) {
  const QString dir = makeFolder("files");
  write(dir, "a", "2\ta\tx" + kNot);
  write(dir, "b", "3\tb\tx" + kNot);
  chooseFolder(dir);
  pair("Alpha", s("a"));
  pair("Beta", s("b"));
  ASSERT_TRUE(application.rsqlDB->sqlExecute(s("DROP TABLE Alpha")));  // still listed in the window
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages, (QStringList{s("pbImport@Action: Cannot figure out field names"), kComplete}));
  EXPECT_EQ(rows("Beta"), QStringList{s("1|b|x")});
}

TEST_F(BatchWindow, RefusedRecordsAreReportedBeforeImportationComplete) {
  const QString dir = makeFolder("files");
  write(dir, "dup", "1\told\tx" + kNot + "2\tnew\tx" + kNot);
  chooseFolder(dir);
  pair("Alpha", s("dup"));
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages,
            (QStringList{s("dup: 1 of 2 records was refused by the database. The first refusal: UNIQUE constraint "
                           "failed: Alpha.a"),
                         kComplete}));
  EXPECT_EQ(rows("Alpha"), (QStringList{s("1|old|old"), s("2|new|x")}));
}

TEST_F(BatchWindow, WithoutAFolderDoImportDoesNothing) {
  pair("Alpha", s("a.txt"));
  batch->pbImport->click();
  dialogs->answerCancel();
  batch->pbSelectFolder->click();
  batch->pbImport->click();
  EXPECT_TRUE(dialogs->messages.isEmpty());
  EXPECT_FALSE(closed());
  EXPECT_EQ(batch->lbFileInFolder->topLevelItemCount(), 0);
}

// Pairing by keyboard: choose a file and a table, then Enter (or Pair) pairs
// them as a drop of the file on the table does; Delete (or Unpair) removes a
// pairing as dragging it out does. Each change is said to screen readers.
TEST_F(BatchWindow, EnterPairsAndDeleteUnpairsAsTheDragsDo) {
  const QString dir = makeFolder("files");
  write(dir, "a.txt", "1\xC2\xAC");
  write(dir, "b.txt", "2\xC2\xAC");
  chooseFolder(dir);
  ASSERT_EQ(column(batch->lbFileInFolder, 0), (QStringList{s("a.txt"), s("b.txt")}));
  const int alpha = rowOf("Alpha"), beta = rowOf("Beta");

  batch->lbFileInFolder->setCurrentItem(batch->lbFileInFolder->topLevelItem(0));
  batch->lbTableFile->setCurrentItem(batch->lbTableFile->topLevelItem(alpha));
  QTest::keyClick(batch->lbFileInFolder, Qt::Key_Return);
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("a.txt"));
  EXPECT_EQ(batch->lbTableFile->accessibleDescription(), s("Alpha paired with a.txt"));

  batch->lbFileInFolder->setCurrentItem(batch->lbFileInFolder->topLevelItem(1));
  batch->lbTableFile->setCurrentItem(batch->lbTableFile->topLevelItem(beta));
  batch->pbPair->click();
  batch->lbTableFile->setCurrentItem(batch->lbTableFile->topLevelItem(alpha));
  dialogs->answerOk();                                 // to the question before a second table
  QTest::keyClick(batch->lbTableFile, Qt::Key_Enter);  // b.txt replaces a.txt, Beta keeps its own
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("b.txt"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(beta)->text(1), s("b.txt"));

  QTest::keyClick(batch->lbTableFile, Qt::Key_Delete);
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), QString());
  EXPECT_EQ(batch->lbTableFile->accessibleDescription(), s("Alpha has no file"));
  batch->lbTableFile->setCurrentItem(batch->lbTableFile->topLevelItem(beta));
  batch->pbUnpair->click();
  EXPECT_EQ(column(batch->lbTableFile, 1).join(QString()), QString());

  // The same state a drop and a drag out leave.
  pair("Alpha", s("a.txt"));
  dragOut(alpha);
  EXPECT_EQ(column(batch->lbTableFile, 1).join(QString()), QString());
  EXPECT_EQ(dialogs->messages, QStringList{s("b.txt is already paired with Beta. Pair it with Alpha as well? Its "
                                             "records would then be imported into both tables.")});
}

// Reading a folder pairs each file named after a table with that table; a
// file goes to a second table only when the user says OK to the question.
TEST_F(BatchWindow, FilesNamedAfterTablesPairByThemselvesAndASecondTableIsAsked) {
  const QString dir = makeFolder("files");
  write(dir, "Alpha.txt", "9\tnamed\tx" + kNot);
  write(dir, "250314_0932Beta", "9\t9\texported\tx" + kNot);
  write(dir, "other.txt", "9\tother\tx" + kNot);
  ASSERT_TRUE(QDir(dir).mkdir(s("Gamma")));  // a folder is no file
  chooseFolder(dir);
  const int alpha = rowOf("Alpha"), beta = rowOf("Beta"), gamma = rowOf("Gamma");
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("Alpha.txt"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(beta)->text(1), s("250314_0932Beta"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(gamma)->text(1), QString());

  const QString question =
      s("Alpha.txt is already paired with Alpha. Pair it with Gamma as well? Its records would "
        "then be imported into both tables.");
  dialogs->answerCancelConfirm();
  dropOn(gamma, s("Alpha.txt"));
  EXPECT_EQ(dialogs->messages, QStringList{question});
  EXPECT_EQ(batch->lbTableFile->topLevelItem(gamma)->text(1), QString());  // Cancel: nothing changed
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("Alpha.txt"));
  EXPECT_EQ(batch->dragSourceRow, -1);

  dialogs->answerOk();
  dropOn(gamma, s("Alpha.txt"));
  EXPECT_EQ(dialogs->messages, (QStringList{question, question}));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(gamma)->text(1), s("Alpha.txt"));
  EXPECT_EQ(batch->lbTableFile->topLevelItem(alpha)->text(1), s("Alpha.txt"));

  dialogs->messages.clear();
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages, QStringList{kComplete});
  EXPECT_EQ(rows("Alpha"), (QStringList{s("1|old|old"), s("2|named|x")}));
  EXPECT_EQ(rows("Beta"), QStringList{s("1|exported|x")});
  EXPECT_EQ(rows("Gamma"), QStringList{s("1|named|x")});
  EXPECT_EQ(dialogs->unexpected, 0);
}
