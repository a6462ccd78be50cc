// export_tab: the "Tab Tilde" export of EventTable with every field checked
// and no progress shown, against the shell writing the same query to a file
// with a tab between fields and "~" after every record. The two files must
// be byte for byte the same.

#include "BenchFiles.h"
#include "Measure.h"
#include "Operations.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedExport.h"


namespace {
const QString kTable = QStringLiteral("EventTable");
const QString kWork = QStringLiteral("export_tab");

QString shellOutput(const BenchContext& context) { return BenchFiles::folder(context, kWork) + "/shell.txt"; }
QString tarnwickFolder(const BenchContext& context) {
  return BenchFiles::folder(context, kWork) + QStringLiteral("/ExportedData/") +
         variantInfo(DelimitedVariant::TabTilde).folderName;
}
}  // namespace

TarnwickRun exportTab(const BenchContext& context) {
  TarnwickRun run;
  const QString root = BenchFiles::freshFolder(context, kWork + "/ExportedData");
  const Stopwatch clock;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, context.tree, context, run.error)) return run;
  const QStringList chosen = BenchFiles::everyField(db, kTable);
  const ExportOutcome done = exportDelimitedText(db, kTable, chosen, {}, DelimitedVariant::TabTilde, root);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  run.ok = done.ok();
  if (!run.ok) run.error = done.messages.join(QStringLiteral(" | "));
  run.info << QStringLiteral("rows=%1").arg(done.rows) << QStringLiteral("fields=%1").arg(chosen.size())
           << QStringLiteral("file_mb=%1").arg(double(BenchFiles::fileSize(done.filePath)) / (1 << 20), 0, 'f', 1);
  return run;
}

ShellCommand exportTabBaseline(const BenchContext& context) {
  ShellCommand command;
  command.arguments = {"-separator", "\t", "-newline", "~", context.tree.toStdString(),
                       "SELECT rowid,* FROM EventTable"};
  command.outputFile = shellOutput(context).toStdString();
  return command;
}

QString exportTabCheck(const BenchContext& context) {
  const QString exported = BenchFiles::onlyFileIn(tarnwickFolder(context));
  if (exported.isEmpty()) return QStringLiteral("no export file in ") + tarnwickFolder(context);
  const QString difference = BenchFiles::differenceBetween(exported, shellOutput(context));
  return difference.isEmpty() ? QString() : exported + QStringLiteral(" and the shell's output: ") + difference;
}
