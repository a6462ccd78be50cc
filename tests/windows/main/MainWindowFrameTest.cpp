// The main window's frame: its controls as laid out, how they follow the
// window's size, and the Open button's two outcomes.

#include "../StartedApp.h"
#include "windows/main/RecordGridModel.h"
#include "windows/common/RowStripes.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
struct Control {
  const char* name;
  int tab;              // -1: outside the tab panel
  const char* caption;  // button or label text; nullptr when there is none
  QRect geometry;       // in the window's coordinates, below the menu bar
  bool enabled;
};

const std::vector<Control> kControls{
    {"pbOpen", -1, "Open", {18, 19, 69, 20}, true},
    {"pbVerify", -1, "Verify", {99, 19, 80, 20}, false},
    {"stDatabaseName", -1, nullptr, {248, 19, 506, 20}, true},
    {"stTableDisplayed", -1, "Table Specifications", {775, 19, 199, 20}, true},
    {"stNumRecords", -1, "Number of Records", {986, 19, 126, 20}, true},
    {"lbTable", -1, nullptr, {18, 55, 202, 550}, true},
    {"tpField", -1, nullptr, {248, 55, 864, 550}, true},
    {"lbSchema", 0, nullptr, {266, 105, 829, 483}, true},
    {"tfFind", 1, nullptr, {284, 120, 300, 20}, true},
    {"lbRecords", 1, nullptr, {284, 144, 798, 276}, true},
    {"pbNewRecord", 1, "New Record", {558, 432, 90, 20}, true},
    {"pbEdit", 1, "Edit Record", {683, 432, 90, 20}, false},
    {"pbDelete", 1, "Delete", {808, 432, 90, 20}, false},
    {"pbDeleteAll", 1, "Delete All", {946, 432, 90, 20}, true},
    {"gbEnter", 1, nullptr, {274, 469, 815, 128}, false},
    {"lbOneLine", 1, nullptr, {284, 491, 798, 52}, true},
    {"pbCancel", 1, "Cancel", {931, 555, 80, 20}, true},
    {"pbAccept", 1, "OK", {1023, 555, 50, 20}, true},
    {"lbFieldExport", 2, nullptr, {267, 129, 181, 453}, true},
    {"lbSortField", 2, nullptr, {480, 129, 183, 453}, true},
    {"pbAddSortField", 2, "\u2192", {452, 300, 24, 20}, true},
    {"gbExport", 2, nullptr, {709, 129, 156, 134}, true},
    {"pbExpTAB", 2, "Tab Delimited", {737, 164, 100, 17}, true},
    {"pbExpTAB_Tilde", 2, "Tab Tilde", {737, 193, 100, 17}, true},
    {"pbExpTAB172", 2, "Tab Ascii 172", {737, 222, 100, 17}, true},
    {"pbXML", 2, "XML", {734, 350, 80, 20}, true},
    {"stWarnPrimary",
     3,
     "*pk: The entire import will fail if try and move data into primary key fields.",
     {258, 97, 366, 20},
     true},
    {"lbFieldImport", 3, nullptr, {258, 132, 146, 409}, true},
    {"lbSample", 3, nullptr, {416, 132, 673, 409}, true},
    {"pbImpTAB", 3, "Tab Delimited", {304, 569, 100, 17}, true},
    {"pbImpTAB_Tilde", 3, "Tab Tilde", {423, 569, 100, 17}, true},
    {"pbImpTAB172", 3, "Tab Ascii 172", {545, 569, 100, 17}, true},
    {"pbBatch", 3, "Batch Import Window", {684, 569, 137, 17}, true},
    {"pbDoImport", 3, "Do Import", {1009, 559, 80, 20}, false},
};

QStringList headings(QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->columnCount(); ++i) texts << list->headerItem()->text(i);
  return texts;
}

using MainWindowFrame = StartedApp;
}  // namespace

