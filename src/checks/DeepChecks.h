#pragma once
// The deep checks: a second catalogue, kept apart from the 47 integrity checks
// so that their report stays as it always was. Where the 47 follow the links
// of the version 7 and 8 tables one by one, these follow every other link of
// the tables of versions 7 to 11 (children, witnesses, tasks, web links,
// groups, health, a person's own parents and spouse links…) and the facts
// that must agree across tables: one primary name per person, a family whose
// father is not also its mother, nobody their own ancestor, an event owned as
// its fact type says. Each check is one query (the loop search reads the
// parent links with one and works them over in memory), gated by the versions that
// have its tables, with a line recipe as the 47 have; none of them changes a
// thing.
//
//   const IntegrityRun run = runDeepChecks(db, db.rmVersion, addLine);

#include "checks/IntegrityRunner.h"

#include <vector>

// All deep checks in running order.
const std::vector<IntegrityCheck>& deepChecks();

// Runs the deep checks as runIntegrityChecksNamingRecords runs the 47;
// failedCheck and stoppedCheck are positions in deepChecks().
IntegrityRun runDeepChecks(RootsMagicDatabase& db, const qint64& rmVersion, const NamedReportLineSink& addLine,
                           const ProgressCallback& progress = {});

// What the deep checks note apart from their findings, because the program
// lets a user make it so on purpose: an event's sort date set by hand. No
// mend changes what they note.
const std::vector<IntegrityCheck>& deepNotes();
IntegrityRun runDeepNotes(RootsMagicDatabase& db, const qint64& rmVersion, const NamedReportLineSink& addLine,
                          const ProgressCallback& progress = {});
// The heading of the notes, which follow the deep part when there are any:
// "Notes, not faults: 2 sort dates set by hand".
QString deepNotesHeading(qint64 lines);

// The heading that opens the deep part of a report, with its number of lines.
QString deepChecksHeading(qint64 lines);

// The line that ends the deep part of a report whose run did not finish;
// empty for a finished run.
QString incompleteDeepReportLine(const IntegrityRun& run);
