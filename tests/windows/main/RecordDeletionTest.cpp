// Delete and Delete All on the Data tab: what they remove from the table and
// the grid, the question before Delete All, and refusals by the database.

#include "DataTab.h"
#include "QtPrinters.h"

namespace {
const char* kKin =
    "CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT);"
    "INSERT INTO Kin VALUES (1, 'Anna'), (2, 'Bert'), (3, 'Cora');";
const char* kKept = "CREATE TRIGGER Keep BEFORE DELETE ON Kin BEGIN SELECT RAISE(ABORT, 'kept'); END;";
const char* kQuestion = "Do you really want to delete all the records from this table?";

struct RecordDeletion : DataTab {
  void openKin(const char* more = "") {
    openTreeWith(s(kKin) + s(more), s("Kin"));
    ASSERT_EQ(grid().rowCount(), 3);
  }
};
}  // namespace

TEST_F(RecordDeletion, DeleteRemovesTheSelectedRecordAtOnce) {
  openKin();
  selectRow(1);
  window->pbDelete->click();
  EXPECT_TRUE(dialogs->messages.isEmpty());
  EXPECT_EQ(sqlColumn(s("SELECT Name FROM Kin")), (QStringList{s("Anna"), s("Cora")}));
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("3")}));
  EXPECT_EQ(window->stNumRecords->text(), s("2 records"));
  EXPECT_EQ(listedCount(s("Kin")), s("2"));
  EXPECT_FALSE(window->pbDelete->isEnabled());
  EXPECT_FALSE(window->pbEdit->isEnabled());
}

TEST_F(RecordDeletion, DeleteAllEmptiesTableGridCountAndEditorOnlyAfterOk) {
  openKin();
  window->pbNewRecord->click();
  type(2, s("half typed"));

  dialogs->answerCancelConfirm();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, QStringList{s(kQuestion)});
  // The facts below the question: the table, how many records go, the copy.
  EXPECT_EQ(dialogs->informativeTexts,
            QStringList{s("All 3 records of Kin are deleted. A safety copy of the tree is made first.")});
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("3"));
  EXPECT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));
  EXPECT_EQ(oneLine().at(2), s("half typed"));

  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, (QStringList{s(kQuestion), s(kQuestion)}));
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("0"));
  EXPECT_EQ(grid().rowCount(), 0);
  EXPECT_EQ(window->stNumRecords->text(), s("0 records"));
  EXPECT_EQ(listedCount(s("Kin")), s("0"));
  EXPECT_EQ(oneLine(), (QStringList{QString(), QString(), QString()}));
  EXPECT_TRUE(window->gbEnter->isEnabled());  // the editor keeps its state

  dialogs->answerOk();  // an empty table: the same result
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages.size(), 3);
  EXPECT_EQ(dialogs->informativeTexts.last(), s("Kin holds no records. A safety copy of the tree is made first."));
  EXPECT_EQ(grid().rowCount(), 0);
  EXPECT_EQ(window->stNumRecords->text(), s("0 records"));
  // Enter alone never empties a table.
  EXPECT_EQ(dialogs->confirmDefaults, std::vector<ConfirmDefault>(3, ConfirmDefault::Cancel));
}

// The database refuses: its reason is shown and nothing on screen changes.
TEST_F(RecordDeletion, ARefusedDeleteOrDeleteAllSaysWhyAndChangesNothing) {
  openKin(kKept);
  window->pbNewRecord->click();
  type(2, s("half typed"));
  selectRow(0);
  window->pbDelete->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("kept")});
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("2"), s("3")}));
  EXPECT_TRUE(window->pbDelete->isEnabled());

  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, (QStringList{s("kept"), s(kQuestion), s("kept")}));
  EXPECT_EQ(grid().rowCount(), 3);
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));
  EXPECT_EQ(oneLine().at(2), s("half typed"));
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("3"));
  EXPECT_EQ(listedCount(s("Kin")), s("3"));
}

// A cancelled Open changes nothing: the table stays shown, and the buttons act
// on it as before (Delete All still asks first).
TEST_F(RecordDeletion, AfterACancelledOpenTheButtonsActOnTheTableStillShown) {
  openKin();
  selectRow(0);
  cancelOpen();
  dialogs->messages.clear();
  EXPECT_EQ(window->stTableDisplayed->text(), s("Kin"));
  EXPECT_EQ(grid().rowCount(), 3);

  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, QStringList{s(kQuestion)});
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Kin")), s("0"));
  EXPECT_EQ(grid().rowCount(), 0);
}

// A trigger that refuses one record halfway through with FAIL would leave the
// records before it deleted: Delete All keeps every record instead.
TEST_F(RecordDeletion, DeleteAllRefusedHalfwayKeepsEveryRecord) {
  openKin("CREATE TRIGGER KeepCora BEFORE DELETE ON Kin WHEN OLD.Code = 3 BEGIN SELECT RAISE(FAIL, 'kept'); END;");
  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, (QStringList{s(kQuestion), s("kept")}));
  EXPECT_EQ(sqlColumn(s("SELECT Name FROM Kin")), (QStringList{s("Anna"), s("Bert"), s("Cora")}));
  EXPECT_EQ(grid().rowCount(), 3);
}
