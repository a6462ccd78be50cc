// The table list on the left and the Schema tab: every table with its record
// count, the columns of the chosen table, and the field arrays the other tabs
// work from.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/DatabaseMethods.h"
#include "db/FieldType.h"
#include "windows/common/WaitCursor.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace {
const QString kCannotCount = QStringLiteral("(cannot count)");
constexpr int kDataTab = 1;

// The table's number of rows as the list shows it; "(cannot count)" when the
// count fails, with the database's reason added to `problems` once.
QString countText(RootsMagicDatabase& db, const QString& table, QStringList& problems) {
  const QueryResult count = db.select(DatabaseMethods::rsSQL_CountRecords(table));
  if (count.ok && count.rows.rowCount() > 0) return count.rows.text(0, QStringLiteral("RowCount"));
  if (!problems.contains(count.error)) problems << count.error;
  return kCannotCount;
}

void reportUncounted(const QStringList& problems) {
  if (problems.isEmpty()) return;
  app().dialogs().message(QStringLiteral("Some tables could not be counted.\nError: ") +
                          problems.join(QLatin1Char('\n')));
}
}  // namespace

void MainWindow::DisplayTables() {
  lbTable->clear();
  RootsMagicDatabase& db = *app().rsqlDB;
  const QueryResult tables = db.tableList();
  if (!tables.ok) return;

  WaitCursor wait;
  QStringList problems;  // each distinct message once, however many tables it hit
  for (int i = 0; i < tables.rows.rowCount(); ++i) {
    const QString table = tables.rows.text(i, QStringLiteral("TableName"));
    new QTreeWidgetItem(lbTable, QStringList{table, countText(db, table, problems)});
  }
  reportUncounted(problems);
  // Emptied and filled again while one of its rows was current (a table was
  // chosen), the list is not drawn again by itself: the screen would go on
  // showing the tables and counts of the tree before until the window changes
  // size. It is drawn whole.
  lbTable->viewport()->update();
}

void MainWindow::recountTables(const QStringList& tables) {
  RootsMagicDatabase& db = *app().rsqlDB;
  if (!db.isConnected()) return;
  WaitCursor wait;
  // The change was reported by whatever made it; a table that cannot be
  // counted now shows so in the list without a second message.
  QStringList problems;
  for (int i = 0; i < lbTable->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lbTable->topLevelItem(i);
    if (tables.contains(item->text(0), Qt::CaseInsensitive)) item->setText(1, countText(db, item->text(0), problems));
  }
}

void MainWindow::tablesChanged(const QStringList& tables) {
  recountTables(tables);
  // The grid shows the records as they are now, not as they were read.
  if (!recordsTable.isEmpty() && recordsTable == CurrentTable && tables.contains(recordsTable, Qt::CaseInsensitive))
    DisplayRecords(0);
}

void MainWindow::keepCurrentTableOnlyIfListed() {
  if (CurrentTable.isEmpty()) return;
  for (int i = 0; i < lbTable->topLevelItemCount(); ++i) {
    // SQLite table names ignore letter case; take the new file's spelling.
    const QString listed = lbTable->topLevelItem(i)->text(0);
    if (listed.compare(CurrentTable, Qt::CaseInsensitive) == 0) {
      CurrentTable = listed;
      return;
    }
  }
  // The new file has no such table: show nothing of it rather than three
  // error boxes and the previous file's records.
  CurrentTable.clear();
  stTableDisplayed->clear();
  stNumRecords->clear();
  if (QAbstractItemModel* records = lbRecords->model()) records->removeRows(0, records->rowCount());
}

void MainWindow::DisplayTableColumns() {
  lbSchema->clear();
  if (CurrentTable.isEmpty()) return;
  const QueryResult columns = app().rsqlDB->fieldSchema(CurrentTable);
  if (!columns.ok) {
    app().dialogs().message(QStringLiteral("Cannot figure out field schema"));
    return;
  }
  stTableDisplayed->setText(CurrentTable);
  const RowSet& rows = columns.rows;
  for (int i = 0; i < rows.rowCount(); ++i) {
    new QTreeWidgetItem(
        lbSchema, QStringList{rows.text(i, QStringLiteral("ColumnName")),
                              FieldTypes::nameForCode(rows.int64(i, QStringLiteral("FieldType"))),
                              rows.boolean(i, QStringLiteral("IsPrimary")) ? QStringLiteral("Primary") : QString(),
                              rows.boolean(i, QStringLiteral("NotNull")) ? QStringLiteral("NOT NULL") : QString(),
                              rows.text(i, QStringLiteral("Length"))});
  }
}

void MainWindow::SetFieldNamesAndNum() {
  asFieldName.clear();
  asPrimaryTrueFalse.clear();
  // The record editor indexes asFieldName with totField, so it never counts
  // more columns than the arrays hold.
  totField = 0;
  if (CurrentTable.isEmpty()) return;
  const QueryResult columns = app().rsqlDB->fieldSchema(CurrentTable);
  if (!columns.ok) {
    app().dialogs().message(QStringLiteral("SetFieldNamesAndNum: Cannot figure out field names"));
    return;
  }
  const RowSet& rows = columns.rows;
  for (int i = 0; i < rows.rowCount(); ++i) {
    asFieldName << rows.text(i, QStringLiteral("ColumnName"));
    asPrimaryTrueFalse << rows.text(i, QStringLiteral("IsPrimary"));
  }
  totField = asFieldName.size();
}

void MainWindow::lbTable_CellPressed(int row, int /*column*/) {
  QTreeWidgetItem* item = lbTable->topLevelItem(row);
  if (!item) return;
  CurrentTable = item->text(0);
  stTableDisplayed->setText(CurrentTable);
  SetFieldNamesAndNum();
  DisplayTableColumns();
  forgetSearchAndSort();
  DisplayRecords(tpField->currentIndex() == kDataTab ? 1 : 0);
  BlankOutOneLine();
  gbEnter->setEnabled(false);
  DisplayAllFieldNames();
  BlankSample();
}
