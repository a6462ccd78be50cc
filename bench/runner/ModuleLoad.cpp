// module_load: loading the RMNOCASE module into a connection to the large
// tree, which includes reading the tree's indexes to choose the order they
// were built in, against loading it into an empty connection, where there is
// nothing to read.

#include "Measure.h"
#include "Operations.h"
#include "db/RootsMagicDatabase.h"


namespace {
TarnwickRun timeModuleLoad(const BenchContext& context, const QString& path) {
  TarnwickRun run;
  RootsMagicDatabase db;
  if (!db.connect(path)) {
    run.error = db.errorMessage();
    return run;
  }
  const Stopwatch clock;
  run.ok = db.loadModule(context.modulePath);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  if (!run.ok) run.error = db.errorMessage();
  const QueryResult order = db.select(QStringLiteral("SELECT rmnocase_order()"));
  if (order.ok && order.rows.rowCount() > 0) run.info << QStringLiteral("order=") + order.rows.text(0, 0);
  return run;
}
}  // namespace

TarnwickRun moduleLoad(const BenchContext& context) { return timeModuleLoad(context, context.tree); }

TarnwickRun moduleLoadEmpty(const BenchContext& context) { return timeModuleLoad(context, QStringLiteral(":memory:")); }
