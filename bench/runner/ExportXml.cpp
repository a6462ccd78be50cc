// export_xml: the XML export of EventTable with every field checked. The
// shell writes no XML, so its baseline is Tarnwick's own export_tab time:
// the same rows and fields, written as "Tab Tilde".

#include "BenchFiles.h"
#include "Measure.h"
#include "Operations.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/XmlExport.h"


namespace {
const QString kTable = QStringLiteral("EventTable");
}

TarnwickRun exportXml(const BenchContext& context) {
  TarnwickRun run;
  const QString root = BenchFiles::freshFolder(context, QStringLiteral("export_xml/ExportedData"));
  const Stopwatch clock;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, context.tree, context, run.error)) return run;
  const QStringList chosen = BenchFiles::everyField(db, kTable);
  const ExportOutcome done = exportXml(db, kTable, chosen, {}, root);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  run.ok = done.ok();
  if (!run.ok) run.error = done.messages.join(QStringLiteral(" | "));
  run.info << QStringLiteral("rows=%1").arg(done.rows) << QStringLiteral("fields=%1").arg(chosen.size())
           << QStringLiteral("file_mb=%1").arg(double(BenchFiles::fileSize(done.filePath)) / (1 << 20), 0, 'f', 1);
  return run;
}
