// grid_fill: the record grid filled with every row of EventTable and shown,
// as a click on the table in the table list does.

#include "Measure.h"
#include "Operations.h"
#include "db/DatabaseMethods.h"
#include "db/RootsMagicDatabase.h"
#include "windows/main/RecordGridModel.h"
#include "windows/main/RecordGridView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableView>

namespace {
const QString kTable = QStringLiteral("EventTable");

QStringList gridHeadings(RootsMagicDatabase& db, const QString& table) {
  QStringList headings{QStringLiteral("PriKey")};
  const QueryResult columns = db.fieldSchema(table);
  for (int i = 0; i < columns.rows.rowCount(); ++i) headings << columns.rows.text(i, QStringLiteral("ColumnName"));
  return headings;
}
}  // namespace

TarnwickRun gridFill(const BenchContext& context) {
  TarnwickRun run;
  // The window exists before the table is chosen.
  QTableView view;
  configureRecordGridView(&view);
  RecordGridModel model;
  view.setModel(&model);
  view.resize(1200, 800);
  view.show();
  QCoreApplication::processEvents();

  const Stopwatch clock;
  RootsMagicDatabase db;
  if (!db.connect(context.tree)) {
    run.error = db.errorMessage();
    return run;
  }
  db.loadModule(context.modulePath);
  model.setHeadings(gridHeadings(db, kTable));
  Statement records = db.prepare(DatabaseMethods::rsSQL_GetAllRecords(kTable));
  const RecordGridModel::FillOutcome outcome = model.fill(records, [](qint64, qint64) { return true; });
  QCoreApplication::processEvents();
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  if (outcome != RecordGridModel::FillOutcome::Complete) {
    run.error = records.errorMessage();
    return run;
  }

  // Going to the last record and selecting it must cost nothing per row.
  QElapsedTimer last;
  last.start();
  const int lastRow = model.rowCount() - 1;
  view.scrollToBottom();
  view.selectRow(lastRow);
  QCoreApplication::processEvents();
  const double lastMs = double(last.nsecsElapsed()) / 1e6;
  const bool lastShown = view.viewport()->rect().intersects(view.visualRect(model.index(lastRow, 0)));

  run.ok = lastShown;
  if (!lastShown) run.error = QStringLiteral("the last row is not shown");
  run.info << QStringLiteral("rows=%1").arg(model.rowCount())
           << QStringLiteral("columns=%1").arg(model.columnCount())
           << QStringLiteral("scroll_select_last_ms=%1").arg(lastMs, 0, 'f', 1);
  return run;
}

ShellCommand gridFillBaseline(const BenchContext& context) {
  ShellCommand command;
  command.arguments = {"-tabs", context.tree.toStdString(), "SELECT rowid,* FROM EventTable"};
  return command;
}
