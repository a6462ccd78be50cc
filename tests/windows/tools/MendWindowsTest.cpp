// Mends from the windows: the Verify window's Mend... previews the mends of
// the selected findings (or of all) and makes them in one step, or nothing on
// Cancel, and reports again; Tools > Maintenance previews and makes the
// chores, and rebuilds the RMNOCASE indexes on the user's word.

#include "AppWithTree.h"
#include "PreferencesFolder.h"
#include "checks/Mends.h"
#include "db/IndexOrders.h"
#include "history/HistoryStore.h"
#include "windows/tools/MaintenanceWindow.h"
#include "windows/tools/MendPreviewDialog.h"
#include "windows/verify/VerifyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// What the preview showed: its summary and every row's cells, joined by " | ".
struct Preview {
  QString summary;
  QStringList rows;
};

// Answers the next preview (shown modally) with its Mend or Cancel button.
void answerPreview(Preview& seen, bool mend) {
  QTimer::singleShot(0, [&seen, mend] {
    auto* preview = qobject_cast<MendPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    seen.summary = preview->lblSummary->text();
    const QAbstractItemModel* model = preview->tvPlan->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(row, column).data().toString();
      seen.rows << cells.join(s(" | "));
    }
    (mend ? preview->pbMend : preview->pbCancel)->click();
  });
}

struct MendWindows : ::testing::Test {
  PreferencesFolder preferences;  // a first start: no preferences file
  AppWithTree t;
  QPointer<VerifyWindow> report;

  void TearDown() override { delete report.data(); }

  // Two witnesses of no event, and a person linked twice to a family (no mend).
  void openTree() {
    t.makeTree(10).exec(
        s("INSERT INTO PersonTable (PersonID, ParentID, SpouseID) VALUES (1, 0, 0), (2, 0, 0);"
          "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 1, 'Ashworth', 'John', 1),"
          " (2, 2, 'Ashworth', 'Mary', 1);"
          "INSERT INTO FamilyTable (FamilyID, FatherID, MotherID) VALUES (1, 1, 0);"
          "INSERT INTO ChildTable (RecID, ChildID, FamilyID) VALUES (1, 2, 1), (2, 2, 1);"
          "INSERT INTO WitnessTable (WitnessID, EventID, PersonID, Surname) VALUES (7, 98, 0, 'Pike'), (8, 99, 0, "
          "'Hale');"
          "INSERT INTO SourceTable (SourceID, Name) VALUES (1, ' Census 1921 ')"));
    t.openTree(10000);
    t.application.openHistory();
  }
  QStringList reportLines() const {
    QStringList lines;
    const QAbstractItemModel* model = report->lbVerify->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
    return lines;
  }
  QPushButton* mendButton() const { return report->findChild<QPushButton*>(s("pbMend")); }
  QString sql(const char* query) { return t.tree->scalar(s(query)); }
};
}  // namespace

TEST_F(MendWindows, MendOnAllFindingsPreviewsTheirMendsAndMakesThemInOneStepThenReportsAgain) {
  openTree();
  t.application.mDeepVerify = true;
  report = new VerifyWindow;
  ASSERT_TRUE(mendButton()->isEnabled());
  ASSERT_TRUE(reportLines().contains(s("WitnessTable - WitnessId 7 for Person 0 points to invalid EventId 98")))
      << reportLines().join('\n').toStdString();
  Preview seen;
  answerPreview(seen, true);
  mendButton()->click();
  EXPECT_EQ(seen.summary, s("2 rows will change: orphan-witnesses (2)."));
  ASSERT_EQ(seen.rows.size(), 2);
  EXPECT_TRUE(seen.rows[0].startsWith(s("orphan-witnesses | WitnessTable WitnessID 7 |  | ")));
  EXPECT_TRUE(seen.rows[0].contains(s("Pike")));
  EXPECT_TRUE(seen.rows[0].endsWith(s(" | (removed)")));
  EXPECT_EQ(sql("SELECT count(*) FROM WitnessTable"), s("0"));
  EXPECT_EQ(sql("SELECT Name FROM SourceTable"), s(" Census 1921 "));  // a chore, not a finding
  ASSERT_NE(t.application.history(), nullptr);
  EXPECT_EQ(t.application.history()->entries().front().words, s("Mend: orphan-witnesses (2)"));
  // The report ran again: what has no mend is still there.
  EXPECT_EQ(reportLines().filter(s("WitnessTable")), QStringList());
  EXPECT_EQ(reportLines().filter(s("ChildTable")).size(), 1);
  EXPECT_EQ(t.dialogs->unexpected, 0);
}

