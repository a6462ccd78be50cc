#pragma once
// The benchmarked operations. Each one is a Tarnwick code path run headless in
// this process, paired with the sqlite3 shell command that does the same work
// (or with another operation's Tarnwick time, when the shell has no match).
// Adding one: a function pair in its own file and a line in Operations.cpp.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

struct BenchContext {
  QString tree;        // the generated .rmtree file
  QString modulePath;  // the RMNOCASE module
};

struct TarnwickRun {
  bool ok = false;
  double seconds = 0;     // the operation itself, from the open of the file to its end
  double cpuSeconds = 0;  // processor time (user and system) of the same span
  QStringList info;       // key=value facts worth printing
  QString error;
};

// The sqlite3 shell's arguments (without the program name) and where its
// output goes while timed: a file, or /dev/null when outputFile is empty.
// Building it may also make ready what the command needs (a fresh copy of
// the tree, say); that part is not timed.
struct ShellCommand {
  std::string program = "sqlite3";  // another program only where the shell has no match (cp)
  std::vector<std::string> arguments;
  std::string outputFile;
  QString error;  // why the command could not be made ready
};

struct Goals {
  double ratio = 1.5;        // most tarnwick_s / baseline_s; 0: none
  double peakRssMb = 0;      // most peak memory; 0: 2 x the shell's output + 100 when it is counted, else none
  bool countOutput = false;  // also print the size of the shell's output
  double extraSeconds = 0;   // most tarnwick_s - baseline_s; 0: none
};

struct Operation {
  const char* name;
  TarnwickRun (*tarnwick)(const BenchContext& context);
  // The shell doing the same work; null when the baseline is the Tarnwick
  // time of baselineOperation instead.
  ShellCommand (*baseline)(const BenchContext& context);
  Goals goals;
  const char* baselineOperation = nullptr;
  // Run once after both sides: an empty text when their results agree,
  // otherwise what differs. Null when there is nothing to compare.
  QString (*check)(const BenchContext& context) = nullptr;
  // What the baseline is, when it is not the sqlite3 shell.
  const char* baselineAbout = nullptr;
  // A baseline run in this process instead of the shell; null for none.
  TarnwickRun (*inProcessBaseline)(const BenchContext& context) = nullptr;
};

const std::vector<Operation>& operations();

TarnwickRun gridFill(const BenchContext& context);
ShellCommand gridFillBaseline(const BenchContext& context);

TarnwickRun gridFillReadable(const BenchContext& context);

TarnwickRun gridFind(const BenchContext& context);
ShellCommand gridFindBaseline(const BenchContext& context);
TarnwickRun gridSort(const BenchContext& context);
ShellCommand gridSortBaseline(const BenchContext& context);

TarnwickRun exportTab(const BenchContext& context);
ShellCommand exportTabBaseline(const BenchContext& context);
QString exportTabCheck(const BenchContext& context);

TarnwickRun exportXml(const BenchContext& context);

// import_tilde's file, made once beside the tree; its count of records.
QString importTildeFile(const BenchContext& context, QString& error);
qint64 recordsIn(const QString& path);
TarnwickRun importTilde(const BenchContext& context);
TarnwickRun importTildeWithHistory(const BenchContext& context);
ShellCommand importTildeBaseline(const BenchContext& context);
TarnwickRun importReadable(const BenchContext& context);
QString importReadableCheck(const BenchContext& context);
QString importTildeCheck(const BenchContext& context);

TarnwickRun parseDates(const BenchContext& context);
TarnwickRun renderDates(const BenchContext& context);
TarnwickRun diffCopy(const BenchContext& context);
ShellCommand diffCopyBaseline(const BenchContext& context);

TarnwickRun collateSort(const BenchContext& context);
ShellCommand collateSortBaseline(const BenchContext& context);

TarnwickRun moduleLoad(const BenchContext& context);
TarnwickRun moduleLoadEmpty(const BenchContext& context);

TarnwickRun verify(const BenchContext& context);
ShellCommand verifyBaseline(const BenchContext& context);
TarnwickRun verifyDeep(const BenchContext& context);
ShellCommand verifyDeepBaseline(const BenchContext& context);

TarnwickRun safetyCopy(const BenchContext& context);
ShellCommand safetyCopyBaseline(const BenchContext& context);
TarnwickRun firstChangeWait(const BenchContext& context);
TarnwickRun firstChangeWithoutCopies(const BenchContext& context);

TarnwickRun deleteAllHistory(const BenchContext& context);
TarnwickRun deleteAllPlain(const BenchContext& context);
ShellCommand deleteAllBaseline(const BenchContext& context);
TarnwickRun deleteAllUndo(const BenchContext& context);
TarnwickRun undoLastEdit(const BenchContext& context);
TarnwickRun nothingAtAll(const BenchContext& context);
