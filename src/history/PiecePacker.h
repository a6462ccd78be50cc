#pragma once
// Packs the pieces of a changeset (zlib, as qCompress does) in a thread of
// its own while the writer goes on: the writer hands in pieces in order and
// takes the packed ones back in the same order, so that packing a large
// change overlaps with making it (a Delete All frees the table's pages while
// its rows are still being packed).
//
//   PiecePacker packer;
//   packer.hand(piece);                        // waits only when many wait already
//   while (auto packed = packer.take(false)) store(*packed);
//   packer.finish(); while (auto packed = packer.take(true)) store(*packed);

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

class PiecePacker {
public:
  struct Packed {
    QByteArray bytes;
    bool packed = false;  // false: kept as it was (packing would not make it smaller)
  };

  PiecePacker();
  ~PiecePacker();
  PiecePacker(const PiecePacker&) = delete;
  PiecePacker& operator=(const PiecePacker&) = delete;

  // Queues the next piece; waits while kWaiting pieces wait to be packed.
  void hand(QByteArray piece);
  // No more pieces come.
  void finish();
  // The next packed piece in order: at once, or nullopt when none is ready
  // (wait = false); waiting for it, or nullopt after the last (wait = true).
  std::optional<Packed> take(bool wait);

  static constexpr size_t kWaiting = 64;

private:
  void run();

  std::mutex lock;
  std::condition_variable changed;
  std::deque<QByteArray> waiting;
  std::deque<Packed> done;
  bool packing = false;  // the worker holds a piece
  bool finished = false;
  bool stopping = false;
  std::thread worker;  // last: started once everything above is ready
};