// Checks each row of kControls against the shown window: that the control exists, which page it
// sits on, its place and size in the central widget's coordinates, its own enabled flag and its
// caption.
TEST_F(MainWindowFrame, HasEveryControlWhereItBelongs) {
  startWithModule();
  window->show();
  // Waits until the window is exposed, so that the layouts have run and the geometries read below
  // are final.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->windowTitle(), s("Tarnwick"));
  EXPECT_EQ(window->centralWidget()->size(), QSize(1145, 620));
  QWidget* frame = window->centralWidget();
  for (const Control& c : kControls) {
    // findChild searches the whole tree of children, so controls inside the tab pages are found by
    // name too; the ASSERT stops the test at the first missing one.
    auto* control = window->findChild<QWidget*>(s(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    if (c.tab >= 0) {
      // Makes the control's page current and lets events run, so that the page is laid out before
      // its controls are measured.
      window->tpField->setCurrentIndex(c.tab);
      QCoreApplication::processEvents();
      EXPECT_TRUE(window->tpField->widget(c.tab)->isAncestorOf(control)) << c.name;
    }
    // Maps the control's origin into the central widget, the coordinates kControls is written in,
    // whatever its parents are.
    const QRect placed(control->mapTo(frame, QPoint(0, 0)), control->size());
    // Inside the tab panel the page sits below the tab bar, which differs a
    // little from style to style.
    const int slack = c.tab >= 0 ? 4 : 0;
    // With a page offset of (2, 1) the distance is 3, within the slack of 4; outside the tab panel
    // the slack is 0, so the place must match exactly.
    EXPECT_LE((placed.topLeft() - c.geometry.topLeft()).manhattanLength(), slack)
        << c.name << " at " << placed.x() << "," << placed.y();
    if (control == window->stWarnPrimary) {
      // It may grow to the right so that its text is read whole.
      EXPECT_EQ(placed.height(), c.geometry.height());
      // Its width must be at least the larger of the designed 366 and its size hint, so that the
      // whole warning fits.
      EXPECT_GE(placed.width(), std::max(c.geometry.width(), control->sizeHint().width()));
    } else {
      EXPECT_EQ(placed.size(), c.geometry.size()) << c.name;
    }
    // isEnabledTo(parent) reads the control's own flag; isEnabled would report lbOneLine as off
    // because gbEnter, its disabled ancestor, is off, while the table expects it on.
    EXPECT_EQ(control->isEnabledTo(control->parentWidget()), c.enabled) << c.name;
    // Only buttons and labels have their caption checked; for any other type both casts give null
    // and the caption is skipped.
    if (c.caption) {
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text(), s(c.caption)) << c.name;
      }
      if (auto* label = qobject_cast<QLabel*>(control)) {
        EXPECT_EQ(label->text(), s(c.caption)) << c.name;
      }
    }
  }
  // gbEnter is off in itself, not merely through a parent, which is why its children can still
  // read as enabled above.
  EXPECT_FALSE(window->gbEnter->isEnabled());
  EXPECT_EQ(window->gbExport->title(), s("Export"));
  EXPECT_EQ(window->gbEnter->title(), QString());
}

