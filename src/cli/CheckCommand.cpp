// `tarnwick check TREE`: SQLite's own integrity check, with the RMNOCASE
// module loaded so that the name indexes are checked in their order; then
// the indexes stored in an order Tarnwick does not write, whose tables the
// window refuses to change.

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "db/IndexOrders.h"
#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <QFileDevice>

int runCheckCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  RootsMagicDatabase db;
  const QString problem = openTreeForCommand(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  const QString record = versionRecordProblem(db.versionRecord, QDir::toNativeSeparators(request.tree));
  if (!record.isEmpty()) warn(errors, record + QStringLiteral("; the check does not depend on it."));
  const QueryResult found = db.select(QStringLiteral("PRAGMA integrity_check"));
  if (!found.ok) return refuse(errors, QStringLiteral("The integrity check could not run: ") + found.error);
  // A line that cannot be written is said by the caller, after the run.
  for (int row = 0; row < found.rows.rowCount(); ++row) output.line(found.rows.text(row, 0));
  const bool clean = found.rows.rowCount() == 1 && found.rows.text(0, 0) == QLatin1String("ok");
  // Such an index also makes SQLite report rows missing from it: the line
  // that says why comes after, and its status wins.
  QString unread;
  const std::vector<IndexOrders::MisfitIndex> misfits = IndexOrders::misfitIndexes(db, {}, &unread);
  if (!unread.isEmpty())
    return refuse(errors, QStringLiteral("The order of the RMNOCASE indexes could not be read: ") + unread);
  for (const IndexOrders::MisfitIndex& misfit : misfits) output.line(IndexOrders::refusalText(misfit));
  if (!misfits.empty()) return kStatusUnknownOrder;
  return clean ? kStatusClean : kStatusFound;
}
