// The field lists of the Export and Import tabs: what choosing a table puts
// in them, the check boxes, dragging names onto the sort list and removing
// them, and the import field order that the preview follows.

#include "FieldListsSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

namespace {
using ExportFields = FieldLists;

// The middle of the check box of row `row`, where a click toggles it.
QPoint checkBoxOf(QTreeWidget* list, int row) {
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualItemRect(list->topLevelItem(row));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

const QList<Qt::CheckState> kFourChecked(4, Qt::Checked);
}  // namespace

TEST_F(ExportFields, ChoosingATableListsPriKeyAndEveryColumnCheckedAndMarksThePrimaryKey) {
  openTree();
  choose("Tiny");
  EXPECT_EQ(column(window->lbFieldExport), (QStringList{s("PriKey"), s("Code"), s("Label"), s("Note")}));
  EXPECT_EQ(checks(window->lbFieldExport), kFourChecked);
  EXPECT_EQ(column(window->lbFieldImport), (QStringList{s("*pkCode"), s("Label"), s("Note")}));
  EXPECT_FALSE(window->stWarnPrimary->isHidden());

  choose("Names");
  EXPECT_EQ(column(window->lbFieldExport), (QStringList{s("PriKey"), s("Given"), s("Surname")}));
  EXPECT_EQ(column(window->lbFieldImport), (QStringList{s("Given"), s("Surname")}));
  EXPECT_TRUE(window->stWarnPrimary->isHidden());

  // After an import the lists are filled again while the preview holds more
  // rows than the table has columns.
  window->asFieldName = QStringList{s("Code"), s("Label")};
  window->asPrimaryTrueFalse = QStringList{s("TRUE"), s("False")};
  for (const char* field : {"1", "one", "x", "y"}) new QTreeWidgetItem(window->lbSample, QStringList{s("?"), s(field)});
  window->DisplayAllFieldNames();
  EXPECT_EQ(column(window->lbFieldImport),
            (QStringList{s("*pkCode"), s("Label"), s("Not Imported"), s("Not Imported")}));
  EXPECT_EQ(column(window->lbSample), (QStringList{s("Code"), s("Label"), QString(), QString()}));
  EXPECT_EQ(column(window->lbSample, 1), (QStringList{s("1"), s("one"), s("x"), s("y")}));
  EXPECT_FALSE(window->stWarnPrimary->isHidden());
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ExportFields, AltClickSetsEveryBoxAndAPlainClickOnlyOne) {
  openTree();
  choose("Tiny");
  showTab(2);
  QTreeWidget* list = window->lbFieldExport;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::AltModifier, checkBoxOf(list, 2));
  EXPECT_EQ(checks(list), QList<Qt::CheckState>(4, Qt::Unchecked));
  window->SetChosenField();
  EXPECT_TRUE(window->asChosenField.isEmpty());

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxOf(list, 0));
  EXPECT_EQ(checks(list), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
  window->SetChosenField();
  EXPECT_EQ(window->asChosenField, QStringList{s("PriKey")});

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxOf(list, 3));
  window->SetChosenField();
  EXPECT_EQ(window->asChosenField, (QStringList{s("PriKey"), s("Note")}));
  EXPECT_TRUE(window->rfThisIsAChosenField(s("Note")));
  EXPECT_FALSE(window->rfThisIsAChosenField(s("Label")));

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::AltModifier, checkBoxOf(list, 1));
  EXPECT_EQ(checks(list), kFourChecked);
  choose("Tiny");  // a fresh list is checked throughout whatever was unchecked
  EXPECT_EQ(checks(list), kFourChecked);
}