// Reads the state right after start, without showing the window: headings, tabs, fonts, colours,
// the timer and the window's working fields.
TEST_F(MainWindowFrame, StartsWithItsHeadingsTabsFontsAndStates) {
  startWithModule();
  EXPECT_EQ(window->stDatabaseName->text(), s("Open Database...."));
  EXPECT_TRUE(window->pbOpen->isEnabled());
  const QStringList tabs{s("Schema"), s("Data"), s("Export"), s("Import")};
  // Asserted so that tabs[i] below stays within its four entries.
  ASSERT_EQ(window->tpField->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window->tpField->tabText(i), tabs[i]);
  EXPECT_EQ(window->tpField->currentIndex(), 0);

  EXPECT_EQ(headings(window->lbTable), (QStringList{s("TABLES"), s("Record Count")}));
  EXPECT_EQ(headings(window->lbSchema),
            (QStringList{s("Name"), s("Field Type"), s("Primary"), s("NotNull"), s("Byte Length")}));
  EXPECT_EQ(headings(window->lbFieldExport), QStringList{s("Fields To Export")});
  EXPECT_EQ(headings(window->lbSortField), QStringList{s("Sort Order")});
  EXPECT_EQ(headings(window->lbFieldImport), QStringList{s("Field Order")});
  EXPECT_EQ(headings(window->lbSample),
            (QStringList{s("Field"), s("Record1"), s("Record2"), s("Record3"), s("Record4")}));
  // Each of the six tree lists is flat, shows its header and allows a single selection.
  for (QTreeWidget* list : {window->lbTable, window->lbSchema, window->lbFieldExport, window->lbSortField,
                            window->lbFieldImport, window->lbSample}) {
    EXPECT_FALSE(list->rootIsDecorated()) << list->objectName().toStdString();
    EXPECT_FALSE(list->isHeaderHidden()) << list->objectName().toStdString();
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection) << list->objectName().toStdString();
  }
  // The list mixes pointer types, so its element type is given explicitly; a braced list could not
  // deduce one.
  for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{
           window->lbTable, window->lbSchema, window->lbRecords, window->lbOneLine, window->lbFieldExport,
           window->lbSortField, window->lbFieldImport, window->lbSample}) {
    // qobject_cast gives null unless the view's delegate is a RowStripeDelegate.
    EXPECT_NE(qobject_cast<RowStripeDelegate*>(view->itemDelegate()), nullptr) << view->objectName().toStdString();
  }

  EXPECT_EQ(window->lbSchema->toolTip(), s("How data organized in table"));
  EXPECT_EQ(
      window->pbBatch->toolTip(),
      s("Put all the text files that you want to import into a single folder and then you can do a batch import"));
  EXPECT_TRUE(window->stDatabaseName->font().bold());
  EXPECT_TRUE(window->stTableDisplayed->font().bold());
  EXPECT_FALSE(window->stNumRecords->font().bold());
  for (QPushButton* small : {window->pbExpTAB, window->pbExpTAB_Tilde, window->pbExpTAB172, window->pbImpTAB,
                             window->pbImpTAB_Tilde, window->pbImpTAB172, window->pbBatch}) {
    EXPECT_EQ(small->font().pointSize(), 9) << small->objectName().toStdString();
  }
  EXPECT_EQ(window->stWarnPrimary->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(window->stDatabaseName->palette().color(QPalette::WindowText), QColor(Qt::black));
  // isHidden is true only for a widget hidden explicitly, so it holds even though the window was
  // never shown; isVisible would be false here anyway.
  EXPECT_TRUE(window->stWarnPrimary->isHidden());

  // The reorder timer fires once, 50 ms after it is started, and is idle at start.
  EXPECT_EQ(window->tiReorder->interval(), 50);
  EXPECT_TRUE(window->tiReorder->isSingleShot());
  EXPECT_FALSE(window->tiReorder->isActive());

  // No table, no fields, no import file and no delimiter are set before anything is opened.
  EXPECT_EQ(window->CurrentTable, QString());
  EXPECT_TRUE(window->asFieldName.isEmpty());
  EXPECT_EQ(window->totField, 0);
  EXPECT_EQ(window->fi_Import, QString());
  EXPECT_EQ(window->asciiDelimiter, 0);
}

