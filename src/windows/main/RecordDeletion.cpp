// Delete and Delete All of the Data tab. The grid loses rows only after the
// database removed them.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/DatabaseMethods.h"
#include "windows/common/SafetyCopyGate.h"
#include "windows/main/RecordGridModel.h"

#include <QLabel>
#include <QPushButton>

void MainWindow::setUpRecordDeletion() {
  connect(pbDelete, &QPushButton::clicked, this, &MainWindow::pbDelete_Pressed);
  connect(pbDeleteAll, &QPushButton::clicked, this, &MainWindow::pbDeleteAll_Pressed);
}

void MainWindow::pbDelete_Pressed() {
  const int row = selectedRecordRow();
  if (row < 0 || recordsTable.isEmpty()) return;
  if (!safetyCopyBeforeChange(this)) return;
  RootsMagicDatabase& db = *app().rsqlDB;
  if (!db.deleteRecord(recordsTable, recordsModel->cellText(row, 0).toLongLong()) || !db.commit()) {
    app().dialogs().message(db.errorMessage());
    return;
  }
  recordsModel->removeRows(row, 1);
  if (row == editingRow) {
    editingRow = -1;  // an edit of it can only fail now, and says so
  } else if (row < editingRow) {
    --editingRow;
  }
}

void MainWindow::pbDeleteAll_Pressed() {
  // "This table" is the one the user chose and the window names, even when
  // the grid could not show it and still holds the rows of the one before.
  if (CurrentTable.isEmpty()) return;
  if (!app().dialogs().confirm(QStringLiteral("Do you really want to delete all the records from this table?"))) return;
  if (!safetyCopyBeforeChange(this)) return;
  RootsMagicDatabase& db = *app().rsqlDB;
  if (!db.sqlExecute(DatabaseMethods::rsSQL_DeleteAllRecords(CurrentTable)) || !db.commit()) {
    app().dialogs().message(db.errorMessage());
    return;
  }
  BlankOutOneLine();
  if (recordsTable != CurrentTable) return;  // the rows shown are another table's, and still there
  recordsModel->clear();
  stNumRecords->clear();
}
