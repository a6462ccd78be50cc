// The Verify window with the deep checks: the box that runs them (and is
// remembered), their part under its heading after the checks' lines, the
// count of each part, the saved report and the record a deep line names.

#include "AppWithTree.h"
#include "DeepTrees.h"
#include "PreferencesFolder.h"
#include "windows/verify/VerifyWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

const char* const kCheckLine = "EventTable - EventId 120 points to invalid PersonId 920";
const char* const kDeepLine = "ChildTable - RecId 50 links Child 3 to Family 1 a second time, after RecId 1";

struct DeepVerifyWindow : ::testing::Test {
  PreferencesFolder preferences;  // a first start: no preferences file
  AppWithTree t;
  QPointer<VerifyWindow> window;

  void TearDown() override { delete window.data(); }

  // The sound tree, with its marriage at no place: the integrity checks take
  // the temple it is at for a missing place.
  RootsMagicFixture& soundTree() {
    RootsMagicFixture& tree = t.makeTree(10);
    addSoundTree(tree, 10);
    tree.exec(s("UPDATE EventTable SET PlaceID = 0 WHERE EventID = 2"));
    return tree;
  }

  // A sound tree with one finding of the integrity checks and one of the deep checks.
  void openWindow() {
    RootsMagicFixture& tree = soundTree();
    tree.exec(
        s("INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, FamilyID, PlaceID, SiteID)"
          " VALUES (120, 1, 0, 920, 0, 0, 0);"
          "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (50, 3, 1)"));
    t.openTree(10000);
    window = new VerifyWindow;
  }

  QCheckBox* box() const { return window->findChild<QCheckBox*>(s("cbDeep")); }
  QLabel* label(const char* name) const { return window->findChild<QLabel*>(s(name)); }
  QStringList shownLines() const {
    QStringList lines;
    const QAbstractItemModel* model = window->lbVerify->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
    return lines;
  }
  QByteArray saved() {
    const QString path = t.folder.file(s("verify.txt"));
    t.dialogs->answerPath(path);
    window->findChild<QPushButton*>(s("pbSave"))->click();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
};
}  // namespace

TEST_F(DeepVerifyWindow, OffAtFirstStartTheReportIsTheChecksAlone) {
  openWindow();
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->text(), s("Also run the deep checks"));
  EXPECT_FALSE(box()->isChecked());
  EXPECT_EQ(shownLines(), QStringList{s(kCheckLine)});
  EXPECT_EQ(label("stLineCount")->text(), s("1 line"));
  EXPECT_EQ(saved(), QByteArray(kCheckLine) + '\n');
  // The box sits left of the buttons, on their row.
  EXPECT_EQ(box()->geometry().bottom(), window->findChild<QPushButton*>(s("pbSave"))->geometry().bottom());
  EXPECT_LT(box()->geometry().right(), label("stNothingFound")->geometry().left());
}

// Ticking the box runs the deep checks at once and adds their part after the
// checks' lines; Save writes both parts; unticking takes the part away again.
TEST_F(DeepVerifyWindow, TheBoxAddsTheDeepPartUnderItsHeadingAndSaveWritesBothParts) {
  openWindow();
  box()->click();
  EXPECT_TRUE(t.application.mDeepVerify);
  const QStringList both{s(kCheckLine), s("Deep checks: 1 line"), s(kDeepLine)};
  EXPECT_EQ(shownLines(), both);
  EXPECT_TRUE(label("stLineCount")->isVisibleTo(window));
  EXPECT_EQ(label("stLineCount")->text(), s("Checks: 1 line. Deep checks: 1 line."));
  EXPECT_FALSE(label("stNothingFound")->isVisibleTo(window));
  EXPECT_EQ(saved(), (both.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());

  box()->click();
  EXPECT_FALSE(t.application.mDeepVerify);
  EXPECT_EQ(shownLines(), QStringList{s(kCheckLine)});
  EXPECT_EQ(label("stLineCount")->text(), s("1 line"));
  EXPECT_EQ(t.dialogs->messages, QStringList{s("File written successfully.")});
}

// At the window's first size the counts of both parts are read whole beside
// the buttons, large counts too.
TEST_F(DeepVerifyWindow, AtItsFirstSizeTheCountsOfBothPartsShowWhole) {
  openWindow();
  box()->click();
  QLabel* count = label("stLineCount");
  ASSERT_TRUE(count->isVisibleTo(window));
  for (const QString& text : {count->text(), s("Checks: 123,456 lines. Deep checks: 654,321 lines.")}) {
    const int needed = count->fontMetrics().horizontalAdvance(text);
    EXPECT_LE(needed, count->contentsRect().width()) << text.toStdString();
  }
  EXPECT_LT(count->geometry().right(), window->findChild<QPushButton*>(s("pbSave"))->geometry().left());
  EXPECT_GT(count->geometry().left(), box()->geometry().right());
}

// The choice is kept with the preferences: a later start opens its Verify
// window with the deep checks run.
TEST_F(DeepVerifyWindow, TheChoiceIsRememberedAcrossStarts) {
  openWindow();
  box()->click();
  t.application.SavePreferences();
  EXPECT_TRUE(preferences.read().contains("\"DeepVerify\": true")) << preferences.read().toStdString();
  delete window.data();

  t.application.mDeepVerify = false;
  t.application.LoadPreferences();
  EXPECT_TRUE(t.application.mDeepVerify);
  window = new VerifyWindow;
  EXPECT_TRUE(box()->isChecked());
  EXPECT_EQ(shownLines(), (QStringList{s(kCheckLine), s("Deep checks: 1 line"), s(kDeepLine)}));
}

TEST_F(DeepVerifyWindow, ADeepLineLeadsToItsRecordAndTheHeadingToNone) {
  t.application.mDeepVerify = true;
  openWindow();
  QSignalSpy chosen(window.data(), &VerifyWindow::recordChosen);
  window->lbVerify->setCurrentIndex(window->lbVerify->model()->index(1, 0));
  QTest::keyClick(window->lbVerify, Qt::Key_Return);
  EXPECT_EQ(chosen.count(), 0);
  window->lbVerify->setCurrentIndex(window->lbVerify->model()->index(2, 0));
  QTest::keyClick(window->lbVerify, Qt::Key_Return);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), s("ChildTable"));
  EXPECT_EQ(chosen.at(0).at(1).toString(), s("RecID"));
  EXPECT_EQ(chosen.at(0).at(2).toLongLong(), 50);
}

// A sound tree: the heading says the deep checks found nothing, and so does the note.
TEST_F(DeepVerifyWindow, NothingFoundByEitherPartIsSaid) {
  t.application.mDeepVerify = true;
  soundTree();
  t.openTree(10000);
  window = new VerifyWindow;
  EXPECT_EQ(shownLines(), QStringList{s("Deep checks: 0 lines")});
  EXPECT_TRUE(label("stNothingFound")->isVisibleTo(window));
  EXPECT_FALSE(label("stLineCount")->isVisibleTo(window));
}
