#include "tools/IntegrityRunner.h"

#include "db/RootsMagicDatabase.h"
#include "tools/IntegrityChecks.h"

#include <vector>

namespace {
// A recipe with its column pieces resolved to result positions once per check.
struct ResolvedPiece {
  bool isColumn = false;
  QLatin1String text;
  int column = -1;
};

std::vector<ResolvedPiece> resolve(const IntegrityCheck& check, const Statement& query) {
  std::vector<ResolvedPiece> pieces;
  pieces.reserve(check.recipe.size());
  for (const RecipePiece& piece : check.recipe) {
    if (piece.kind == RecipePiece::Kind::Text)
      pieces.push_back({false, QLatin1String(piece.value), -1});
    else
      pieces.push_back({true, QLatin1String(), query.columnIndex(QLatin1String(piece.value))});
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
}  // namespace

IntegrityRun runIntegrityChecks(RootsMagicDatabase& db, const qint64& rmVersion, const ReportLineSink& addLine,
                                const ProgressCallback& progress) {
  return runIntegrityChecksNamingRecords(
      db, rmVersion, [&addLine](const QString& line, const ReportRecord&) { addLine(line); }, progress);
}

IntegrityRun runIntegrityChecksNamingRecords(RootsMagicDatabase& db, const qint64& rmVersion,
                                             const NamedReportLineSink& addLine, const ProgressCallback& progress) {
  IntegrityRun run;
  const std::vector<IntegrityCheck>& checks = integrityChecks();
  const qint64 total = qint64(checks.size());
  for (qint64 index = 0; index < total; ++index) {
    if (!reportProgress(progress, index, total)) {
      run.end = IntegrityRun::End::Cancelled;
      return run;
    }
    const IntegrityCheck& check = checks[size_t(index)];
    if (!gateHolds(check.gate, rmVersion)) continue;
    Statement query = db.prepare(QLatin1String(check.query));
    const std::vector<ResolvedPiece> pieces = resolve(check, query);
    const int keyColumn = query.columnIndex(QLatin1String(check.record.keyColumn));
    ReportRecord record{check.record, 0};
    while (query.next()) {
      record.key = query.int64(keyColumn);
      addLine(buildLine(pieces, query), record);
      ++run.lines;
    }
    if (query.failed()) {
      run.end = IntegrityRun::End::Failed;
      run.failedCheck = int(index) + 1;
      run.failedTable = checkedTable(check);
      run.error = query.errorMessage();
      return run;
    }
  }
  reportProgress(progress, total, total);
  return run;
}
