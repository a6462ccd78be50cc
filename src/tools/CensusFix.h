#pragma once
// The two census repairs on EventTable, without widgets. Census facts
// (EventType 29) that hold an age or a relation were entered as residences
// and become type 18; type-18 facts whose age sits in Note instead of Details
// get it moved. Each count and statement stands on its own, committed as it
// completes.

#include <QString>
#include <QStringList>

class RootsMagicDatabase;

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
QStringList fixResidenceFacts(RootsMagicDatabase& db);
QStringList moveAgeNotes(RootsMagicDatabase& db);
}  // namespace CensusFix