TEST_F(ExportFields, DroppedNamesGoToTheEndOfTheSortListOnceInAnyLetterCase) {
  openTree();
  choose("Names");
  showTab(2);
  QTreeWidget* sortList = window->lbSortField;
  // The window system hands drops to the widget under the pointer, the viewport.
  EXPECT_TRUE(sortList->viewport()->acceptDrops());
  EXPECT_TRUE(window->lbFieldImport->viewport()->acceptDrops());
  EXPECT_FALSE(window->lbFieldExport->viewport()->acceptDrops());
  std::unique_ptr<QMimeData> surname = dragRow(window->lbFieldExport, 2);
  EXPECT_EQ(surname->text(), s("Surname"));
  EXPECT_TRUE(dropOn(sortList, surname.get(), QPoint(20, 10), Qt::CopyAction));
  std::unique_ptr<QMimeData> priKey = dragRow(window->lbFieldExport, 0);
  EXPECT_TRUE(dropOn(sortList, priKey.get(), inRow(sortList, 0), Qt::CopyAction));  // dropped on the first row
  EXPECT_EQ(column(sortList), (QStringList{s("Surname"), s("PriKey")}));

  QMimeData other;
  other.setText(s("surname\nGiven"));  // two items from elsewhere, one already held
  EXPECT_TRUE(dropOn(sortList, &other, inRow(sortList, 0), Qt::CopyAction));
  EXPECT_EQ(column(sortList), (QStringList{s("Surname"), s("PriKey"), s("Given")}));

  // The export list only gives names; the import list takes none.
  EXPECT_FALSE(dropOn(window->lbFieldExport, &other, inRow(window->lbFieldExport, 0), Qt::CopyAction));
  EXPECT_FALSE(dropOn(window->lbFieldImport, &other, QPoint(20, 10), Qt::CopyAction));
  EXPECT_EQ(column(window->lbFieldImport), (QStringList{s("Given"), s("Surname")}));

  // Rows of the sort list move inside it.
  std::unique_ptr<QMimeData> given = dragRow(sortList, 2);
  EXPECT_TRUE(dropOn(sortList, given.get(), inRow(sortList, 0), Qt::MoveAction));
  EXPECT_EQ(column(sortList), (QStringList{s("Given"), s("Surname"), s("PriKey")}));
  EXPECT_EQ(sortList->currentItem()->text(0), s("Given"));
  for (int row = 0; row < sortList->topLevelItemCount(); ++row) EXPECT_EQ(sortList->topLevelItem(row)->childCount(), 0);

  window->SetSortField();
  EXPECT_EQ(window->asSortField, (QStringList{s("Given"), s("Surname"), s("PriKey")}));
  choose("Tiny");  // the sort list keeps its names across tables
  EXPECT_EQ(column(sortList), (QStringList{s("Given"), s("Surname"), s("PriKey")}));
}

TEST_F(ExportFields, BackspaceRemovesTheSelectedSortRowAndDeleteDoesNot) {
  openTree();
  choose("Names");
  QTreeWidget* sortList = window->lbSortField;
  window->lbSortField_DropObject(QStringList{s("Given"), s("Surname"), s("PriKey")});
  sortList->clearSelection();
  QTest::keyClick(sortList, Qt::Key_Backspace);
  EXPECT_EQ(column(sortList), (QStringList{s("Given"), s("Surname"), s("PriKey")}));  // nothing selected

  sortList->setCurrentItem(sortList->topLevelItem(1));
  QTest::keyClick(sortList, Qt::Key_Delete);
  EXPECT_EQ(sortList->topLevelItemCount(), 3);
  QTest::keyClick(sortList, Qt::Key_Backspace);
  EXPECT_EQ(column(sortList), (QStringList{s("Given"), s("PriKey")}));
}

TEST_F(ExportFields, ReorderingTheImportListReachesThePreviewAfterTheTimer) {
  openTree();
  choose("Tiny");
  for (const char* field : {"1", "one", "x", "y"}) new QTreeWidgetItem(window->lbSample, QStringList{s("?"), s(field)});
  window->DisplayAllFieldNames();
  showTab(3);
  QTreeWidget* importList = window->lbFieldImport;
  ASSERT_EQ(column(importList), (QStringList{s("*pkCode"), s("Label"), s("Note"), s("Not Imported")}));

  std::unique_ptr<QMimeData> notImported = dragRow(importList, 3);
  EXPECT_TRUE(dropOn(importList, notImported.get(), inRow(importList, 0), Qt::MoveAction));
  EXPECT_EQ(column(importList), (QStringList{s("Not Imported"), s("*pkCode"), s("Label"), s("Note")}));
  // The preview follows only when the timer fires.
  EXPECT_TRUE(window->tiReorder->isActive());
  EXPECT_EQ(column(window->lbSample), (QStringList{s("Code"), s("Label"), s("Note"), QString()}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->tiReorder->isActive(); }, 1000));
  EXPECT_EQ(column(window->lbSample), (QStringList{s("Not Imported"), s("*pkCode"), s("Label"), s("Note")}));
  EXPECT_EQ(column(window->lbSample, 1), (QStringList{s("1"), s("one"), s("x"), s("y")}));

  // Dropped below the last row: it goes to the end.
  std::unique_ptr<QMimeData> code = dragRow(importList, 1);
  const QRect last = importList->visualItemRect(importList->topLevelItem(3));
  EXPECT_TRUE(dropOn(importList, code.get(), QPoint(last.center().x(), last.bottom() + 20), Qt::MoveAction));
  EXPECT_TRUE(QTest::qWaitFor([&] { return column(window->lbSample).last() == s("*pkCode"); }, 1000));
  EXPECT_EQ(column(window->lbSample), (QStringList{s("Not Imported"), s("Label"), s("Note"), s("*pkCode")}));
}

