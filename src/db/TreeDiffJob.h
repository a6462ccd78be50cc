#pragma once
// A comparison of two tree files (diffTrees) in a thread of its own, each
// file on a connection of its own opened read-only with the given RMNOCASE
// module, so that a window stays responsive while a large tree is compared.
//
//   TreeDiffJob job(copyPath, treePath, module, [](std::shared_ptr<const TreeDiff> diff) { ... });
//   const auto [passed, total] = job.progress();
//
// `finished` is called once, in the job's thread, when the comparison ends
// (done, or failed with the reason in the TreeDiff's problem), never after
// the job was stopped. The destructor stops the comparison and waits for
// the thread; neither file is ever written.

#include "db/TreeDiff.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class TreeDiffJob {
public:
  using Finished = std::function<void(std::shared_ptr<const TreeDiff> diff)>;

  // Starts at once: the rows of otherPath compared with those of treePath.
  TreeDiffJob(QString treePath, QString otherPath, QString module, Finished finished);
  ~TreeDiffJob();
  TreeDiffJob(const TreeDiffJob&) = delete;
  TreeDiffJob& operator=(const TreeDiffJob&) = delete;

  // Keys passed and keys in all so far (both 0 until the tables are read).
  std::pair<qint64, qint64> progress() const { return {passed.load(), total.load()}; }

private:
  void run();

  const QString treePath;
  const QString otherPath;
  const QString module;
  const Finished finished;
  std::atomic<bool> stop{false};
  std::atomic<qint64> passed{0};
  std::atomic<qint64> total{0};
  std::thread worker;  // last: started once everything above is ready
};
