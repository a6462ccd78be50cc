#pragma once
// How long work reports how far it got: called with the work done so far and
// the total (0 when unknown); returning false asks the work to stop.

#include <QtGlobal>
#include <functional>

using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

inline bool reportProgress(const ProgressCallback& progress, qint64 done, qint64 total) {
  return !progress || progress(done, total);
}
