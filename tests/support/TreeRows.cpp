#include "TreeRows.h"

#include "RootsMagicFixture.h"
#include "db/DatabaseMethods.h"
#include "db/RootsMagicDatabase.h"

#include <gtest/gtest.h>

TreeRows treeRows(const QString& treePath) {
  TreeRows rows;
  RootsMagicDatabase db;
  EXPECT_TRUE(db.connect(treePath, RootsMagicDatabase::Access::ReadOnly)) << db.errorMessage().toStdString();
  EXPECT_TRUE(db.loadModule(rmnocaseModulePath()));
  const QueryResult tables = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
  for (const QStringList& table : tables.rows.rows) {
    const QueryResult columns = db.select(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table[0]});
    QStringList quoted;
    for (const QStringList& column : columns.rows.rows)
      quoted << QStringLiteral("quote(%1)").arg(DatabaseMethods::quoteIdentifier(column[0]));
    if (quoted.isEmpty()) continue;
    const QueryResult all =
        db.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                      .arg(quoted.join(QStringLiteral(" || '|' || ")), DatabaseMethods::quoteIdentifier(table[0])));
    EXPECT_TRUE(all.ok) << all.error.toStdString();
    QStringList& lines = rows[table[0]];
    for (const QStringList& row : all.rows.rows) lines << row[0];
  }
  return rows;
}
