// The history's costs. Each runs on a fresh copy of the tree (made and
// written to disk before the clock starts) with its history in a fresh
// folder beside it.
//
// delete_all_history: Delete All of EventTable (1,000,000 rows) as the window
// does it, with its history entry on disk before the commit; against the
// shell's DELETE FROM EventTable in one transaction. Also reports the entry's
// size on disk and the table's own bytes.
// delete_all_plain: the same Delete All without a history, for its peak memory.
// delete_all_undo: that Delete All taken back (Undo), against the same shell DELETE.
// undo_last_edit: one record of PersonTable changed with its entry, then
// Undo of it: the time of the Undo, against doing nothing at all.

#include "BenchFiles.h"
#include "Measure.h"
#include "Operations.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/TreeChange.h"
#include "history/Undo.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kTable = QStringLiteral("EventTable");

struct Prepared {
  QString tree;
  QString historyFolder;
};

Prepared prepare(const BenchContext& context, const QString& work, QString& error) {
  const QString folder = BenchFiles::freshFolder(context, work);
  Prepared prepared;
  prepared.tree = BenchFiles::freshTreeCopy(context, folder + QStringLiteral("/tree.rmtree"), error);
  prepared.historyFolder = folder + QStringLiteral("/History");
  return prepared;
}

bool deleteAll(RootsMagicDatabase& db, HistoryStore* history, QString& error) {
  TreeChange change(ChangeTarget(db, history), QStringLiteral("Delete All of ") + kTable,
                    TreeChange::Reach::WholeTable);
  if (change.begin() && change.emptyTable(kTable) && change.commit()) return true;
  error = change.error();
  return false;
}

double megabytes(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

TarnwickRun timedDeleteAll(const BenchContext& context, bool keepHistory) {
  TarnwickRun run;
  const Prepared prepared = prepare(context, QStringLiteral("delete_all"), run.error);
  if (prepared.tree.isEmpty()) return run;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, prepared.tree, context, run.error)) return run;
  const QueryResult table = db.select(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = ?1"), {kTable});
  std::unique_ptr<HistoryStore> history;
  if (keepHistory) history = std::make_unique<HistoryStore>(prepared.historyFolder, db);
  const Stopwatch clock;
  run.ok = deleteAll(db, history.get(), run.error);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  if (table.ok) run.info << QStringLiteral("table_mb=%1").arg(megabytes(table.rows.text(0, 0).toLongLong()), 0, 'f', 1);
  if (history) run.info << QStringLiteral("entry_mb=%1").arg(megabytes(QFileInfo(history->file()).size()), 0, 'f', 1);
  return run;
}

// Undo of the newest entry, timed into run.
void timeUndo(TarnwickRun& run, RootsMagicDatabase& db, HistoryStore& history) {
  const Stopwatch clock;
  const Undo::Outcome done = Undo::takeBackNewest(ChangeTarget(db, &history));
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  run.ok = done.result == Undo::Result::Done;
  if (!run.ok) run.error = done.message;
}
}  // namespace

TarnwickRun deleteAllHistory(const BenchContext& context) { return timedDeleteAll(context, true); }

TarnwickRun deleteAllPlain(const BenchContext& context) { return timedDeleteAll(context, false); }

ShellCommand deleteAllBaseline(const BenchContext& context) {
  ShellCommand command;
  const Prepared prepared = prepare(context, QStringLiteral("delete_all_shell"), command.error);
  if (prepared.tree.isEmpty()) return command;
  command.arguments = {
      "-bail", prepared.tree.toStdString(), ".load \"" + context.modulePath.toStdString() + "\" sqlite3_extension_init",
      "BEGIN", "DELETE FROM EventTable",    "COMMIT"};
  return command;
}

TarnwickRun deleteAllUndo(const BenchContext& context) {
  TarnwickRun run;
  const Prepared prepared = prepare(context, QStringLiteral("delete_all_undo"), run.error);
  if (prepared.tree.isEmpty()) return run;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, prepared.tree, context, run.error)) return run;
  HistoryStore history(prepared.historyFolder, db);
  if (!deleteAll(db, &history, run.error)) return run;
  timeUndo(run, db, history);
  const QueryResult rows = db.select(QStringLiteral("SELECT count(*) FROM EventTable"));
  run.info << QStringLiteral("rows_back=%1").arg(rows.ok ? rows.rows.text(0, 0) : rows.error);
  return run;
}

TarnwickRun undoLastEdit(const BenchContext& context) {
  TarnwickRun run;
  const Prepared prepared = prepare(context, QStringLiteral("undo_last_edit"), run.error);
  if (prepared.tree.isEmpty()) return run;
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, prepared.tree, context, run.error)) return run;
  HistoryStore history(prepared.historyFolder, db);
  {
    TreeChange change(ChangeTarget(db, &history), QStringLiteral("Edit of PersonTable record 1"));
    if (!change.begin() || !change.updateRecord(QStringLiteral("PersonTable"), 1, {{QStringLiteral("Color"), 7}}) ||
        !change.commit()) {
      run.error = change.error();
      return run;
    }
  }
  timeUndo(run, db, history);
  run.info << QStringLiteral("tree_mb=%1").arg(megabytes(QFileInfo(prepared.tree).size()), 0, 'f', 0);
  return run;
}

TarnwickRun nothingAtAll(const BenchContext&) {
  TarnwickRun run;
  run.ok = true;
  return run;
}
