// A table without rowid: the grid, whose every row is found by its rowid,
// cannot list it and says so; the rows the grid still shows never act on
// another table or another file; the exports say what went wrong and leave
// no misleading file.

#include "HostileTree.h"

namespace {
const char* kTrees =
    "CREATE TABLE Kin (Code INTEGER PRIMARY KEY, Name TEXT);"
    "CREATE TABLE Pairs (A TEXT PRIMARY KEY, B TEXT) WITHOUT ROWID;";

struct WithoutRowid : HostileTree {};
}  // namespace

TEST_F(WithoutRowid, TheGridSaysWhyItCannotListTheTableAndTheExportsSayWhyTheyFail) {
  startAndOpen(buildTree(s(kTrees) + s("INSERT INTO Kin VALUES (1, 'Anna'), (2, 'Bert');"
                                       "INSERT INTO Pairs VALUES ('x', 'one'), ('y', 'two');")));
  choose(s("Kin"));
  dialogs->messages.clear();
  choose(s("Pairs"));
  EXPECT_EQ(dialogs->messages, (QStringList{s("DisplayRecords: Cannot get the records in the table Pairs"),
                                            s("no such column: rowid")}));
  const QList<QTreeWidgetItem*> listed = window->lbTable->findItems(s("Pairs"), Qt::MatchExactly);
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed.first()->text(1), s("2"));

  // Delete All asks about the table the user chose, and empties that one.
  dialogs->messages.clear();
  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("Do you really want to delete all the records from this table?")});
  EXPECT_EQ(sql(s("SELECT COUNT(*) FROM Pairs")), s("0"));
  EXPECT_EQ(sqlColumn(s("SELECT Name FROM Kin")), (QStringList{s("Anna"), s("Bert")}));
  application.rsqlDB->sqlExecute(s("INSERT INTO Pairs VALUES ('x', 'one')"));

  // PriKey stands for a rowid the table lacks: each export says so first.
  // The delimited exports end as they always do after a refused query, with
  // their empty file; the XML export writes nothing.
  for (const ExportButton& b : exportButtons()) {
    const bool xml = *b.prefix != 0;
    QStringList expected{s("no such column: rowid"), s("Problem with Export: Invalid Record Set")};
    if (!xml) expected << s("Export complete: ") + exportPath(b, s("Pairs"));
    EXPECT_EQ(press(b.button), expected) << b.folder;
    EXPECT_EQ(fileBytes(exportPath(b, s("Pairs"))), xml ? QByteArray("<missing>") : QByteArray()) << b.folder;
  }
  // Without PriKey the table's own columns export as usual.
  window->lbFieldExport->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(press(window->pbExpTAB_Tilde),
            QStringList{s("Export complete: ") + exportPath(exportButtons()[1], s("Pairs"))});
  EXPECT_EQ(fileBytes(exportPath(exportButtons()[1], s("Pairs"))), QByteArray("x\tone~"));
}

// The grid kept the rows of the previous file's Kin when the newly opened
// file's Pairs could not be listed; an edit or a delete of such a row would
// reach the row of the same rowid in the new file.
TEST_F(WithoutRowid, RowsOfThePreviousFileAreNeverEditedOrDeletedInTheNewOne) {
  const QString first = buildTree(s(kTrees) + s("INSERT INTO Kin VALUES (1, 'Anna'), (2, 'Bert');"));
  const QString second = folder.file(s("second.rmtree"));
  {
    RootsMagicFixture tree(second);
    tree.exec(s(kTrees) + s("INSERT INTO Kin VALUES (1, 'Xena'), (2, 'Yuri');"));
  }
  startAndOpen(first);
  choose(s("Kin"));
  choose(s("Pairs"));
  open(second);
  dialogs->messages.clear();

  EXPECT_EQ(grid().rowCount(), 0);
  EXPECT_EQ(window->stNumRecords->text(), QString());
  selectRow(0);
  window->pbEdit->click();
  window->pbDelete->click();
  dialogs->answerOk();
  window->pbDeleteAll->click();  // Pairs, the table chosen
  EXPECT_EQ(sqlColumn(s("SELECT Name FROM Kin")), (QStringList{s("Xena"), s("Yuri")}));
  choose(s("Kin"));
  EXPECT_EQ(gridColumn(2), (QStringList{s("Xena"), s("Yuri")}));
}
