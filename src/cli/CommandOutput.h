#pragma once
// What a command writes to standard output, every write checked: one the
// system refuses (a full disk, a closed pipe) is kept with its reason, so
// that the command ends with exit status 2 and says why, instead of exiting
// 0 with a report cut short.
//
//   CommandOutput out(standardOutput);
//   out.line(QStringLiteral("ok"));
//   if (!out.finish()) return refuse(errors, out.failure());

#include <QByteArray>
#include <QString>

class QFileDevice;

class CommandOutput {
public:
  explicit CommandOutput(QFileDevice& device) : output(device) {}

  // Writes the bytes whole, unless a write failed before; false once one has.
  bool write(const QByteArray& bytes);
  // The text in UTF-8 and a line feed.
  bool line(const QString& text);
  // Hands on what is still held and, where standard output is a file, waits
  // until the system has written it (a full disk may be said only then).
  // False when any write failed.
  bool finish();

  bool failed() const { return !problem.isEmpty(); }
  // "Cannot write to standard output: " and the system's reason.
  QString failure() const;
  // Keeps the reason of a write made to device() by another writer.
  void writeFailed(const QString& reason);

  // For writers that stream on their own and check their writes themselves.
  QFileDevice& device() { return output; }

private:
  QFileDevice& output;
  QString problem;
};
