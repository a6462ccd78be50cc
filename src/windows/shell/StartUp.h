#pragma once
// The start-up sequence: the menu bar and its window commands, App's opening
// step (with the splash when it is on), then the main window with the menu
// bar installed.
//
//   App app;
//   auto window = StartUp(app);
//   window->show();  return application.exec();   // its end saves the preferences

#include <functional>
#include <memory>

class App;
class MainWindow;

// Shows a SplashScreen until it closes itself.
void showSplashScreen();

std::unique_ptr<MainWindow> StartUp(App& app, const std::function<void()>& displaySplash = showSplashScreen);