TEST_F(MendWindows, MendOnASelectedFindingMendsItAloneAndCancelChangesNothing) {
  openTree();
  t.application.mDeepVerify = true;
  report = new VerifyWindow;
  const int row = int(reportLines().indexOf(s("WitnessTable - WitnessId 8 for Person 0 points to invalid EventId 99")));
  ASSERT_GE(row, 0);
  report->lbVerify->selectionModel()->select(report->lbVerify->model()->index(row, 0), QItemSelectionModel::Select);
  Preview cancelled;
  answerPreview(cancelled, false);
  mendButton()->click();
  EXPECT_EQ(cancelled.summary, s("1 row will change: orphan-witnesses (1)."));
  EXPECT_EQ(sql("SELECT count(*) FROM WitnessTable"), s("2"));

  report->lbVerify->selectionModel()->select(report->lbVerify->model()->index(row, 0), QItemSelectionModel::Select);
  Preview mended;
  answerPreview(mended, true);
  mendButton()->click();
  EXPECT_EQ(mended.rows.size(), 1);
  EXPECT_EQ(sql("SELECT group_concat(WitnessID) FROM WitnessTable"), s("7"));
}

TEST_F(MendWindows, MaintenancePreviewsTheTickedChoresAndRebuildsTheIndexesOnTheUsersWord) {
  openTree();
  t.tree->exec(
      s("INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Details) VALUES (1, 1, 0, 1, ' x ')"));
  t.tree->close();
  MaintenanceWindow window;
  for (QCheckBox* chore : window.chores) chore->setChecked(chore->objectName() == s("cbtrim-source-names"));
  Preview seen;
  answerPreview(seen, true);
  window.pbPreview->click();
  EXPECT_EQ(seen.rows,
            QStringList{s("trim-source-names | SourceTable SourceID 1 | Name |  Census 1921  | Census 1921")});
  EXPECT_EQ(t.tree->scalar(s("SELECT Name || '|' || (SELECT Details FROM EventTable) FROM SourceTable")),
            s("Census 1921| x "));
  t.tree->close();

  // The tree's source index, rebuilt by another program in an order no Windows
  // collation gives, is built again in the tree's order.
  t.tree->exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (2, 'abc'), (3, 'Bible'), (4, 'zeta')"));
  t.tree->close();
  reindexBackwards(t.tree->path(), "REINDEX idxSourceName");
  IndexOrders::forget(*t.application.rsqlDB);
  ASSERT_FALSE(IndexOrders::changeRefusal(*t.application.rsqlDB, s("SourceTable")).isEmpty());
  t.dialogs->answerCancelConfirm();
  window.pbRebuild->click();
  ASSERT_FALSE(IndexOrders::misfitIndexes(*t.application.rsqlDB).empty());
  t.dialogs->answerOk();
  window.pbRebuild->click();
  const int indexes = int(Mends::rmnocaseIndexes(*t.application.rsqlDB).size());
  EXPECT_EQ(t.dialogs->messages.mid(t.dialogs->messages.size() - 3),
            (QStringList{s("Rebuild the %1 RMNOCASE indexes of this tree in its own order (\"word\")?").arg(indexes),
                         s("Rebuild the %1 RMNOCASE indexes of this tree in its own order (\"word\")?").arg(indexes),
                         s("The %1 RMNOCASE indexes were rebuilt.").arg(indexes)}));
  EXPECT_TRUE(IndexOrders::misfitIndexes(*t.application.rsqlDB).empty());
  EXPECT_TRUE(IndexOrders::changeRefusal(*t.application.rsqlDB, s("SourceTable")).isEmpty());
  EXPECT_EQ(t.dialogs->unexpected, 0);
}
