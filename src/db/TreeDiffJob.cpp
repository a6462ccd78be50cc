/*
 * Runs one tree comparison on a worker thread that the constructor starts. run() opens both files
 * read-only with the module, then calls diffTrees with a callback that stores progress in the
 * atomics and asks to continue while stop is unset. It then hands the result to finished. The
 * destructor sets stop and joins, so that same callback both reports progress and cancels.
 */
#include "db/TreeDiffJob.h"

#include "db/RootsMagicDatabase.h"

#include <QDir>

namespace {
// Opens one side read-only with the module; empty, or why not.
QString openSide(RootsMagicDatabase& db, const QString& path, const QString& module) {
  if (!db.connect(path, RootsMagicDatabase::Access::ReadOnly) || (!module.isEmpty() && !db.loadModule(module)))
    return QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), db.errorMessage());
  return {};
}
}  // namespace

TreeDiffJob::TreeDiffJob(QString tree, QString other, QString moduleToLoad, Finished whenFinished)
    : treePath(std::move(tree)),
      otherPath(std::move(other)),
      module(std::move(moduleToLoad)),
      finished(std::move(whenFinished)) {
  worker = std::thread([this] { run(); });
}

TreeDiffJob::~TreeDiffJob() {
  stop = true;
  if (worker.joinable()) worker.join();
}

void TreeDiffJob::run() {
  auto diff = std::make_shared<TreeDiff>();
  {
    // Closed before anyone hears of the outcome.
    RootsMagicDatabase tree;
    RootsMagicDatabase other;
    diff->problem = openSide(tree, treePath, module);
    // The other file is opened only when the tree opened, so problem names the first side that
    // failed.
    if (diff->problem.isEmpty()) diff->problem = openSide(other, otherPath, module);
    if (diff->problem.isEmpty())
      *diff = diffTrees(tree, other, [this](qint64 done, qint64 all) {
        passed = done;
        total = all;
        return !stop.load();
      });
  }
  // A stopped job reports nothing, not even a diff that completed; with no callback the result is
  // dropped.
  if (stop || !finished) return;
  finished(std::move(diff));
}
