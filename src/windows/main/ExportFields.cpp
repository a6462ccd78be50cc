// The field lists of the Export and Import tabs: which columns an export
// takes and in which order it sorts them, and the import field order that
// the preview's first column follows.

#include "windows/main/FieldList.h"
#include "windows/main/FieldListRules.h"
#include "windows/main/MainWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace {
QStringList columnTexts(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

void addCheckedRow(QTreeWidget* list, const QString& text) {
  auto* row = new QTreeWidgetItem(list, QStringList{text});
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(0, Qt::Checked);
}
}  // namespace

void MainWindow::setUpFieldLists() {
  // A drag from the export list carries the selected rows' names as text.
  if (auto* exportList = qobject_cast<FieldList*>(lbFieldExport)) {
    exportList->allowDragOut();
    exportList->keyDown = [this](int key) { return lbFieldExport_KeyDown(key); };
  }
  connect(pbAddSortField, &QPushButton::clicked, this, &MainWindow::pbAddSortField_Pressed);
  connect(lbFieldExport, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    lbFieldExport_CellAction(lbFieldExport->indexOfTopLevelItem(item), column);
  });
  lbSortField_Opening();
  if (auto* importList = qobject_cast<FieldList*>(lbFieldImport)) {
    importList->allowReorder();
    connect(importList, &FieldList::rowsReordered, this, &MainWindow::lbFieldImport_DragReorderRows);
  }
  connect(tiReorder, &QTimer::timeout, this, &MainWindow::tiReorder_Action);
}

void MainWindow::DisplayAllFieldNames() {
  {
    // Filling is no click: the check-all rule stays out of it.
    const QSignalBlocker quiet(lbFieldExport);
    lbFieldExport->clear();
    addCheckedRow(lbFieldExport, FieldListRules::kPriKey);
    for (const QString& name : asFieldName) addCheckedRow(lbFieldExport, name);
  }

  const int sampleRows = lbSample->topLevelItemCount();
  const FieldListRules::ImportFieldOrder order =
      FieldListRules::importFieldOrder(asFieldName, asPrimaryTrueFalse, sampleRows);
  lbFieldImport->clear();
  for (const QString& row : order.importRows) new QTreeWidgetItem(lbFieldImport, QStringList{row});
  for (int i = 0; i < sampleRows; ++i) lbSample->topLevelItem(i)->setText(0, order.previewColumnZero[i]);
  stWarnPrimary->setVisible(order.warnPrimary);
}

void MainWindow::SetChosenField() {
  asChosenField.clear();
  for (int i = 0; i < lbFieldExport->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = lbFieldExport->topLevelItem(i);
    if (row->checkState(0) == Qt::Checked) asChosenField << row->text(0);
  }
}

void MainWindow::SetSortField() { asSortField = columnTexts(lbSortField, 0); }

bool MainWindow::rfThisIsAChosenField(const QString& name) const { return asChosenField.contains(name); }

void MainWindow::lbFieldExport_CellAction(int row, int column) {
  const QTreeWidgetItem* clicked = lbFieldExport->topLevelItem(row);
  if (!clicked || column != 0) return;
  if (!(QGuiApplication::keyboardModifiers() & Qt::AltModifier)) return;
  const Qt::CheckState state = clicked->checkState(0);
  const QSignalBlocker quiet(lbFieldExport);
  for (int i = 0; i < lbFieldExport->topLevelItemCount(); ++i) lbFieldExport->topLevelItem(i)->setCheckState(0, state);
}

void MainWindow::lbSortField_Opening() {
  auto* sortList = qobject_cast<FieldList*>(lbSortField);
  if (!sortList) return;
  sortList->allowReorder();
  sortList->acceptNames();
  connect(sortList, &FieldList::namesDropped, this, &MainWindow::lbSortField_DropObject);
  sortList->keyDown = [this](int key) { return lbSortField_KeyDown(key); };
}

void MainWindow::lbSortField_DropObject(const QStringList& names) {
  const QStringList held = columnTexts(lbSortField, 0);
  const QStringList after = FieldListRules::appendDroppedNames(held, names);
  for (qsizetype i = held.size(); i < after.size(); ++i) new QTreeWidgetItem(lbSortField, QStringList{after[i]});
}

bool MainWindow::lbSortField_KeyDown(int key) {
  if (key != Qt::Key_Backspace) return false;
  const QList<QTreeWidgetItem*> selected = lbSortField->selectedItems();
  if (selected.isEmpty()) return false;
  delete lbSortField->takeTopLevelItem(lbSortField->indexOfTopLevelItem(selected.first()));
  return true;
}

bool MainWindow::lbFieldExport_KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  pbAddSortField_Pressed();
  return true;
}

void MainWindow::pbAddSortField_Pressed() {
  QStringList names;
  for (const QTreeWidgetItem* row : lbFieldExport->selectedItems()) names << row->text(0);
  if (names.isEmpty()) return;
  const int before = lbSortField->topLevelItemCount();
  lbSortField_DropObject(names);  // the same rule as a drop
  const int after = lbSortField->topLevelItemCount();
  lbSortField->setAccessibleDescription(after > before ? QStringLiteral("%1 added to Sort Order at position %2 of %2")
                                                             .arg(names.join(QStringLiteral(", ")))
                                                             .arg(after)
                                                       : names.join(QStringLiteral(", ")) +
                                                             QStringLiteral(" is already in Sort Order"));
}

void MainWindow::lbFieldImport_DragReorderRows() { tiReorder->start(); }

void MainWindow::tiReorder_Action() {
  const QStringList column =
      FieldListRules::previewColumnZeroAfterReorder(columnTexts(lbFieldImport, 0), columnTexts(lbSample, 0));
  for (int i = 0; i < lbSample->topLevelItemCount(); ++i) lbSample->topLevelItem(i)->setText(0, column[i]);
}
