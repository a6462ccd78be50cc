#pragma once
// Runs the integrity-check catalogue against an open database and hands each
// report line on as soon as it is built. Widget-free, so a benchmark or a test
// can run it headless:
//
//   qint64 version = db.rmVersion;
//   IntegrityRun run = runIntegrityChecks(db, version, [&](const QString& line) { lines << line; });
//   if (run.end == IntegrityRun::End::Failed) show(run.failedTable, run.error);

#include "db/Progress.h"
#include "checks/IntegrityChecks.h"

#include <QString>
#include <functional>
#include <vector>

class RootsMagicDatabase;

using ReportLineSink = std::function<void(const QString& line)>;

// The record a report line names: where it is, and its key there.
struct ReportRecord {
  NamedRecord where;
  qint64 key = 0;
};
using NamedReportLineSink = std::function<void(const QString& line, const ReportRecord& record)>;

struct IntegrityRun {
  enum class End { Finished, Failed, Cancelled };
  End end = End::Finished;
  int failedCheck = 0;  // catalogue position (1 to 47) of the check the database rejected
  // Failed or Cancelled: the catalogue position of the first check that did
  // not run to its end (the rejected one, the one interrupted, or the one
  // that was about to start).
  int stoppedCheck = 0;
  QString failedTable;  // the table that check reads
  QString error;        // the database's own message
  qint64 lines = 0;     // lines handed on, including those before a failure
};

// rmVersion is read again as each check is reached, so it is taken by
// reference. A rejected query ends the run at that check; the lines handed on
// before it stand. progress is called before each check with the number of
// checks passed and the catalogue size, and again with the same numbers every
// few thousand steps while a check's query runs, and while a check works its
// rows over in memory; false stops the run, between checks or in the middle
// of a query or of that work.
IntegrityRun runIntegrityChecks(RootsMagicDatabase& db, const qint64& rmVersion, const ReportLineSink& addLine,
                                const ProgressCallback& progress = {});
// The same run, handing on with each line the record it names.
IntegrityRun runIntegrityChecksNamingRecords(RootsMagicDatabase& db, const qint64& rmVersion,
                                             const NamedReportLineSink& addLine, const ProgressCallback& progress = {});
// The same run over another catalogue of checks (the deep checks); positions
// and the progress count that catalogue's checks.
IntegrityRun runCheckCatalogue(RootsMagicDatabase& db, const std::vector<IntegrityCheck>& checks,
                               const qint64& rmVersion, const NamedReportLineSink& addLine,
                               const ProgressCallback& progress = {});

// Why neither the integrity checks nor the deep checks may run on the tree:
// which of them apply depends on its version, and its version record is
// missing or unreadable. Names the tree as treeName; empty when they may run.
QString checksCannotRunReason(const RootsMagicDatabase& db, const QString& treeName);

// What a finished run that found nothing says, beside the empty list and on
// the command line.
QString nothingFoundText();

// The line that ends the report of a run that did not finish, so that neither
// the list nor a saved report passes for complete; empty for a finished run.
QString incompleteReportLine(const IntegrityRun& run);
