#pragma once
// Time and memory of the work measured: this process's own peak, and a child
// process (the sqlite3 shell) run to its end with fork/exec and wait4.

#include <string>
#include <vector>

double peakRssMb();  // of this process so far

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  double peakRssMb = 0;
  long long outputBytes = -1;  // when counted
};

// Runs `program args...` with its output thrown away (timed), or counted
// through a pipe (countOutput; not meant for timing).
ChildRun runChild(const std::vector<std::string>& command, bool countOutput);
