// Tarnwick killed in the middle of a Delete All or a record edit leaves the
// tree as it was before or as it is after: each is one transaction, the
// edit's together with everything the table's triggers write.

#include "DataTab.h"
#include "KilledAction.h"

namespace {
// Events of person 2, and a trigger that carries a person's note into all of
// the person's events, so that one edited cell rewrites them all.
QString treeOf(int events) {
  return QStringLiteral(
             "INSERT INTO PersonTable (PersonID, Sex, Note) VALUES (1, 0, 'first'), (2, 1, 'second'), (3, 0, 'third');"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
             " INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, SortDate, Details, Note)"
             " SELECT i, 1 + i % 40, 0, 2, i, 'Tarnwick, Lancashire, England', 'event ' || i FROM n;"
             "CREATE TRIGGER CarryPersonNote AFTER UPDATE OF Note ON PersonTable"
             " BEGIN UPDATE EventTable SET Note = NEW.Note WHERE OwnerID = NEW.PersonID; END;")
      .arg(events);
}

struct KilledWrites : ::testing::Test {
  TempFolder folder;
  QString tree = folder.file(s("family.rmtree"));
  // Enough events for the action to last about a second.
  void makeTree(int events) { RootsMagicFixture(tree).exec(treeOf(events)); }
};

struct KilledWriteChild : DataTab {
  void SetUp() override {
    if (KilledActionChild::tree().isEmpty()) GTEST_SKIP() << "started by KilledWrites";
    DataTab::SetUp();
    startWithModule();
    open(KilledActionChild::tree());
    window->tpField->setCurrentIndex(1);
  }
};
}  // namespace

TEST_F(KilledWrites, DeleteAllIsAllOrNothing) {
  makeTree(300'000);
  KilledAction(tree, s("KilledWriteChild.DeletesAllEvents")).proveAllOrNothing();
}

TEST_F(KilledWrites, ARecordEditIsAllOrNothingWithWhatItsTriggersWrite) {
  makeTree(30'000);
  KilledAction(tree, s("KilledWriteChild.EditsAPersonsNote")).proveAllOrNothing();
}

// The children's part: they run only when the tests above start them.
TEST_F(KilledWriteChild, DeletesAllEvents) {
  // Chosen without showing its rows: filling the grid with them would only
  // slow every child down.
  window->CurrentTable = s("EventTable");
  window->stTableDisplayed->setText(s("EventTable"));
  dialogs->answerOk();
  KilledActionChild::actionStarts();
  window->pbDeleteAll_Pressed();
  KilledActionChild::actionEnded();
  EXPECT_EQ(dialogs->messages, QStringList{s("Do you really want to delete all the records from this table?")});
}

TEST_F(KilledWriteChild, EditsAPersonsNote) {
  choose(s("PersonTable"));
  selectRow(1);
  window->pbEdit->click();
  const int note = int(oneLineHeadings().indexOf(s("Note")));
  ASSERT_GT(note, 0);
  type(note, s("Moved to Lancaster in 1851"));
  KilledActionChild::actionStarts();
  window->pbAccept->click();
  KilledActionChild::actionEnded();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}
