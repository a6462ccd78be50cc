#pragma once
// A started Tarnwick with a tree open and a table chosen, for the tests of
// the Import tab: files are previewed and imported through the real buttons.

#include "../StartedApp.h"
#include "db/RootsMagicDatabase.h"

#include <QPushButton>
#include <QTreeWidget>

struct ImportTab : StartedApp {
  TempFolder folder;

  // Starts with a tree that has the tables of `sql` besides the format's own.
  void startWithTree(const QString& sql) {
    startWithModule();
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(sql);
    tree.close();
    open(tree.path());
    ASSERT_TRUE(application.rsqlDB->isConnected());
  }

  void choose(const QString& table) {
    for (int row = 0; row < window->lbTable->topLevelItemCount(); ++row)
      if (window->lbTable->topLevelItem(row)->text(0) == table) return window->lbTable_CellPressed(row, 0);
    FAIL() << "no table " << table.toStdString();
  }

  QString write(const char* name, const QByteArray& bytes) { return folder.write(s(name), bytes); }

  // Presses one of the preview buttons and answers its file dialog.
  void preview(QPushButton* button, const QString& path) {
    dialogs->answerPath(path);
    button->click();
  }

  // The texts of one row, every column.
  static QStringList row(const QTreeWidget* list, int r) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c) texts << list->topLevelItem(r)->text(c);
    return texts;
  }
  // The texts of one column, every row.
  static QStringList column(const QTreeWidget* list, int c) {
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r) texts << list->topLevelItem(r)->text(c);
    return texts;
  }

  // Every row that `select` gives, its columns joined by "|".
  QStringList rows(const QString& select) {
    const QueryResult result = application.rsqlDB->select(select);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    QStringList out;
    for (const QStringList& r : result.rows.rows) out << r.join(QLatin1Char('|'));
    return out;
  }
};
