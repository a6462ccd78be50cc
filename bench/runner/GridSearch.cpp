// grid_find and grid_sort: the record grid filled with the rows of EventTable
// that a search in the find field matches, or with all of them sorted by a
// text column, as the Data tab does, against the shell running the same query.

#include "Measure.h"
#include "Operations.h"
#include "db/DatabaseMethods.h"
#include "db/RootsMagicDatabase.h"
#include "windows/main/RecordGridModel.h"
#include "windows/main/RecordGridView.h"

#include <QCoreApplication>
#include <QTableView>

namespace {
const QString kTable = QStringLiteral("EventTable");
// Matches about 1% of the generated events (a note of one of the eight kinds,
// once more in the longer notes, and a few occupations in the details).
const QString kFindText = QStringLiteral("pneumonia");
const QString kSortField = QStringLiteral("Details");

QStringList tableFields(RootsMagicDatabase& db) {
  QStringList fields;
  const QueryResult columns = db.fieldSchema(kTable);
  for (int i = 0; i < columns.rows.rowCount(); ++i) fields << columns.rows.text(i, QStringLiteral("ColumnName"));
  return fields;
}

DatabaseMethods::RecordView findView(const QStringList& fields) { return {fields, kFindText, QString(), false}; }
DatabaseMethods::RecordView sortView(const QStringList& fields) { return {fields, QString(), kSortField, false}; }

TarnwickRun fillGrid(const BenchContext& context, DatabaseMethods::RecordView (*view)(const QStringList&)) {
  TarnwickRun run;
  QTableView grid;
  configureRecordGridView(&grid);
  RecordGridModel model;
  grid.setModel(&model);
  grid.resize(1200, 800);
  grid.show();
  QCoreApplication::processEvents();

  const Stopwatch clock;
  RootsMagicDatabase db;
  if (!db.connect(context.tree)) {
    run.error = db.errorMessage();
    return run;
  }
  db.loadModule(context.modulePath);
  const QStringList fields = tableFields(db);
  model.setHeadings(QStringList{QStringLiteral("PriKey")} + fields);
  const DatabaseMethods::BoundQuery query = DatabaseMethods::rsSQL_GetShownRecords(kTable, view(fields));
  Statement records = db.prepare(query.sql, query.values);
  const RecordGridModel::FillOutcome outcome = model.fill(records, [](qint64, qint64) { return true; });
  QCoreApplication::processEvents();
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  if (outcome != RecordGridModel::FillOutcome::Complete) {
    run.error = records.errorMessage();
    return run;
  }
  run.ok = true;
  run.info << QStringLiteral("rows=%1").arg(model.rowCount());
  return run;
}

// The same query for the shell, its one parameter written in as a literal.
ShellCommand shellQuery(const BenchContext& context, DatabaseMethods::RecordView (*view)(const QStringList&)) {
  ShellCommand command;
  RootsMagicDatabase db;
  if (!db.connect(context.tree)) {
    command.error = db.errorMessage();
    return command;
  }
  DatabaseMethods::BoundQuery query = DatabaseMethods::rsSQL_GetShownRecords(kTable, view(tableFields(db)));
  if (!query.values.empty()) {
    QString literal = query.values.front().toString();
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    query.sql.replace(QStringLiteral("?1"), QLatin1Char('\'') + literal + QLatin1Char('\''));
  }
  command.arguments = {"-tabs", context.tree.toStdString(), query.sql.toStdString()};
  return command;
}
}  // namespace

TarnwickRun gridFind(const BenchContext& context) { return fillGrid(context, findView); }
ShellCommand gridFindBaseline(const BenchContext& context) { return shellQuery(context, findView); }
TarnwickRun gridSort(const BenchContext& context) { return fillGrid(context, sortView); }
ShellCommand gridSortBaseline(const BenchContext& context) { return shellQuery(context, sortView); }
