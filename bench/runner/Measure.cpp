#include "Measure.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Starts the child with its standard output on `out` and waits for its end.
ChildRun startAndWait(const std::vector<std::string>& command, int out, int readEnd) {
  ChildRun run;
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    close(out);
    if (readEnd >= 0) close(readEnd);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
  }
  close(out);
  if (readEnd >= 0) {
    run.outputBytes = 0;
    static char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = read(readEnd, buffer, sizeof buffer)) > 0) run.outputBytes += got;
    close(readEnd);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
                   double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
  run.peakRssMb = double(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}
}  // namespace

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

ChildRun runChild(const std::vector<std::string>& command, const std::string& outputFile) {
  const int out = outputFile.empty() ? open("/dev/null", O_WRONLY)
                                     : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return {};
  return startAndWait(command, out, -1);
}

ChildRun countChildOutput(const std::vector<std::string>& command) {
  int pipeEnds[2] = {-1, -1};
  if (pipe(pipeEnds) != 0) return {};
  return startAndWait(command, pipeEnds[1], pipeEnds[0]);
}

namespace {
double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double cpuNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
}  // namespace

Stopwatch::Stopwatch() : wallStart(wallNow()), cpuStart(cpuNow()) {}
double Stopwatch::wallSeconds() const { return wallNow() - wallStart; }
double Stopwatch::cpuSeconds() const { return cpuNow() - cpuStart; }
