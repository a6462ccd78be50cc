/*
 * Runs one worker thread that moves handed pieces from waiting to done in order and packs each
 * with qCompress, so take returns them in the order they were handed. One mutex and one condition
 * variable cover both queues and all three flags. Each change notifies all waiters, because hand,
 * take and the worker all sleep on the same variable.
 */
#include "history/PiecePacker.h"

namespace {
// zlib's fastest level: a change's rows hold many zero bytes, and time
// matters more than the last few percent of size.
constexpr int kLevel = 1;
}  // namespace

PiecePacker::PiecePacker() : worker([this] { run(); }) {}

PiecePacker::~PiecePacker() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  changed.notify_all();
  worker.join();
}

void PiecePacker::hand(QByteArray piece) {
  std::unique_lock<std::mutex> guard(lock);
  changed.wait(guard, [this] { return waiting.size() < kWaiting || stopping; });
  waiting.push_back(std::move(piece));
  changed.notify_all();
}

void PiecePacker::finish() {
  {
    std::lock_guard<std::mutex> guard(lock);
    finished = true;
  }
  changed.notify_all();
}

std::optional<PiecePacker::Packed> PiecePacker::take(bool wait) {
  std::unique_lock<std::mutex> guard(lock);
  if (wait)
    changed.wait(guard, [this] { return !done.empty() || (finished && waiting.empty() && !packing) || stopping; });
  if (done.empty()) return std::nullopt;
  Packed next = std::move(done.front());
  done.pop_front();
  return next;
}

void PiecePacker::run() {
  for (;;) {
    QByteArray piece;
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [this] { return !waiting.empty() || stopping; });
      if (stopping) return;
      piece = std::move(waiting.front());
      waiting.pop_front();
      packing = true;
    }
    changed.notify_all();  // room for the next piece
    QByteArray packed = qCompress(piece, kLevel);
    Packed result;
    // A piece that qCompress would not shrink is stored raw and marked packed = false.
    result.packed = packed.size() < piece.size();
    result.bytes = result.packed ? std::move(packed) : std::move(piece);
    {
      std::lock_guard<std::mutex> guard(lock);
      done.push_back(std::move(result));
      packing = false;
    }
    changed.notify_all();
  }
}