// Grown by 200 × 100: the lists take the room, the buttons below or right of
// them keep their distance to that edge; the top row stays.
TEST_F(MainWindowFrame, TheListsGrowWithTheWindowAndTheButtonsFollowTheirEdges) {
  startWithModule();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Grows the window by 200 × 100; the central widget goes from 1145 × 620 to 1345 × 720, so the
  // whole change reaches it.
  window->resize(window->width() + 200, window->height() + 100);
  QCoreApplication::processEvents();
  ASSERT_EQ(window->centralWidget()->size(), QSize(1345, 720));
  // The tab panel takes all of the growth: 864 + 200 = 1064 wide, 550 + 100 = 650 high.
  EXPECT_EQ(window->tpField->geometry(), QRect(248, 55, 1064, 650));
  // The table list keeps its width of 202 and grows only in height, from 550 to 650.
  EXPECT_EQ(window->lbTable->geometry(), QRect(18, 55, 202, 650));
  EXPECT_EQ(window->pbOpen->geometry(), QRect(18, 19, 69, 20));
  EXPECT_EQ(window->stNumRecords->geometry(), QRect(986, 19, 126, 20));

  // Expected places after the growth: lbRecords goes from 798 × 276 to 998 × 376; pbNewRecord
  // moves down by 100 (432 to 532) but not right; pbXML stays at 734, 350. The enabled flags here
  // are not checked.
  const std::vector<Control> grown{
      {"lbSchema", 0, nullptr, {266, 105, 1029, 583}, true},
      {"lbRecords", 1, nullptr, {284, 144, 998, 376}, true},
      {"pbNewRecord", 1, nullptr, {558, 532, 90, 20}, true},
      {"pbDeleteAll", 1, nullptr, {946, 532, 90, 20}, true},
      {"gbEnter", 1, nullptr, {274, 569, 1015, 128}, true},
      {"lbOneLine", 1, nullptr, {284, 591, 998, 52}, true},
      {"pbCancel", 1, nullptr, {1131, 655, 80, 20}, true},
      {"pbAccept", 1, nullptr, {1223, 655, 50, 20}, true},
      {"lbFieldExport", 2, nullptr, {267, 129, 181, 553}, true},
      {"lbSortField", 2, nullptr, {480, 129, 183, 553}, true},
      {"pbXML", 2, nullptr, {734, 350, 80, 20}, true},
      {"lbFieldImport", 3, nullptr, {258, 132, 146, 509}, true},
      {"lbSample", 3, nullptr, {416, 132, 873, 509}, true},
      {"pbImpTAB", 3, nullptr, {304, 669, 100, 17}, true},
      {"pbDoImport", 3, nullptr, {1209, 659, 80, 20}, true},
  };
  QWidget* frame = window->centralWidget();
  for (const Control& c : grown) {
    // Every entry is on a page, so each is measured with its page current and the same slack of 4.
    window->tpField->setCurrentIndex(c.tab);
    QCoreApplication::processEvents();
    auto* control = window->findChild<QWidget*>(s(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    const QRect placed(control->mapTo(frame, QPoint(0, 0)), control->size());
    EXPECT_LE((placed.topLeft() - c.geometry.topLeft()).manhattanLength(), 4)
        << c.name << " at " << placed.x() << "," << placed.y();
    EXPECT_EQ(placed.size(), c.geometry.size()) << c.name;
  }

  // Back at the designed size, everything is where it was laid out.
  window->resize(window->width() - 200, window->height() - 100);
  QCoreApplication::processEvents();
  // Shrinking back gives the designed sizes exactly, so the growth is undone rather than kept.
  EXPECT_EQ(window->lbRecords->size(), QSize(798, 276));
  EXPECT_EQ(window->lbOneLine->size(), QSize(798, 52));
  EXPECT_EQ(window->lbSample->size(), QSize(673, 409));
}

// Once a tree is open, neither a table name nor the "Record Count" heading is cut.
TEST_F(MainWindowFrame, TheTableListShowsTheCountHeadingWhole) {
  startWithModule();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The fixture file is written and closed before it is opened, so the window opens it through its
  // own connection.
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.close();
  open(tree.path());
  QCoreApplication::processEvents();
  QHeaderView* header = window->lbTable->header();
  // Width of the heading text in the header's own font, the least the section needs to show it
  // whole.
  const int headingWidth = header->fontMetrics().horizontalAdvance(s("Record Count"));
  EXPECT_GE(header->sectionSize(1), headingWidth);
  // Both sections are at least as wide as the header suggests for their content, so neither a
  // table name nor the count is cut.
  EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
  EXPECT_GE(header->sectionSize(0), header->sectionSizeHint(0));
}

// versionText shows a number of thousandths with three decimals and no integer part when that part
// is zero: 7 gives ".007", 0 gives ".000", -1500 gives "-1.500".
TEST(VersionText, ThousandthsWithoutALeadingZero) {
  struct Case {
    qint64 version;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{8000, "8.000"},
                                         {6500, "6.500"},
                                         {0, ".000"},
                                         {7, ".007"},
                                         {10000, "10.000"},
                                         {12345, "12.345"},
                                         {-1500, "-1.500"}}) {
    EXPECT_EQ(versionText(c.version, QLocale::c()), s(c.shown)) << c.version;
  }
  // The decimal separator follows the locale: the German one uses a comma.
  EXPECT_EQ(versionText(8000, QLocale(QLocale::German, QLocale::Germany)), s("8,000"));
}

TEST_F(MainWindowFrame, ASuccessfulOpenShowsTheFileAndEnablesVerifyAndTools) {
  startWithModule();
  TempFolder folder;
  // A stored version of 6500 is shown as "6.500", as versionText gives it.
  RootsMagicFixture tree(folder.file(s("family.rmtree")), FixtureOptions().withVersion(6500).withStVersion(s("7.0.1")));
  tree.close();
  open(tree.path());
  // The name line joins the file name, the version text and the St version.
  EXPECT_EQ(window->stDatabaseName->text(), s("family.rmtree Version 6.500 St Version 7.0.1"));
  EXPECT_TRUE(window->pbVerify->isEnabled());
  EXPECT_TRUE(menuItem("ToolsCensusFix")->isEnabled());
  EXPECT_TRUE(menuItem("ToolsNotesCleanup")->isEnabled());
  EXPECT_GT(window->lbTable->topLevelItemCount(), 0);
  // No table chosen yet: nothing of one is shown.
  EXPECT_EQ(window->lbSchema->topLevelItemCount(), 0);
  EXPECT_EQ(window->stTableDisplayed->text(), s("Table Specifications"));
  EXPECT_EQ(window->stNumRecords->text(), s("Number of Records"));
  EXPECT_TRUE(dialogs->messages.isEmpty());

  // A file without a version record shows version 0 as ".000" and an empty St version.
  RootsMagicFixture bare(folder.file(s("bare.rm8")), FixtureOptions().withoutVersionRecord());
  bare.close();
  open(bare.path());
  EXPECT_EQ(window->stDatabaseName->text(), s("bare.rm8 Version .000 St Version "));
}

// An Open that opens nothing, cancelled or given a file that is no tree,
// leaves the open tree open and every control of the window as it was.
TEST_F(MainWindowFrame, AnOpenThatOpensNothingLeavesTheOpenTreeAndTheWindowAsTheyWere) {
  startWithModule();
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("family.rmtree")));
  tree.exec(s("CREATE TABLE Kin (Name TEXT); INSERT INTO Kin VALUES ('Anna'), ('Bert')"));
  tree.close();
  open(tree.path());
  const auto kin = window->lbTable->findItems(s("Kin"), Qt::MatchExactly);
  ASSERT_EQ(kin.size(), 1);
  // Chooses the Kin table as a press on its row would, so that a table, its records and its editor
  // are shown.
  window->lbTable_CellPressed(window->lbTable->indexOfTopLevelItem(kin.first()), 0);
  // Items put straight into two lists so that their counts are part of the state an Open must
  // keep.
  new QTreeWidgetItem(window->lbSortField, QStringList{s("PriKey")});
  new QTreeWidgetItem(window->lbSample, QStringList{s("Given"), s("Anna")});
  // Kept to check later that a failed Open leaves this same connection object in place.
  RootsMagicDatabase* connection = application.rsqlDB.get();

  // Snapshot of what a failed Open must not touch: the three top texts, the chosen table, the
  // record count, every list's item count, the Data tab's controls and both Tools menu items.
  const auto state = [this] {
    QStringList texts{window->stDatabaseName->text(), window->stNumRecords->text(), window->stTableDisplayed->text(),
                      window->CurrentTable, QString::number(window->recordsModel->rowCount())};
    for (QTreeWidget* list : {window->lbTable, window->lbSchema, window->lbFieldExport, window->lbSortField,
                              window->lbFieldImport, window->lbSample})
      texts << QString::number(list->topLevelItemCount());
    for (QWidget* control : std::initializer_list<QWidget*>{window->pbVerify, window->pbNewRecord, window->pbEdit,
                                                            window->pbDelete, window->pbDeleteAll, window->gbEnter})
      texts << (control->isEnabled() ? s("on") : s("off"));
    texts << (menuItem("ToolsCensusFix")->isEnabled() ? s("on") : s("off"))
          << (menuItem("ToolsNotesCleanup")->isEnabled() ? s("on") : s("off"));
    return texts;
  };
  const QStringList before = state();
  // Entry 4 is the record grid's row count: the two Kin rows.
  ASSERT_EQ(before.at(4), s("2"));

  cancelOpen();
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(dialogs->messages.isEmpty());

  // A text file of about 1.9 KB, long enough to be read but with nothing of a database in it.
  const QString notes =
      folder.write(s("notes.rmtree"), QByteArray("Grandmother's notes, not a database.\n").repeated(50));
  open(notes);
  EXPECT_EQ(dialogs->messages, QStringList{notes + s(" is not a RootsMagic tree: file is not a database")});
  EXPECT_EQ(state(), before);
  // The failed Open did not replace the connection, and the Kin data below is still reachable
  // through it.
  EXPECT_EQ(application.rsqlDB.get(), connection);
  EXPECT_EQ(application.rsqlDB->select(s("SELECT COUNT(*) FROM Kin")).rows.text(0, 0), s("2"));

  // Delete All still empties the tree that is open.
  dialogs->answerOk();
  window->pbDeleteAll->click();
  EXPECT_EQ(application.rsqlDB->select(s("SELECT COUNT(*) FROM Kin")).rows.text(0, 0), s("0"));
}

