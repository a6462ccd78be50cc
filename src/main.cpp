#include "app/App.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/StartUp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));
  QApplication::setApplicationVersion(
      QStringLiteral("%1.%2.%3").arg(App::kMajorVersion).arg(App::kMinorVersion).arg(App::kPatchVersion));
  App app;
  const auto window = StartUp(app);
  window->show();
  return application.exec();
}
