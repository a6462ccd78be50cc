// Delete and Delete All of the Data tab. The grid loses rows only after the
// database removed them.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/DatabaseMethods.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/SafetyCopyGate.h"
#include "windows/main/RecordGridModel.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <optional>

void MainWindow::setUpRecordDeletion() {
  connect(pbDelete, &QPushButton::clicked, this, &MainWindow::pbDelete_Pressed);
  connect(pbDeleteAll, &QPushButton::clicked, this, &MainWindow::pbDeleteAll_Pressed);
}

void MainWindow::pbDelete_Pressed() {
  const int row = selectedRecordRow();
  if (row < 0 || recordsTable.isEmpty()) return;  // only a record the grid shows
  if (!tableMayChange(recordsTable)) return;
  const qint64 rowid = recordsModel->cellText(row, 0).toLongLong();
  TreeChange change(changeTarget(this), QStringLiteral("Delete of a record of ") + recordsTable);
  change.setWords(QStringLiteral("Delete of %1 record %2").arg(recordsTable).arg(rowid));
  if (!change.begin()) {
    reportUnchanged(change);
    return;
  }
  if (!change.deleteRecord(recordsTable, rowid) || !change.commit()) {
    app().dialogs().message(change.error());
    return;
  }
  recordsModel->removeRows(row, 1);
  showRecordCount();
  recountTables({recordsTable});
  if (row == editingRow) {
    editingRow = -1;  // an edit of it can only fail now, and says so
  } else if (row < editingRow) {
    --editingRow;
  }
}

void MainWindow::pbDeleteAll_Pressed() {
  // Only the table the window names is emptied (after an Open that was
  // cancelled, none), even when the grid could not show it and still holds
  // the rows of the one before.
  if (!showsCurrentTable()) {
    app().dialogs().message(QStringLiteral("No table is shown. Choose a table in the list first."));
    return;
  }
  if (!tableMayChange(CurrentTable)) return;
  RootsMagicDatabase& db = *app().rsqlDB;
  QString question = QStringLiteral("Do you really want to delete all the records from this table?");
  const bool gridShowsIt = recordsTable == CurrentTable;
  const QueryResult counted = db.select(DatabaseMethods::rsSQL_CountRecords(CurrentTable));
  // -1 when the count cannot be read.
  const qint64 records = counted.ok && counted.rows.rowCount() > 0 ? counted.rows.text(0, 0).toLongLong() : -1;
  const QString total = records >= 0 ? QLocale().toString(records) : QStringLiteral("?");
  if (gridShowsIt && !findText.isEmpty()) {
    // The grid shows only the found records, but the whole table is emptied.
    question = QStringLiteral("Delete All deletes every record of ") + recordsTable + QStringLiteral(", all ") + total +
               QStringLiteral(" of them, not only the ") + QLocale().toString(recordsModel->rowCount()) +
               QStringLiteral(" that the search shows.\n\n") + question;
  }
  // The question keeps its words; what it deletes is said below it.
  QString facts;
  if (records == 0)
    facts = CurrentTable + QStringLiteral(" holds no records.");
  else if (records == 1)
    facts = QStringLiteral("The one record of ") + CurrentTable + QStringLiteral(" is deleted.");
  else
    facts = QStringLiteral("All ") + total + QStringLiteral(" records of ") + CurrentTable +
            QStringLiteral(" are deleted.");
  facts += QStringLiteral(" A safety copy of the tree is made first.");
  // Enter must not empty a table: Cancel is the default.
  if (!app().dialogs().confirm(question, ConfirmDefault::Cancel, facts)) return;
  TreeChange change(changeTarget(this), QStringLiteral("Delete All of ") + CurrentTable,
                    TreeChange::Reach::WholeTable);
  if (!change.begin()) {
    reportUnchanged(change);
    return;
  }
  // In a savepoint: a trigger that refuses one record halfway through keeps
  // every record, not the ones after it.
  if (!change.emptyTable(CurrentTable) || !change.commit()) {
    app().dialogs().message(change.error());
    return;
  }
  BlankOutOneLine();
  recountTables({CurrentTable});
  if (!gridShowsIt) return;  // the rows shown are another table's, and still there
  recordsModel->clear();
  showRecordCount();
}
