#pragma once
// The two census repairs on EventTable, without widgets. Census facts
// (EventType 29) that hold an age or a relation were entered as residences
// and become type 18; type-18 facts whose age sits in Note instead of Details
// get it moved. Each repair is one change of the tree (history/TreeChange,
// one transaction): a program killed during it leaves the tree as it was
// before the repair or as it is after it. The rows
// a repair changes get the time of the change in UTCModDate (versions 8 and up).

#include <QString>
#include <QStringList>

class RootsMagicDatabase;
class TreeChange;

namespace CensusFix {
struct Count {
  bool ok = false;
  qint64 rows = 0;
  QString error;  // the database's message when !ok
};

Count countResidenceFacts(RootsMagicDatabase& db);
Count countAgeNotes(RootsMagicDatabase& db);

// Each returns the database's messages of the statements it rejected, in
// order; a rejected statement does not keep the next one from running.
// moveAgeNotes runs its two statements in one transaction; when that cannot
// start (a read-only file, another program's lock), nothing runs and its
// message comes once for each statement.
// Each begins `change` and commits it, with its words.
QStringList fixResidenceFacts(TreeChange& change);
QStringList moveAgeNotes(TreeChange& change);
// The same as a change of their own, without safety copy or history.
QStringList fixResidenceFacts(RootsMagicDatabase& db);
QStringList moveAgeNotes(RootsMagicDatabase& db);
}  // namespace CensusFix
