// The verification window: the run it starts, its layout and the report file.

#include "AppWithTree.h"
#include "LongQueries.h"
#include "VerifyTrees.h"
#include "windows/verify/VerifyWindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QEvent>
#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray reportBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + '\n';
  return bytes;
}

// Runs the checks by creating the window, as the Verify button does.
struct VerifyWindowTest : ::testing::Test {
  AppWithTree t;
  QPointer<VerifyWindow> window;

  void TearDown() override { delete window.data(); }

  void openWindow(int generation, qint64 version, bool broken) {
    RootsMagicFixture& tree = t.makeTree(generation);
    addValidLinks(tree, generation);
    if (broken) addBrokenLinks(tree, generation);
    t.openTree(version);
    window = new VerifyWindow;
  }

  QListView* list() const { return window->findChild<QListView*>(s("lbVerify")); }
  QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(s(name)); }

  QStringList shownLines() const {
    QStringList lines;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
    return lines;
  }

  // Presses Save with the given answer to the save dialog.
  void save(const QString& path) {
    if (path.isEmpty())
      t.dialogs->answerCancel();
    else
      t.dialogs->answerPath(path);
    button("pbSave")->click();
  }
};

// Simulates a full disk: writes past a few bytes fail instead of stopping the process.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
  }

private:
  rlimit previous{};
  void (*previousHandler)(int) = nullptr;
};
}  // namespace

