#include "windows/shell/StartUp.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/MenuHandlers.h"
#include "windows/shell/SplashScreen.h"

void showSplashScreen() {
  SplashScreen splash;
  splash.Display();
}

std::unique_ptr<MainWindow> StartUp(App& app, const std::function<void()>& displaySplash) {
  connectMenuHandlers(*app.installMenuBar());
  app.Opening(displaySplash);
  return std::make_unique<MainWindow>();
}
