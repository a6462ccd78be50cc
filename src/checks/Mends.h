#pragma once
// Plans and makes the mends of checks/MendCatalogue.h. A plan lists every row
// a mend will change, before anything is written; applying it makes exactly
// those changes, in one change of the tree (history/TreeChange: a safety copy
// when due, one transaction, one history entry "Mend: ..."), or none of them.
//
//   MendPlan plan = Mends::plan(db, db.rmVersion, Mends::allKinds());
//   if (!plan.error.isEmpty()) return say(plan.error);
//   TreeChange change(target, Mends::words(plan), TreeChange::Reach::WholeTable);
//   const QString problem = Mends::apply(change, plan);  // empty when done

#include "checks/IntegrityRunner.h"
#include "checks/MendCatalogue.h"
#include "db/Progress.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class RootsMagicDatabase;
class TreeChange;

// One row a mend changes.
struct PlannedChange {
  int kind = 0;  // its position in mendKinds()
  int step = 0;  // the step of that kind that found it
  qint64 key = 0;
  QVariant before;  // a changed value: the column's value now and after the mend
  QVariant after;
};

struct MendPlan {
  std::vector<PlannedChange> changes;
  QString error;  // why the plan could not be made (the database's message)
};

namespace Mends {
// The positions in mendKinds() of every kind; of the chores (Tools >
// Maintenance); of those that answer findings of the checks (Verify).
std::vector<int> allKinds();
std::vector<int> choreKinds();
std::vector<int> findingKinds();

// The rows the kinds change in this tree, kind by kind in catalogue order;
// steps the version has no tables for are passed over. A row two kinds would
// change the same way (a trimmed surname's match form) is listed once, by the
// first. progress is asked between steps; false ends the plan with an error.
MendPlan plan(RootsMagicDatabase& db, qint64 rmVersion, const std::vector<int>& kinds,
              const ProgressCallback& progress = {});
// The changes of the plan that change a record the findings name.
MendPlan onlyRecords(const MendPlan& plan, const std::vector<ReportRecord>& records);

const MendKind& kindOf(const PlannedChange& change);
const MendStep& stepOf(const PlannedChange& change);
// The changes of each kind of the plan, in the plan's order: (kind, count).
std::vector<std::pair<int, qint64>> countsByKind(const MendPlan& plan);

// The words of the history entry: "Mend: orphan-witnesses (3), place-reverse (1)".
QString words(const MendPlan& plan);
// One line per change, as the command line prints it:
//   WitnessTable WitnessID 12: removed
//   PlaceTable PlaceID 5: Reverse "Ireland, Kilkenny, " -> "Ireland, Kilkenny"
QString lineText(const PlannedChange& change);
// A value as a line shows it: text in double quotes (\", \\ and line breaks
// escaped), numbers as they are, NULL as NULL.
QString valueText(const QVariant& value);

// Why the plan may not be applied: a table it changes has an RMNOCASE index
// in an order Tarnwick does not know (the sentences edits give); empty when
// it may.
QString refusal(RootsMagicDatabase& db, const MendPlan& plan);
// Begins the change, makes the plan's changes and commits. Empty when done;
// otherwise why not, and nothing was changed: a refused table, the tree's or
// the history's refusal, or a row that no longer is as planned (another
// program changed it since). An empty plan changes nothing and files no entry.
QString apply(TreeChange& change, const MendPlan& plan);

// The tree's indexes that sort a column by RMNOCASE, in schema order.
QStringList rmnocaseIndexes(RootsMagicDatabase& db);
// The order the connection's module sorts this tree's names in ("word",
// "string"...); empty when the module cannot tell.
QString treeOrder(RootsMagicDatabase& db);
// Builds every RMNOCASE index of the tree anew in the connection's order,
// which the module takes from the tree itself: what the genealogy program's
// own rebuild does. Rewrites the user's indexes, so only on their word.
// Begins the change and commits it; empty when done, otherwise why not
// (nothing changed).
QString rebuildRmnocaseIndexes(TreeChange& change);
}  // namespace Mends
