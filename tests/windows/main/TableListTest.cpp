// The table list and the Schema tab: counts, the chosen table's columns and
// the field arrays, across clicks and across databases.

#include "../StartedApp.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

namespace {
QStringList column(QTreeWidget* list, int col) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(col);
  return texts;
}

QStringList row(QTreeWidget* list, int r) {
  QStringList texts;
  for (int c = 0; c < list->columnCount(); ++c) texts << list->topLevelItem(r)->text(c);
  return texts;
}

struct TableList : StartedApp {
  TempFolder folder;

  // A tree with a small table of its own after the format's tables.
  QString treeWith(const char* name, const char* extraSql) {
    RootsMagicFixture tree(folder.file(s(name)));
    tree.exec(s(extraSql));
    return tree.path();
  }

  void click(const QString& table) {
    const QStringList names = column(window->lbTable, 0);
    const int index = int(names.indexOf(table));
    ASSERT_GE(index, 0) << table.toStdString();
    QTreeWidgetItem* item = window->lbTable->topLevelItem(index);
    window->lbTable->scrollToItem(item);
    QTest::mouseClick(window->lbTable->viewport(), Qt::LeftButton, {}, window->lbTable->visualItemRect(item).center());
  }
};

const char* kTiny =
    "CREATE TABLE Tiny (Code INTEGER PRIMARY KEY NOT NULL, Label VARCHAR(25) NOT NULL, Note);"
    "INSERT INTO Tiny VALUES (1, 'one', NULL);";
}  // namespace

