#pragma once
// The mends: for each fault the checks find that has exactly one sound fix by
// the format's facts, the rows it changes and how. A kind has a name (for
// `tarnwick mend --only`), a one-line description and steps; each step is
// one query that lists the rows to change (column Key, and for a change of a
// value Before and After) and what happens to them: the row is removed, or
// one column gets the value After. Findings without one sound fix (two
// primary names, a sort date set by hand...) have no kind here.
//
// Kinds that are chores (trimming spaces, recomputing derived values) are
// marked so: the Maintenance window offers them. The plan and its
// application are in checks/Mends.h.

#include "checks/IntegrityChecks.h"

#include <QString>
#include <vector>

struct MendStep {
  VersionGate gate = VersionGate::Always;
  const char* table = "";
  const char* keyColumn = "";
  const char* column = nullptr;  // the column set to After; nullptr: the row is removed
  const char* query = "";        // SELECT ... AS Key[, ... AS Before, ... AS After]
};

// Where a kind is offered: for the findings of the checks (the Verify
// window), as a chore (Tools > Maintenance), or both. The command line
// offers every kind.
enum class MendOffer { Findings, Chore, Both };

struct MendKind {
  const char* name = "";
  const char* description = "";
  MendOffer offer = MendOffer::Findings;
  std::vector<MendStep> steps;
};

// Every kind, in the order a plan lists and applies them: removals first,
// then links, then trims, then the values derived from what was trimmed.
const std::vector<MendKind>& mendKinds();

// The position of the kind of that name in mendKinds(), or -1.
int mendKindNamed(const QString& name);
