// `tarnwick verify [--deep] TREE`: the integrity checks at the tree's version,
// each report line as the Verify window lists it; with --deep the deep checks
// follow, as the window saves them: their heading, their lines, then the
// notes (sort dates set by hand), which are no finding.

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "db/RootsMagicDatabase.h"
#include "checks/DeepChecks.h"
#include "checks/IntegrityRunner.h"

#include <QDir>
#include <QFileDevice>
#include <QStringList>

int runVerifyCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  RootsMagicDatabase db;
  const QString problem = openTreeForCommand(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  const QString unknownVersion = checksCannotRunReason(db, QDir::toNativeSeparators(request.tree));
  if (!unknownVersion.isEmpty()) return refuse(errors, unknownVersion);
  // A line that cannot be written ends the run: the report is lost anyway.
  const ProgressCallback whileWritable = [&output](qint64, qint64) { return !output.failed(); };
  const IntegrityRun run = runIntegrityChecks(
      db, db.rmVersion, [&output](const QString& line) { output.line(line); }, whileWritable);
  if (output.failed()) return refuse(errors, output.failure());
  if (run.end == IntegrityRun::End::Failed)
    return refuse(errors, QStringLiteral("The verification stopped at a check of %1; the checks after it did not "
                                         "run. The lines above are what was found before it. %2")
                              .arg(run.failedTable, run.error));
  qint64 found = run.lines;
  if (request.deep) {
    // The heading counts the lines, so they are kept until the run ends.
    QStringList deepLines;
    const IntegrityRun deep =
        runDeepChecks(db, db.rmVersion, [&deepLines](const QString& line, const ReportRecord&) { deepLines << line; });
    output.line(deepChecksHeading(deep.lines));
    for (const QString& line : deepLines) output.line(line);
    if (output.failed()) return refuse(errors, output.failure());
    if (deep.end == IntegrityRun::End::Failed)
      return refuse(errors, QStringLiteral("The deep checks stopped at a check of %1; the deep checks after it did "
                                           "not run. The lines above are what they found before it. %2")
                                .arg(deep.failedTable, deep.error));
    found += deep.lines;
    // Sort dates set by hand follow when there are any; they are no finding.
    QStringList notes;
    runDeepNotes(db, db.rmVersion, [&notes](const QString& line, const ReportRecord&) { notes << line; });
    if (!notes.isEmpty()) output.line(deepNotesHeading(notes.size()));
    for (const QString& line : notes) output.line(line);
    if (output.failed()) return refuse(errors, output.failure());
  } else if (found == 0) {
    // As the window says it beside an empty list.
    output.line(nothingFoundText());
  }
  return found == 0 ? kStatusClean : kStatusFound;
}