TEST_F(TableList, ListsEveryTableWithItsCountInSchemaOrder) {
  startWithModule();
  const QString path = treeWith("family.rmtree",
                                "INSERT INTO PersonTable (PersonID) VALUES (1), (2), (3);"
                                "INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census 1851');");
  open(path);
  const QStringList names = column(window->lbTable, 0);
  ASSERT_EQ(names.size(), 31);
  EXPECT_EQ(names.mid(0, 3), (QStringList{s("AddressLinkTable"), s("AddressTable"), s("AncestryTable")}));
  EXPECT_EQ(names.last(), s("WitnessTable"));
  const QStringList counts = column(window->lbTable, 1);
  EXPECT_EQ(counts[int(names.indexOf(s("PersonTable")))], s("3"));
  EXPECT_EQ(counts[int(names.indexOf(s("SourceTable")))], s("1"));  // counted through its RMNOCASE index
  EXPECT_EQ(counts[int(names.indexOf(s("ConfigTable")))], s("1"));
  EXPECT_EQ(counts[int(names.indexOf(s("EventTable")))], s("0"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(TableList, ATableThatCannotBeCountedSaysSoOnceAndTheRestStillList) {
  startWithModule();
  const QString path = treeWith("family.rmtree",
                                "INSERT INTO PersonTable (PersonID) VALUES (1), (2);"
                                "INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Census 1851');");
  application.mUnifuzzPath = folder.file(s("missing.so"));  // RMNOCASE will not load
  open(path);
  const QStringList names = column(window->lbTable, 0);
  const QStringList counts = column(window->lbTable, 1);
  ASSERT_EQ(names.size(), 31);
  EXPECT_EQ(counts[int(names.indexOf(s("SourceTable")))], s("(cannot count)"));
  EXPECT_EQ(counts[int(names.indexOf(s("PersonTable")))], s("2"));
  EXPECT_GT(counts.count(s("(cannot count)")), 1);  // several tables share the one message
  ASSERT_EQ(dialogs->messages.size(), 2);           // the module that did not load, then the count
  EXPECT_EQ(dialogs->messages[1], s("Some tables could not be counted.\nError: no such collation sequence: RMNOCASE"));
}

TEST_F(TableList, ClickingATableShowsItsSchemaAndFillsTheArrays) {
  startWithModule();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  open(treeWith("family.rmtree", kTiny));
  EXPECT_EQ(window->lbSchema->topLevelItemCount(), 0);
  for (int pass = 0; pass < 2; ++pass) {  // a second click rebuilds the same
    click(s("Tiny"));
    EXPECT_EQ(window->CurrentTable, s("Tiny"));
    EXPECT_EQ(window->stTableDisplayed->text(), s("Tiny"));
    ASSERT_EQ(window->lbSchema->topLevelItemCount(), 3);
    EXPECT_EQ(row(window->lbSchema, 0), (QStringList{s("Code"), s("Int64"), s("Primary"), s("NOT NULL"), QString()}));
    EXPECT_EQ(row(window->lbSchema, 1),
              (QStringList{s("Label"), s("Text or VarChar"), QString(), s("NOT NULL"), s("25")}));
    EXPECT_EQ(row(window->lbSchema, 2),
              (QStringList{s("Note"), s("Unrecognized Data Type"), QString(), QString(), QString()}));
    EXPECT_EQ(window->asFieldName, (QStringList{s("Code"), s("Label"), s("Note")}));
    EXPECT_EQ(window->asPrimaryTrueFalse, (QStringList{s("True"), s("False"), s("False")}));
    EXPECT_EQ(window->totField, 3);
    EXPECT_EQ(column(window->lbFieldExport, 0), (QStringList{s("PriKey"), s("Code"), s("Label"), s("Note")}));
    EXPECT_EQ(column(window->lbFieldImport, 0), (QStringList{s("*pkCode"), s("Label"), s("Note")}));
    EXPECT_FALSE(window->stWarnPrimary->isHidden());
    EXPECT_FALSE(window->gbEnter->isEnabled());
    EXPECT_FALSE(window->pbDoImport->isEnabled());
  }
  click(s("ConfigTable"));
  EXPECT_EQ(window->asFieldName.first(), s("RecID"));
  EXPECT_EQ(window->totField, window->asFieldName.size());
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(TableList, ASecondOpenShowsTheChosenTableOfTheNewFile) {
  startWithModule();
  open(treeWith("first.rmtree", kTiny));
  window->lbTable_CellPressed(int(column(window->lbTable, 0).indexOf(s("Tiny"))), 0);
  ASSERT_EQ(window->totField, 3);
  open(treeWith("second.rmtree", "CREATE TABLE Tiny (Word TEXT, Meaning TEXT)"));
  EXPECT_EQ(window->stDatabaseName->text().left(13), s("second.rmtree"));
  EXPECT_EQ(window->CurrentTable, s("Tiny"));
  EXPECT_EQ(column(window->lbSchema, 0), (QStringList{s("Word"), s("Meaning")}));
  EXPECT_EQ(window->asFieldName, (QStringList{s("Word"), s("Meaning")}));
  EXPECT_EQ(window->asPrimaryTrueFalse, (QStringList{s("False"), s("False")}));
  EXPECT_EQ(window->totField, 2);
  EXPECT_EQ(window->stTableDisplayed->text(), s("Tiny"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

// A new file without the chosen table shows no table, as on a first open,
// instead of three error boxes about a table the user did not ask for.
TEST_F(TableList, ASecondFileWithoutTheChosenTableShowsNoTable) {
  startWithModule();
  open(treeWith("first.rmtree", kTiny));
  window->lbTable_CellPressed(int(column(window->lbTable, 0).indexOf(s("Tiny"))), 0);
  RootsMagicFixture plain(folder.file(s("plain.rmtree")));
  plain.close();
  open(plain.path());
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(window->CurrentTable, QString());
  EXPECT_EQ(window->lbSchema->topLevelItemCount(), 0);
  EXPECT_TRUE(window->asFieldName.isEmpty());
  EXPECT_EQ(window->totField, 0);
  EXPECT_EQ(window->stTableDisplayed->text(), QString());
  EXPECT_EQ(column(window->lbFieldExport, 0), QStringList{s("PriKey")});
  EXPECT_TRUE(window->pbVerify->isEnabled());
}

TEST_F(TableList, ColumnsThatCannotBeReadLeaveNoFieldsCounted) {
  startWithModule();
  const QString path = treeWith("family.rmtree", kTiny);
  open(path);
  const int tiny = int(column(window->lbTable, 0).indexOf(s("Tiny")));
  window->lbTable_CellPressed(tiny, 0);
  ASSERT_EQ(window->totField, 3);
  ASSERT_TRUE(application.rsqlDB->sqlExecute(s("DROP TABLE Tiny")));  // gone, though still listed
  window->lbTable_CellPressed(tiny, 0);
  EXPECT_EQ(dialogs->messages, (QStringList{s("SetFieldNamesAndNum: Cannot figure out field names"),
                                            s("Cannot figure out field schema"), s("Cannot figure out field names")}));
  EXPECT_TRUE(window->asFieldName.isEmpty());
  EXPECT_TRUE(window->asPrimaryTrueFalse.isEmpty());
  EXPECT_EQ(window->totField, 0);
  EXPECT_EQ(window->lbSchema->topLevelItemCount(), 0);
}

// What the screen shows, not only what the list holds: opening a second tree
// while a table of the first is chosen in the list puts the second tree's
// tables and counts on the screen at once, without the window being resized
// first. Needs a real X server's screen to read back (the virtual one of the
// CI); elsewhere it is skipped.
TEST_F(TableList, OpeningASecondTreeShowsItsTablesOnTheScreenAtOnce) {
  if (QGuiApplication::platformName() != s("xcb")) GTEST_SKIP() << "needs the screen of an X server";
  startWithModule();
  const QString first = treeWith("first.rmtree", "INSERT INTO PersonTable (PersonID) VALUES (1);");
  const QString second = treeWith("second.rmtree",
                                  "CREATE TABLE Aardvark (a); INSERT INTO PersonTable (PersonID) VALUES (1), (2), (3);"
                                  "INSERT INTO EventTable (EventID) VALUES (1), (2);");
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QApplication::setActiveWindow(window.get());
  open(first);
  QTest::qWait(300);
  click(s("PersonTable"));
  QTest::qWait(300);
  open(second);
  ASSERT_TRUE(column(window->lbTable, 0).contains(s("Aardvark")));
  // Time for the window to show it, as a user waits.
  QTest::qWait(500);
  QWidget* viewport = window->lbTable->viewport();
  const QRect onScreen(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
  // The pixels the X server shows, then the list as it draws itself (last:
  // drawing it makes it lay its rows out, which mends the screen too).
  const QImage shown = window->screen()
                           ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage drawn = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.size(), drawn.size());
  EXPECT_TRUE(shown == drawn) << "the screen still shows the first tree's table list";
}
