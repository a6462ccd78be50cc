// The benchmark runner: one named operation per process, so that the peak
// memory it reports is that operation's own.
//
//   tarnwick_bench list
//   tarnwick_bench goals OPERATION           its goals and what its baseline is
//   tarnwick_bench tarnwick OPERATION TREE   Tarnwick's code path, headless
//   tarnwick_bench baseline OPERATION TREE   the sqlite3 shell doing the same (or an in-process baseline)
//   tarnwick_bench check OPERATION TREE      after both: do their results agree
//
// Prints "RESULT seconds=<s> cpu_seconds=<c> peak_rss_mb=<m>", "INFO key=value", "GOALS ...", "ABOUT ..."
// and "CHECK ..." lines.

#include "Measure.h"
#include "Operations.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {
const Operation* findOperation(const char* name) {
  for (const Operation& operation : operations())
    if (std::strcmp(operation.name, name) == 0) return &operation;
  return nullptr;
}

int printGoals(const Operation& operation) {
  const char* baseline = operation.baselineOperation   ? operation.baselineOperation
                         : operation.inProcessBaseline ? "in_process"
                                                       : "shell";
  std::printf("GOALS ratio=%.2f extra_s=%.3f peak_rss_mb=%.0f count_output=%d baseline=%s check=%d\n",
              operation.goals.ratio, operation.goals.extraSeconds, operation.goals.peakRssMb,
              operation.goals.countOutput ? 1 : 0, baseline, operation.check ? 1 : 0);
  if (operation.baselineAbout) std::printf("ABOUT %s\n", operation.baselineAbout);
  return 0;
}

int runTarnwick(const char* name, TarnwickRun (*tarnwick)(const BenchContext&), const BenchContext& context, int argc,
                char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const TarnwickRun run = tarnwick(context);
  if (!run.ok) {
    std::fprintf(stderr, "%s failed: %s\n", name, run.error.toUtf8().constData());
    return 1;
  }
  std::printf("RESULT seconds=%.3f cpu_seconds=%.3f peak_rss_mb=%.1f\n", run.seconds, run.cpuSeconds, peakRssMb());
  for (const QString& fact : run.info) std::printf("INFO %s\n", fact.toUtf8().constData());
  return 0;
}

int runBaseline(const Operation& operation, const BenchContext& context) {
  if (!operation.baseline) {
    std::fprintf(stderr, "%s has no shell baseline; its baseline is %s\n", operation.name,
                 operation.baselineOperation ? operation.baselineOperation : "missing");
    return 2;
  }
  const ShellCommand shell = operation.baseline(context);
  if (!shell.error.isEmpty()) {
    std::fprintf(stderr, "%s: %s\n", operation.name, shell.error.toUtf8().constData());
    return 1;
  }
  std::vector<std::string> command{shell.program};
  for (const std::string& argument : shell.arguments) command.push_back(argument);
  const ChildRun timed = runChild(command, shell.outputFile);
  if (!timed.ok) {
    std::fprintf(stderr, "%s failed for %s\n", shell.program.c_str(), operation.name);
    return 1;
  }
  std::printf("RESULT seconds=%.3f cpu_seconds=%.3f peak_rss_mb=%.1f\n", timed.seconds, timed.cpuSeconds,
              timed.peakRssMb);
  if (operation.goals.countOutput) {
    const long long bytes = shell.outputFile.empty() ? countChildOutput(command).outputBytes
                                                     : QFileInfo(QString::fromStdString(shell.outputFile)).size();
    if (bytes >= 0) std::printf("INFO output_mb=%.1f\n", double(bytes) / (1024.0 * 1024.0));
  }
  return 0;
}

int runCheck(const Operation& operation, const BenchContext& context) {
  if (!operation.check) {
    std::printf("CHECK none\n");
    return 0;
  }
  const QString difference = operation.check(context);
  if (!difference.isEmpty()) {
    std::printf("CHECK failed: %s\n", difference.toUtf8().constData());
    return 1;
  }
  std::printf("CHECK ok\n");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const Operation& operation : operations()) std::printf("%s\n", operation.name);
    return 0;
  }
  if (argc < 3 || (argc != 4 && std::strcmp(argv[1], "goals") != 0)) {
    std::fprintf(stderr, "usage: tarnwick_bench list | goals OPERATION | tarnwick|baseline|check OPERATION TREE\n");
    return 2;
  }
  const Operation* operation = findOperation(argv[2]);
  if (!operation) {
    std::fprintf(stderr, "no operation named %s\n", argv[2]);
    return 2;
  }
  if (std::strcmp(argv[1], "goals") == 0) return printGoals(*operation);
  const BenchContext context{QString::fromLocal8Bit(argv[3]), QStringLiteral(TARNWICK_RMNOCASE_MODULE)};
  if (std::strcmp(argv[1], "tarnwick") == 0)
    return runTarnwick(operation->name, operation->tarnwick, context, argc, argv);
  if (std::strcmp(argv[1], "baseline") == 0 && operation->inProcessBaseline)
    return runTarnwick(operation->name, operation->inProcessBaseline, context, argc, argv);
  if (std::strcmp(argv[1], "baseline") == 0) return runBaseline(*operation, context);
  if (std::strcmp(argv[1], "check") == 0) return runCheck(*operation, context);
  std::fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
