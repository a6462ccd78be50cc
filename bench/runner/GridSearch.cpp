// grid_find and grid_sort: the record grid filled with the rows of EventTable
// that a search in the find field matches, or with all of them sorted by a
// text column, as the Data tab does, against the shell running the same query.

#include "GridBench.h"

namespace {
// Matches about 1% of the generated events (a note of one of the eight kinds,
// once more in the longer notes, and a few occupations in the details).
const QString kFindText = QStringLiteral("pneumonia");
const QString kSortField = QStringLiteral("Details");

DatabaseMethods::RecordView findView(const QStringList& fields) { return {fields, kFindText, QString(), false}; }
DatabaseMethods::RecordView sortView(const QStringList& fields) { return {fields, QString(), kSortField, false}; }
}  // namespace

TarnwickRun gridFind(const BenchContext& context) {
  ShownGrid grid;
  return fillShownGrid(context, grid, findView);
}
ShellCommand gridFindBaseline(const BenchContext& context) { return shownGridShellQuery(context, findView); }
TarnwickRun gridSort(const BenchContext& context) {
  ShownGrid grid;
  return fillShownGrid(context, grid, sortView);
}
ShellCommand gridSortBaseline(const BenchContext& context) { return shownGridShellQuery(context, sortView); }
