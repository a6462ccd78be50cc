// `tarnwick mend TREE [--only KIND,...] [--dry-run]`: plans every mend (or
// those named) and, unless --dry-run, makes them in one change of the tree
// after a safety copy, as one history entry; one line per row changed.
// `tarnwick mend --list`: the kinds, one line each.

#include "checks/IntegrityRunner.h"
#include "checks/Mends.h"
#include "cli/CommandChange.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <QFileDevice>
#include <algorithm>

namespace {
int listKinds(CommandOutput& output) {
  for (const MendKind& kind : mendKinds())
    output.line(QLatin1String(kind.name) + QLatin1Char('\t') + QLatin1String(kind.description));
  return kStatusClean;
}
}  // namespace

int runMendCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  if (request.list) return listKinds(output);
  std::vector<int> kinds;
  for (const QString& name : request.only) {
    const int kind = mendKindNamed(name);
    if (kind < 0) return refuse(errors, QStringLiteral("Unknown mend %1 (see tarnwick mend --list).").arg(name));
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  // In the catalogue's order, whatever the order named: trims before the values that follow them.
  std::sort(kinds.begin(), kinds.end());
  if (kinds.empty()) kinds = Mends::allKinds();

  RootsMagicDatabase db;
  const QString problem = request.dryRun ? openTreeForCommand(db, request.tree, request.module)
                                         : openTreeForChange(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  const QString unknownVersion = checksCannotRunReason(db, QDir::toNativeSeparators(request.tree));
  if (!unknownVersion.isEmpty()) return refuse(errors, unknownVersion);
  const MendPlan plan = Mends::plan(db, db.rmVersion, kinds);
  if (!plan.error.isEmpty()) return refuse(errors, plan.error);
  if (plan.changes.empty()) {
    output.line(QStringLiteral("Nothing to mend."));
    return kStatusClean;
  }
  if (!request.dryRun) {
    CommandChange kept(db);
    TreeChange change(kept.target(), Mends::words(plan), TreeChange::Reach::WholeTable);
    const QString failure = Mends::apply(change, plan);
    if (!failure.isEmpty()) {
      if (change.failure() == TreeChange::Failure::Declined)
        return refuse(errors, QStringLiteral("No safety copy of the tree could be made, so nothing was mended: ") +
                                  kept.copyFailure());
      return refuse(errors, failure);
    }
  }
  for (const PlannedChange& change : plan.changes) output.line(Mends::lineText(change));
  return kStatusClean;
}