// The same three moves with the mouse, through the window system's drag loop.
TEST_F(ExportFields, MouseDragsCarryNamesToTheSortListAndReorderTheLists) {
  if (QGuiApplication::platformName() != s("xcb")) GTEST_SKIP() << "the platform runs no drags";
  openTree();
  choose("Tiny");
  showTab(2);
  QTreeWidget* sortList = window->lbSortField;
  dragWithTheMouse(window.get(), window->lbFieldExport, 2, sortList, QPoint(30, 30));
  dragWithTheMouse(window.get(), window->lbFieldExport, 1, sortList, QPoint(30, 30));
  EXPECT_EQ(column(sortList), (QStringList{s("Label"), s("Code")}));
  dragWithTheMouse(window.get(), sortList, 1, sortList, inRow(sortList, 0));
  EXPECT_EQ(column(sortList), (QStringList{s("Code"), s("Label")}));

  for (const char* field : {"1", "one", "x"}) new QTreeWidgetItem(window->lbSample, QStringList{s("?"), s(field)});
  window->DisplayAllFieldNames();
  showTab(3);
  QTreeWidget* importList = window->lbFieldImport;
  dragWithTheMouse(window.get(), importList, 0, importList, inRow(importList, 2, true));
  EXPECT_EQ(column(importList), (QStringList{s("Label"), s("Note"), s("*pkCode")}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return column(window->lbSample).first() == s("Label"); }, 1000));
  EXPECT_EQ(column(window->lbSample), (QStringList{s("Label"), s("Note"), s("*pkCode")}));
}

// The keyboard's way to every drag of the two tabs changes the same lists as
// the drag, and says the change to screen readers.
TEST_F(ExportFields, EnterAndTheArrowButtonAddToSortOrderAndCtrlArrowsMoveRows) {
  openTree();
  choose("Names");
  showTab(2);
  QTreeWidget* exportList = window->lbFieldExport;
  QTreeWidget* sortList = window->lbSortField;
  exportList->setCurrentItem(exportList->topLevelItem(2));  // Surname
  QTest::keyClick(exportList, Qt::Key_Return);
  EXPECT_EQ(column(sortList), QStringList{s("Surname")});
  EXPECT_EQ(sortList->accessibleDescription(), s("Surname added to Sort Order at position 1 of 1"));
  EXPECT_EQ(exportList->topLevelItem(2)->checkState(0), Qt::Checked);  // Enter ticks nothing
  exportList->setCurrentItem(exportList->topLevelItem(0));
  window->pbAddSortField->click();
  exportList->setCurrentItem(exportList->topLevelItem(2));
  QTest::keyClick(exportList, Qt::Key_Enter);  // already there: as a drop, nothing more
  EXPECT_EQ(column(sortList), (QStringList{s("Surname"), s("PriKey")}));
  EXPECT_EQ(sortList->accessibleDescription(), s("Surname is already in Sort Order"));
  EXPECT_EQ(window->pbAddSortField->accessibleName(), s("Add to Sort Order"));

  sortList->setCurrentItem(sortList->topLevelItem(1));
  QTest::keyClick(sortList, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(column(sortList), (QStringList{s("PriKey"), s("Surname")}));
  EXPECT_EQ(sortList->currentItem()->text(0), s("PriKey"));
  EXPECT_EQ(sortList->accessibleDescription(), s("PriKey moved to position 1 of 2"));
  QTest::keyClick(sortList, Qt::Key_Up, Qt::ControlModifier);  // already first
  EXPECT_EQ(column(sortList), (QStringList{s("PriKey"), s("Surname")}));
  QTest::keyClick(sortList, Qt::Key_Down);  // a plain arrow only moves the cursor
  EXPECT_EQ(column(sortList), (QStringList{s("PriKey"), s("Surname")}));
  QTest::keyClick(sortList, Qt::Key_Backspace);  // still removes
  EXPECT_EQ(column(sortList), QStringList{s("PriKey")});

  choose("Tiny");
  for (const char* field : {"1", "one", "x"}) new QTreeWidgetItem(window->lbSample, QStringList{s("?"), s(field)});
  window->DisplayAllFieldNames();
  showTab(3);
  QTreeWidget* importList = window->lbFieldImport;
  importList->setCurrentItem(importList->topLevelItem(0));
  QTest::keyClick(importList, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(column(importList), (QStringList{s("Label"), s("*pkCode"), s("Note")}));
  EXPECT_EQ(importList->accessibleDescription(), s("*pkCode moved to position 2 of 3"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->tiReorder->isActive(); }, 1000));
  EXPECT_EQ(column(window->lbSample), (QStringList{s("Label"), s("*pkCode"), s("Note")}));
}
