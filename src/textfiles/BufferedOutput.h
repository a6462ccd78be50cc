#pragma once
// Collects many small writes (a value of a few bytes, a delimiter) into large
// blocks written to a file, and keeps the reason when the file refuses one.
//
//   BufferedOutput out(saveFile);
//   out.append(bytes, size);  ...  if (!out.flushBlock()) report(out.failure());
//
// A writer that knows only the most it may write asks for room and then
// says how much it used:
//   char* start = out.room(most);  char* end = write(start);  out.commit(end - start);

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstring>
#include <vector>

class QFileDevice;

class BufferedOutput {
public:
  static constexpr qsizetype kBlockSize = 1 << 20;

  explicit BufferedOutput(QFileDevice& file);

  void append(const char* data, qsizetype size) {
    if (used + size > kBlockSize) flushBlock();
    if (size >= kBlockSize) {
      writeThrough(data, size);
      return;
    }
    std::memcpy(block.data() + used, data, size_t(size));
    used += size;
  }

  void append(char c) {
    if (used == kBlockSize) flushBlock();
    block[size_t(used++)] = c;
  }

  void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }

  // Room for size bytes (at most kBlockSize) at the end of the block; the
  // block is written first when it lacks the room.
  char* room(qsizetype size) {
    if (used + size > kBlockSize) flushBlock();
    return block.data() + used;
  }
  // Adds the first size bytes of the room last asked for to the block.
  void commit(qsizetype size) { used += size; }

  // Writes what is collected; false once any write has failed.
  bool flushBlock();
  bool failed() const { return !problem.isEmpty(); }
  QString failure() const { return problem; }

private:
  void writeThrough(const char* data, qsizetype size);
  QFileDevice& file;
  std::vector<char> block;
  qsizetype used = 0;
  QString problem;
};
