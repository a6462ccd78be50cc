#pragma once
// Time and memory of the work measured: this process's own peak, and a child
// process (the sqlite3 shell) run to its end with fork/exec and wait4.

#include <string>
#include <vector>

double peakRssMb();  // of this process so far

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  double peakRssMb = 0;
  long long outputBytes = -1;  // when counted
};

// Runs `program args...` to its end, timed, with its output written to
// outputFile, or thrown away when that is empty.
ChildRun runChild(const std::vector<std::string>& command, const std::string& outputFile = {});
// Runs it once more only to count its output through a pipe (not timed).
ChildRun countChildOutput(const std::vector<std::string>& command);

// Wall-clock and processor time (user and system, this process) since start.
class Stopwatch {
public:
  Stopwatch();
  double wallSeconds() const;
  double cpuSeconds() const;

private:
  double wallStart;
  double cpuStart;
};
