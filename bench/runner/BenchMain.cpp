// The benchmark runner: one named operation per process, so that the peak
// memory it reports is that operation's own.
//
//   tarnwick_bench list
//   tarnwick_bench tarnwick OPERATION TREE   Tarnwick's code path, headless
//   tarnwick_bench baseline OPERATION TREE   the sqlite3 shell doing the same
//
// Prints "RESULT seconds=<s> peak_rss_mb=<m>" and "INFO key=value" lines.

#include "Measure.h"
#include "Operations.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {
const Operation* findOperation(const char* name) {
  for (const Operation& operation : operations())
    if (std::strcmp(operation.name, name) == 0) return &operation;
  return nullptr;
}

int runTarnwick(const Operation& operation, const BenchContext& context, int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const TarnwickRun run = operation.tarnwick(context);
  if (!run.ok) {
    std::fprintf(stderr, "%s failed: %s\n", operation.name, run.error.toUtf8().constData());
    return 1;
  }
  std::printf("RESULT seconds=%.3f peak_rss_mb=%.1f\n", run.seconds, peakRssMb());
  for (const QString& fact : run.info) std::printf("INFO %s\n", fact.toUtf8().constData());
  return 0;
}

int runBaseline(const Operation& operation, const BenchContext& context) {
  std::vector<std::string> command{"sqlite3"};
  for (const std::string& argument : operation.baseline(context)) command.push_back(argument);
  const ChildRun timed = runChild(command, false);
  if (!timed.ok) {
    std::fprintf(stderr, "the sqlite3 shell failed for %s\n", operation.name);
    return 1;
  }
  std::printf("RESULT seconds=%.3f peak_rss_mb=%.1f\n", timed.seconds, timed.peakRssMb);
  if (operation.reportOutputSize) {
    const ChildRun counted = runChild(command, true);
    if (counted.ok) std::printf("INFO output_mb=%.1f\n", double(counted.outputBytes) / (1024.0 * 1024.0));
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const Operation& operation : operations()) std::printf("%s\n", operation.name);
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: tarnwick_bench list | tarnwick|baseline OPERATION TREE\n");
    return 2;
  }
  const Operation* operation = findOperation(argv[2]);
  if (!operation) {
    std::fprintf(stderr, "no operation named %s\n", argv[2]);
    return 2;
  }
  const BenchContext context{QString::fromLocal8Bit(argv[3]), QStringLiteral(TARNWICK_RMNOCASE_MODULE)};
  if (std::strcmp(argv[1], "tarnwick") == 0) return runTarnwick(*operation, context, argc, argv);
  if (std::strcmp(argv[1], "baseline") == 0) return runBaseline(*operation, context);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
