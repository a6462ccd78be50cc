#pragma once
// Proves that one user action writes all or nothing. A child process (this
// same test program, running one child test) does the action on a copy of a
// tree; the parent kills it with SIGKILL at a chosen moment after the action
// began, reopens the copy and compares every table's rows with the tree before
// the action and with a copy on which the action ran to its end.
//
//   KilledAction action(tree.path(), "KilledCensusFixChild.PressesFixOnAgeNotes");
//   action.proveAllOrNothing();
//
// The child test asks KilledActionChild::tree() for its copy (and skips when
// it is empty: no parent started it), gets everything ready, and calls
// KilledActionChild::actionStarts() right before the action and
// actionEnded() right after it. actionStarts() also stops the child's clock at
// one moment, so every run stamps its rows' UTCModDate alike.

#include <QString>
#include <functional>
#include <ostream>
#include <vector>

struct Kill {
  enum class Left { Before, After, Neither };
  int afterMs = 0;           // from the child's word that the action starts
  bool killed = false;       // false when the child had ended before the kill
  bool journalLeft = false;  // SQLite's rollback journal was on disk after the kill
  bool fileChanged = false;  // the tree's file itself no longer held the bytes from before
  Left left = Left::Neither;
  QString detail;  // why the tree matches neither state

  bool leftBeforeOrAfter() const { return left != Left::Neither; }
};
std::ostream& operator<<(std::ostream& out, const Kill& kill);

class KilledAction {
public:
  // `argument` reaches the child through KilledActionChild::argument().
  KilledAction(QString tree, QString childTest, QString argument = {});

  // Runs the action uninterrupted on a copy, which then stands for the state
  // after the action, and times it. Fails the test when the child fails or the
  // action changes nothing.
  void runToTheEnd();
  int durationMs() const { return duration; }

  // Kills a child `ms` after it began the action and judges what it left.
  Kill killAfter(int ms);
  // Kills at `count` delays spread evenly over the measured duration, from
  // just after the start (or after the fraction `from` of it) to just before
  // the end.
  std::vector<Kill> killsSpreadOverTheAction(int count = 7, double from = 0.0);

  // The whole proof: runs the action to its end, then kills it `count` times
  // spread over its duration; every kill must leave the tree as before or as
  // after, and at least one must strike while the journal is on disk. Prints
  // what each kill left.
  void proveAllOrNothing(int count = 7, double from = 0.0);

  // One line for the test's output: how many kills, and what they left.
  static QString summary(const std::vector<Kill>& kills);

  // Called after each kill is judged, with the killed copy still there, to
  // look at what else the action left beside it.
  std::function<void(const QString& copy, const Kill& kill)> afterEachKill;

private:
  QString freshCopy(const QString& name) const;
  Kill judge(const QString& copy) const;

  QString before;
  QString after;
  QString childTest;
  QString argument;
  QByteArray beforeHash;
  QByteArray afterHash;
  int duration = 0;
};

// The SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray fileHash(const QString& path);

namespace KilledActionChild {
QString tree();  // the copy to work on; empty when no parent started this program
QString argument();
void actionStarts();
void actionEnded();
}  // namespace KilledActionChild