// An open that leaves no table chosen (the new file lacks the one shown)
// leaves the editor without the old table's columns, so New Record has
// nothing to write and writes nothing.
TEST_F(MainWindowFrame, AnOpenThatLeavesNoTableChosenLeavesTheEditorEmpty) {
  startWithModule();
  TempFolder folder;
  RootsMagicFixture first(folder.file(s("first.rmtree")));
  first.exec(s("CREATE TABLE Kin (Name TEXT); INSERT INTO Kin VALUES ('Anna')"));
  first.close();
  RootsMagicFixture second(folder.file(s("second.rmtree")));
  second.close();
  open(first.path());
  const auto kin = window->lbTable->findItems(s("Kin"), Qt::MatchExactly);
  ASSERT_EQ(kin.size(), 1);
  window->lbTable_CellPressed(window->lbTable->indexOfTopLevelItem(kin.first()), 0);
  // The Kin table's columns are in the editor before the second file is opened.
  ASSERT_EQ(window->lbOneLine->columnCount(), 2);

  open(second.path());
  // The second file has no Kin table, so no table stays chosen.
  EXPECT_TRUE(window->CurrentTable.isEmpty());
  EXPECT_EQ(window->lbOneLine->columnCount(), 0);
  EXPECT_EQ(window->stNumRecords->text(), s("Number of Records"));
  window->pbNewRecord->click();
  window->pbAccept->click();
  // With no table chosen, OK only says so, and the editor gains no columns.
  EXPECT_EQ(dialogs->messages, QStringList{s("No table is shown. Choose a table in the list first.")});
  EXPECT_EQ(window->lbOneLine->columnCount(), 0);
}

// With no tree open before, a file that is no tree leaves nothing to verify.
TEST_F(MainWindowFrame, AFileThatIsNotADatabaseAsTheFirstOpenSaysSoAndLeavesNothingToVerify) {
  startWithModule();
  TempFolder folder;
  const QString notes =
      folder.write(s("notes.rmtree"), QByteArray("Grandmother's notes, not a database.\n").repeated(50));
  open(notes);
  EXPECT_EQ(dialogs->messages, QStringList{notes + s(" is not a RootsMagic tree: file is not a database")});
  EXPECT_EQ(window->lbTable->topLevelItemCount(), 0);
  // As the first Open, a failure leaves the name line empty rather than showing "Open
  // Database....".
  EXPECT_EQ(window->stDatabaseName->text(), QString());
  EXPECT_FALSE(menuItem("ToolsCensusFix")->isEnabled());
  EXPECT_FALSE(window->pbVerify->isEnabled());
  // No connection is left open, so there is nothing for Verify to check.
  EXPECT_FALSE(application.rsqlDB->isConnected());
}
