#pragma once
// The benchmarked operations. Each one is a Tarnwick code path run headless in
// this process, paired with the sqlite3 shell command that does the same work.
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
  double seconds = 0;  // the operation itself, from the open of the file to its end
  QStringList info;    // key=value facts worth printing
  QString error;
};

struct Operation {
  const char* name;
  TarnwickRun (*tarnwick)(const BenchContext& context);
  // The sqlite3 shell's arguments (without the program name); its output
  // goes to /dev/null while timed.
  std::vector<std::string> (*baseline)(const BenchContext& context);
  bool reportOutputSize;  // also print the size of the shell's output
};

const std::vector<Operation>& operations();

TarnwickRun gridFill(const BenchContext& context);
std::vector<std::string> gridFillBaseline(const BenchContext& context);
