#include "app/App.h"
#include "windows/main/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  App app;
  MainWindow window;
  window.show();
  return application.exec();
}
