#include "app/App.h"
#include "userdata/Version.h"
#include "cli/CommandLine.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/StartUp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
void nameTheApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QCoreApplication::setApplicationVersion(TarnwickVersion::text());
}

// A command runs under a core application alone: no display is needed.
int runCommand(int argc, char* argv[]) {
  QCoreApplication core(argc, argv);
  nameTheApplication();
  // The descriptors themselves, not the C library's streams: a write to a
  // stream lands in its buffer, and a full disk found when the buffer is
  // written out at exit would go unsaid.
  QFile output;
  QFile errors;
  output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
  errors.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
  return runCommandLine(QCoreApplication::arguments(), output, errors);
}

// The first argument that is no option, once Qt has taken its own: a tree to open.
QString treeNamedOnCommandLine() {
  for (const QString& argument : QCoreApplication::arguments().mid(1))
    if (!argument.startsWith(QLatin1Char('-'))) return QFileInfo(argument).absoluteFilePath();
  return {};
}
}  // namespace

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (isCommandLineCall(arguments)) return runCommand(argc, argv);

  QApplication application(argc, argv);
  nameTheApplication();
  QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));
  App app;
  const auto window = StartUp(app);
  window->show();
  const QString tree = treeNamedOnCommandLine();
  if (!tree.isEmpty()) window->openTree(tree);
  return application.exec();
}
