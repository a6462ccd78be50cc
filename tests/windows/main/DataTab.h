#pragma once
// The Data tab driven as a user drives it: a tree with small tables of the
// test's own, opened through the Open button, a table chosen in the list
// while the Data tab shows, rows selected in the grid, cells typed into the
// one-line editor and its buttons clicked.

#include "../StartedApp.h"
#include "windows/main/RecordGridModel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

struct DataTab : StartedApp {
  TempFolder folder;

  // Starts the program and opens a tree that also holds what `sql` makes.
  void openTreeWith(const QString& sql) {
    startWithModule();
    RootsMagicFixture tree(folder.file(s("family.rmtree")));
    tree.exec(sql);
    tree.close();
    open(tree.path());
    window->tpField->setCurrentIndex(1);
  }
  void openTreeWith(const QString& sql, const QString& table) {
    openTreeWith(sql);
    choose(table);
  }

  // A click on the table's row of the table list.
  void choose(const QString& table) {
    for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i) {
      if (window->lbTable->topLevelItem(i)->text(0) == table) {
        window->lbTable_CellPressed(i, 0);
        return;
      }
    }
    ADD_FAILURE() << "no table " << table.toStdString();
  }

  RecordGridModel& grid() { return *window->recordsModel; }
  QStringList gridRow(int row) { return grid().rowTexts(row); }
  QStringList gridColumn(int column) {
    QStringList texts;
    for (int r = 0; r < grid().rowCount(); ++r) texts << grid().cellText(r, column);
    return texts;
  }
  QStringList gridHeadings() {
    QStringList texts;
    for (int c = 0; c < grid().columnCount(); ++c) texts << grid().headerData(c, Qt::Horizontal).toString();
    return texts;
  }
  void selectRow(int row) {
    window->lbRecords->selectionModel()->select(grid().index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  QStringList oneLine() {
    QStringList texts;
    QTableWidget* line = window->lbOneLine;
    for (int c = 0; c < line->columnCount(); ++c) texts << (line->item(0, c) ? line->item(0, c)->text() : s("<none>"));
    return texts;
  }
  QStringList oneLineHeadings() {
    QStringList texts;
    QTableWidget* line = window->lbOneLine;
    for (int c = 0; c < line->columnCount(); ++c) texts << line->model()->headerData(c, Qt::Horizontal).toString();
    return texts;
  }
  void type(int column, const QString& text) { window->lbOneLine->item(0, column)->setText(text); }

  // The first value of a query on the program's own connection; an error shows as "<message>".
  QString sql(const QString& query) {
    const QueryResult result = application.rsqlDB->select(query);
    if (!result.ok) return s("<") + result.error + s(">");
    return result.rows.rowCount() > 0 ? result.rows.text(0, 0) : QString();
  }
  QStringList sqlColumn(const QString& query) {
    const QueryResult result = application.rsqlDB->select(query);
    QStringList texts;
    for (int r = 0; r < result.rows.rowCount(); ++r) texts << result.rows.text(r, 0);
    if (!result.ok) texts << s("<") + result.error + s(">");
    return texts;
  }
};

// CREATE TABLE name (c1, ..., cN) and one record whose column k holds "vk".
inline QString wideTable(const QString& name, int columns) {
  QStringList names;
  QStringList values;
  for (int c = 1; c <= columns; ++c) {
    names << QStringLiteral("c%1").arg(c);
    values << QStringLiteral("'v%1'").arg(c);
  }
  return QStringLiteral("CREATE TABLE %1 (%2); INSERT INTO %1 VALUES (%3);")
      .arg(name, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}
