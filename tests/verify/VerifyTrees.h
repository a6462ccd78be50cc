#pragma once
// Trees for the verification tests: valid links of every kind the catalogue
// checks, and one broken link per check with the line it must give.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class RootsMagicFixture;

// Valid rows behind every link the checks follow; a tree with only these gives
// an empty report.
void addValidLinks(RootsMagicFixture& tree, int generation);

// One broken link for every check whose tables the generation has.
void addBrokenLinks(RootsMagicFixture& tree, int generation);

// The lines those broken links give at a version, in catalogue order.
QStringList expectedLines(int generation, qint64 rmVersion);

// Whether catalogue check `check` (1 to 47) runs at a version.
bool checkRuns(int check, qint64 rmVersion);

// The expected line of the broken link of one check (the first when it gives several).
QString expectedLine(int check);