TEST_F(VerifyWindowTest, ShowsTheFindingsOfItsRunInATitledWindow) {
  openWindow(10, 10000, true);
  EXPECT_EQ(window->windowTitle(), s("Verification"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(shownLines(), expectedLines(10, 10000));
  EXPECT_EQ(button("pbClose")->text(), s("Close"));
  EXPECT_EQ(button("pbSave")->text(), s("Save"));
  EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->messages.join(s(" | ")).toStdString();
}

TEST_F(VerifyWindowTest, TheListFollowsEveryEdgeAndTheButtonsTheBottomRightCorner) {
  openWindow(7, 6000, false);
  // At least 600 wide: wider where the font needs it for the counts beside the buttons.
  const int width = window->width();
  EXPECT_GE(width, 600);
  EXPECT_EQ(window->height(), 400);
  EXPECT_EQ(list()->geometry(), QRect(0, 0, width, 348));
  EXPECT_EQ(button("pbClose")->geometry(), QRect(width - 100, 360, 80, 20));
  EXPECT_EQ(button("pbSave")->geometry(), QRect(width - 192, 360, 80, 20));
  EXPECT_EQ(button("pbMend")->geometry(), QRect(width - 284, 360, 80, 20));
  window->resize(900, 650);
  EXPECT_EQ(list()->geometry(), QRect(0, 0, 900, 598));
  EXPECT_EQ(button("pbClose")->geometry(), QRect(800, 610, 80, 20));
  EXPECT_EQ(button("pbSave")->geometry(), QRect(708, 610, 80, 20));
}

TEST_F(VerifyWindowTest, SavesEveryLineWithItsLineFeedAndItsTrailingBlanksAsUtf8) {
  openWindow(10, 10000, true);
  const QString path = t.folder.write(s("verify.txt"), QByteArray("an older and much longer report\n").repeated(50));
  save(path);
  ASSERT_EQ(t.dialogs->requests.size(), 1u);
  EXPECT_EQ(t.dialogs->requests[0].suggestedName, s("verify.txt"));
  EXPECT_EQ(t.dialogs->requests[0].filter, s("Text Files (*.txt)"));
  EXPECT_EQ(t.dialogs->messages, QStringList{s("File written successfully.")});
  const QByteArray bytes = readFile(path);
  EXPECT_EQ(bytes, reportBytes(expectedLines(10, 10000)));
  EXPECT_TRUE(bytes.contains("points to invalid PlaceId \nPlaceTable - Place Detail"));
  EXPECT_TRUE(bytes.contains("PlaceTable Z\xC3\xBCrich (146)"));
  EXPECT_TRUE(bytes.endsWith("points to invalid PlaceId \n"));
}

TEST_F(VerifyWindowTest, AnEmptyReportSavesAnEmptyFile) {
  openWindow(7, 6000, false);
  EXPECT_TRUE(shownLines().isEmpty());
  const QString path = t.folder.write(s("verify.txt"), QByteArray("old findings\n"));
  save(path);
  EXPECT_EQ(t.dialogs->messages, QStringList{s("File written successfully.")});
  EXPECT_EQ(readFile(path), QByteArray(""));
}

TEST_F(VerifyWindowTest, ACancelledDialogWritesNothing) {
  openWindow(10, 10000, true);
  const QString path = t.folder.write(s("verify.txt"), QByteArray("old findings\n"));
  save(QString());
  EXPECT_EQ(t.dialogs->messages, QStringList{s("No file specified.")});
  EXPECT_EQ(readFile(path), QByteArray("old findings\n"));
}

TEST_F(VerifyWindowTest, AFailedWriteKeepsTheOlderReportAndSaysSo) {
  openWindow(10, 10000, true);
  const QByteArray older("old findings\n");
  const QString path = t.folder.write(s("verify.txt"), older);
  {
    FileSizeLimit diskFull(64);  // far less than the report
    save(path);
  }
  ASSERT_EQ(t.dialogs->messages.size(), 1);
  EXPECT_TRUE(t.dialogs->messages[0].startsWith(s("The report could not be written to ")))
      << t.dialogs->messages[0].toStdString();
  EXPECT_EQ(readFile(path), older);

  save(t.folder.file(s("no such folder/verify.txt")));
  ASSERT_EQ(t.dialogs->messages.size(), 2);
  EXPECT_TRUE(t.dialogs->messages[1].startsWith(s("The report could not be written to ")));
  EXPECT_FALSE(t.dialogs->messages.contains(s("File written successfully.")));

  save(path);  // the window is still fine
  EXPECT_EQ(t.dialogs->messages.last(), s("File written successfully."));
  EXPECT_EQ(readFile(path), reportBytes(expectedLines(10, 10000)));
}

TEST_F(VerifyWindowTest, AFailingCheckKeepsTheLinesFoundSoFarAndNamesTheTable) {
  openWindow(10, 6000, true);  // a version below 6001 expects LinkAncestryTable
  ASSERT_TRUE(window);
  const QStringList found{expectedLine(1), expectedLine(2), expectedLine(3),
                          s("Incomplete report: the database refused check 14 of 47 (LinkAncestryTable); checks 14 "
                            "to 47 did not run to their end.")};
  EXPECT_EQ(shownLines(), found);
  EXPECT_EQ(window->windowTitle(), s("Verification (incomplete)"));
  EXPECT_EQ(t.dialogs->messages,
            QStringList{s("The verification stopped at a check of LinkAncestryTable; the checks after it did not run. "
                          "The list shows what was found before it.\n\nno such table: LinkAncestryTable")});
  const QString path = t.folder.file(s("partial.txt"));
  save(path);
  EXPECT_EQ(t.dialogs->messages.last(), s("File written successfully."));
  EXPECT_EQ(readFile(path), reportBytes(found));
}

// Cancel on the progress stops the check that is running, the list ends with
// a line that says the report is incomplete, and a saved report keeps it.
TEST_F(VerifyWindowTest, ACancelledRunSaysTheListIsIncompleteAndSoDoesTheSavedReport) {
  RootsMagicFixture& tree = t.makeTree(10);
  addValidLinks(tree, 10);
  addBrokenLinks(tree, 10);
  tree.exec(slowTableSql(s("AncestryTable"), s("i AS LinkID, i AS anID, 99 + (i = 0) AS LinkType, i AS rmID")));
  t.openTree(10000);
  ProgressCanceller cancel;
  window = new VerifyWindow;
  ASSERT_TRUE(cancel.pressed());
  const QStringList expected{expectedLine(1), expectedLine(2), expectedLine(3), expectedLine(4),
                             s("Incomplete report: the verification was cancelled at check 5 of 47; checks 5 to 47 "
                               "did not run to their end.")};
  EXPECT_EQ(shownLines(), expected);
  EXPECT_EQ(window->windowTitle(), s("Verification (incomplete)"));
  EXPECT_TRUE(t.dialogs->messages.isEmpty()) << t.dialogs->messages.join(s(" | ")).toStdString();
  const QString path = t.folder.file(s("cancelled.txt"));
  save(path);
  EXPECT_EQ(readFile(path), reportBytes(expected));
}

// The message about a refused check comes once the progress and the wait
// cursor are gone, so it is neither behind the one nor under the other.
TEST_F(VerifyWindowTest, TheFailureMessageComesAfterTheProgressAndTheWaitCursor) {
  RootsMagicFixture& tree = t.makeTree(10);
  addValidLinks(tree, 10);
  // Slow enough for the progress to show before check 14 fails at version 6000.
  tree.exec(slowTableSql(s("AddressLinkTable"),
                         s("i AS LinkID, 0 AS AddressID, 99 + (i = 0) AS OwnerType, i AS OwnerID"), 2000000));
  t.openTree(6000);
  bool progressSeen = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible()) progressSeen = true;
  });
  look.start(20);
  QStringList atMessage;
  t.dialogs->onMessage = [&](const QString&) {
    bool progressShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible()) progressShown = true;
    atMessage << (QApplication::overrideCursor() ? s("wait cursor") : s("no cursor"))
              << (progressShown ? s("progress") : s("no progress"));
  };
  window = new VerifyWindow;
  ASSERT_EQ(t.dialogs->messages.size(), 1);
  EXPECT_TRUE(progressSeen);
  EXPECT_EQ(atMessage, (QStringList{s("no cursor"), s("no progress")}));
  EXPECT_EQ(shownLines().last(), s("Incomplete report: the database refused check 14 of 47 (LinkAncestryTable); "
                                   "checks 14 to 47 did not run to their end."));
}

