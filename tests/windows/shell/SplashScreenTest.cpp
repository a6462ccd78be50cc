// The splash: its texts, and that it never holds start-up longer than its
// two seconds (or than the user wants).

#include "../StartedApp.h"
#include "windows/shell/SplashScreen.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

namespace {
struct SplashTest : ::testing::Test {
  App application;

  // Runs Display() with a guard that closes the window after 10 s, so a
  // splash that fails to close itself fails the test instead of hanging it.
  qint64 displayFor(SplashScreen& splash, bool* guardFired) {
    *guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &splash, [&] {
      *guardFired = true;
      splash.reject();
    });
    guard.start(10000);
    QElapsedTimer clock;
    clock.start();
    splash.Display();
    return clock.elapsed();
  }
};
}  // namespace

TEST_F(SplashTest, ShowsNameVersionAndTheReminderOnlyWithoutAModule) {
  {
    SplashScreen splash;
    EXPECT_EQ(splash.windowTitle(), s("Splash"));
    EXPECT_EQ(splash.size(), QSize(637, 360));
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    EXPECT_EQ(splash.lblAppName->text(), s("Tarnwick"));
    EXPECT_EQ(splash.lblAppName->font().pointSize(), 32);
    EXPECT_TRUE(splash.lblAppName->font().bold());
    EXPECT_EQ(splash.lblDescription->font().pointSize(), 18);
    EXPECT_EQ(splash.lblDescription->text(),
              s("Tarnwick Be sure to select your Unifuzz module before opening database."));
    // The reminder fits its label, above the version.
    QLabel* reminder = splash.lblDescription;
    EXPECT_GE(reminder->height(), reminder->heightForWidth(reminder->width()));
    EXPECT_LE(reminder->geometry().bottom(), splash.lblVersion->y());
    EXPECT_EQ(splash.lblVersion->text(), s("Version: 1.1.0"));
    EXPECT_FALSE(splash.lblCopyright->text().isEmpty());
    EXPECT_FALSE(splash.tmrSplash->isActive());
  }
  application.mUnifuzzPath = rmnocaseModulePath();
  SplashScreen splash;
  EXPECT_EQ(splash.lblDescription->text(), s("Tarnwick"));
}

TEST_F(SplashTest, ClosesItselfAfterTwoSeconds) {
  SplashScreen splash;
  bool guardFired = false;
  const qint64 elapsed = displayFor(splash, &guardFired);
  EXPECT_FALSE(guardFired);
  EXPECT_GE(elapsed, SplashScreen::kShowForMs - 100);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.tmrSplash->isActive());
}

TEST_F(SplashTest, ItsCloseButtonEndsTheWaitAtOnce) {
  SplashScreen splash;
  QTimer::singleShot(50, &splash, &QWidget::close);
  bool guardFired = false;
  const qint64 elapsed = displayFor(splash, &guardFired);
  EXPECT_FALSE(guardFired);
  EXPECT_LT(elapsed, SplashScreen::kShowForMs - 500);
  EXPECT_FALSE(splash.tmrSplash->isActive());  // the timer never fires afterwards
}
