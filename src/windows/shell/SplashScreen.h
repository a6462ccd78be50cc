#pragma once
// The start-up window: name, description, version and copyright. It is shown
// modally and closes itself two seconds later, or at once by its close button.
//
//   SplashScreen splash;
//   splash.Display();  // returns when it has closed

#include <QDialog>

class QLabel;
class QTimer;

class SplashScreen : public QDialog {
  Q_OBJECT
public:
  explicit SplashScreen(QWidget* parent = nullptr);

  static constexpr int kShowForMs = 2000;

  // Starts tmrSplash and shows the window modally until it closes.
  void Display();
  void HandleInitialize();

  QWidget* cvLogo = nullptr;
  QLabel* lblAppName = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblCopyright = nullptr;
  QTimer* tmrSplash = nullptr;

private:
  void lblVersion_Opening();
  void Event_Opening();
  void tmrSplash_Action();
};
