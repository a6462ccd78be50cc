#include "checks/IntegrityRunner.h"

#include "db/QueryInterrupt.h"
#include "db/RootsMagicDatabase.h"
#include "checks/IntegrityChecks.h"

#include <vector>

namespace {
// A recipe with its column pieces resolved to result positions once per check.
struct ResolvedPiece {
  bool isColumn = false;
  QLatin1String text;
  int column = -1;
};

// indexOf gives a column's position among the rows' columns, -1 if absent.
template <typename IndexOf>
std::vector<ResolvedPiece> resolve(const IntegrityCheck& check, const IndexOf& indexOf) {
  std::vector<ResolvedPiece> pieces;
  pieces.reserve(check.recipe.size());
  for (const RecipePiece& piece : check.recipe) {
    if (piece.kind == RecipePiece::Kind::Text)
      pieces.push_back({false, QLatin1String(piece.value), -1});
    else
      pieces.push_back({true, QLatin1String(), indexOf(QLatin1String(piece.value))});
  }
  return pieces;
}

QString buildLine(const std::vector<ResolvedPiece>& pieces, const Statement& row) {
  QString line;
  for (const ResolvedPiece& piece : pieces) {
    if (!piece.isColumn) {
      line += piece.text;
    } else {
      int size = 0;
      const char* value = row.textData(piece.column, &size);
      line += QString::fromUtf8(value, size);
    }
  }
  return line;
}

QString buildLine(const std::vector<ResolvedPiece>& pieces, const std::vector<qint64>& row) {
  QString line;
  for (const ResolvedPiece& piece : pieces) {
    if (!piece.isColumn)
      line += piece.text;
    else if (piece.column >= 0)
      line += QString::number(row[std::size_t(piece.column)]);
  }
  return line;
}

// Hands on each row of the query as a line; the number of lines.
qint64 reportRows(const IntegrityCheck& check, Statement& query, const NamedReportLineSink& addLine) {
  const auto indexOf = [&query](QLatin1String name) { return query.columnIndex(name); };
  const std::vector<ResolvedPiece> pieces = resolve(check, indexOf);
  const int keyColumn = indexOf(QLatin1String(check.record.keyColumn));
  ReportRecord record{check.record, 0};
  qint64 lines = 0;
  while (query.next()) {
    record.key = query.int64(keyColumn);
    addLine(buildLine(pieces, query), record);
    ++lines;
  }
  return lines;
}

// Hands on each row a check worked out in memory as a line.
qint64 reportRows(const IntegrityCheck& check, const WorkedRows& found, const NamedReportLineSink& addLine) {
  const auto indexOf = [&found](QLatin1String name) {
    for (std::size_t i = 0; i < found.columns.size(); ++i)
      if (name == QLatin1String(found.columns[i])) return int(i);
    return -1;
  };
  const std::vector<ResolvedPiece> pieces = resolve(check, indexOf);
  const int keyColumn = indexOf(QLatin1String(check.record.keyColumn));
  ReportRecord record{check.record, 0};
  for (const std::vector<qint64>& row : found.rows) {
    record.key = keyColumn >= 0 ? row[std::size_t(keyColumn)] : 0;
    addLine(buildLine(pieces, row), record);
  }
  return qint64(found.rows.size());
}
}  // namespace

IntegrityRun runIntegrityChecks(RootsMagicDatabase& db, const qint64& rmVersion, const ReportLineSink& addLine,
                                const ProgressCallback& progress) {
  return runIntegrityChecksNamingRecords(
      db, rmVersion, [&addLine](const QString& line, const ReportRecord&) { addLine(line); }, progress);
}

IntegrityRun runIntegrityChecksNamingRecords(RootsMagicDatabase& db, const qint64& rmVersion,
                                             const NamedReportLineSink& addLine, const ProgressCallback& progress) {
  return runCheckCatalogue(db, integrityChecks(), rmVersion, addLine, progress);
}

IntegrityRun runCheckCatalogue(RootsMagicDatabase& db, const std::vector<IntegrityCheck>& checks,
                               const qint64& rmVersion, const NamedReportLineSink& addLine,
                               const ProgressCallback& progress) {
  IntegrityRun run;
  const qint64 total = qint64(checks.size());
  qint64 index = 0;
  // One check's query can take long on a large tree; the same progress is
  // asked while it runs, so a cancel need not wait for its end.
  const QueryInterrupt interrupt(db, [&] { return reportProgress(progress, index, total); });
  for (; index < total; ++index) {
    if (!reportProgress(progress, index, total)) {
      run.end = IntegrityRun::End::Cancelled;
      run.stoppedCheck = int(index) + 1;
      return run;
    }
    const IntegrityCheck& check = checks[size_t(index)];
    if (!gateHolds(check.gate, rmVersion)) continue;
    Statement query = db.prepare(QLatin1String(check.query));
    WorkedRows found;
    bool stopped = false;
    if (check.work)
      stopped = !check.work(
          query, [&] { return reportProgress(progress, index, total); }, found);
    else
      run.lines += reportRows(check, query, addLine);
    if (stopped || interrupt.interrupted()) {
      run.end = IntegrityRun::End::Cancelled;
      run.stoppedCheck = int(index) + 1;
      return run;
    }
    if (query.failed()) {
      run.end = IntegrityRun::End::Failed;
      run.failedCheck = int(index) + 1;
      run.stoppedCheck = run.failedCheck;
      run.failedTable = checkedTable(check);
      run.error = query.errorMessage();
      return run;
    }
    if (check.work) run.lines += reportRows(check, found, addLine);
  }
  reportProgress(progress, total, total);
  return run;
}

QString checksCannotRunReason(const RootsMagicDatabase& db, const QString& treeName) {
  const QString problem = versionRecordProblem(db.versionRecord, treeName);
  if (problem.isEmpty()) return {};
  return problem + QStringLiteral(", so Tarnwick cannot tell which checks fit the tree; no check was run.");
}

QString nothingFoundText() { return QStringLiteral("No broken links were found."); }

QString incompleteReportLine(const IntegrityRun& run) {
  if (run.end == IntegrityRun::End::Finished) return QString();
  const int total = int(integrityChecks().size());
  const QString rest =
      run.stoppedCheck >= total
          ? QStringLiteral("check %1 did not run to its end").arg(total)
          : QStringLiteral("checks %1 to %2 did not run to their end").arg(run.stoppedCheck).arg(total);
  if (run.end == IntegrityRun::End::Failed)
    return QStringLiteral("Incomplete report: the database refused check %1 of %2 (%3); ")
               .arg(run.stoppedCheck)
               .arg(total)
               .arg(run.failedTable) +
           rest + QStringLiteral(".");
  return QStringLiteral("Incomplete report: the verification was cancelled at check %1 of %2; ")
             .arg(run.stoppedCheck)
             .arg(total) +
         rest + QStringLiteral(".");
}