TEST_F(VerifyWindowTest, CloseDiscardsTheWindowAndOnlyIt) {
  openWindow(7, 6000, true);
  QPointer<VerifyWindow> second = new VerifyWindow;
  EXPECT_EQ(second->findChild<QListView*>(s("lbVerify"))->model()->rowCount(), expectedLines(7, 6000).size());
  button("pbClose")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->isVisible());
  delete second.data();
}

// A run that found nothing says so, so that it is told from one that has not
// finished; a run with findings does not.
TEST_F(VerifyWindowTest, AnEmptyListSaysNothingWasFound) {
  openWindow(10, 10000, false);
  auto* note = window->findChild<QLabel*>(s("stNothingFound"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(shownLines().isEmpty());
  EXPECT_EQ(note->text(), s("No broken links were found."));
  EXPECT_TRUE(note->isVisibleTo(window));
  EXPECT_EQ(note->geometry().bottom(), button("pbSave")->geometry().bottom());
  EXPECT_LT(note->geometry().right(), button("pbSave")->geometry().left());
}

TEST_F(VerifyWindowTest, AListWithFindingsHasNoNothingFoundNote) {
  openWindow(10, 10000, true);
  EXPECT_FALSE(shownLines().isEmpty());
  EXPECT_FALSE(window->findChild<QLabel*>(s("stNothingFound"))->isVisibleTo(window));
}

// The list is as wide as its longest line and scrolls sideways; selected
// lines copy as lines.
TEST_F(VerifyWindowTest, LongLinesScrollSidewaysAndSelectedLinesCopy) {
  openWindow(10, 10000, true);
  window->resize(200, 300);
  QCoreApplication::processEvents();
  QListView* view = list();
  int widest = 0;
  for (const QString& line : shownLines()) widest = std::max(widest, view->fontMetrics().horizontalAdvance(line));
  EXPECT_GE(view->sizeHintForIndex(view->model()->index(0, 0)).width(), widest);
  EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_GE(view->horizontalScrollBar()->maximum() + view->viewport()->width(), widest);

  view->selectAll();
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), shownLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// A long report says how long it is, beside the buttons; an empty one does not.
TEST_F(VerifyWindowTest, ShowsTheNumberOfLinesFound) {
  openWindow(10, 10000, true);
  auto* count = window->findChild<QLabel*>(s("stLineCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), s("%1 lines").arg(expectedLines(10, 10000).size()));
  EXPECT_TRUE(count->isVisibleTo(window));
  EXPECT_EQ(count->geometry().bottom(), button("pbSave")->geometry().bottom());
  EXPECT_LT(count->geometry().right(), button("pbSave")->geometry().left());
  delete window.data();

  openWindow(7, 6000, false);
  EXPECT_FALSE(window->findChild<QLabel*>(s("stLineCount"))->isVisibleTo(window));
}
