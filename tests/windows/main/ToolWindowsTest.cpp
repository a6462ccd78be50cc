// The windows opened from the main window and the Tools menu.

#include "../StartedApp.h"
#include "windows/tools/CensusFixWindow.h"
#include "windows/tools/NotesCleanupWindow.h"
#include "windows/verify/VerifyWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {
template <typename W>
int countOpen() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<W*>(widget) && widget->isVisible()) ++count;
  return count;
}
}  // namespace

TEST_F(StartedApp, EachVerifyPressOpensOneMoreReportWindow) {
  startWithModule();
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  open(tree.path());
  window->findChild<QPushButton*>(s("pbVerify"))->click();
  window->findChild<QPushButton*>(s("pbVerify"))->click();
  EXPECT_EQ(countOpen<VerifyWindow>(), 2);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<VerifyWindow*>(widget)) widget->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(countOpen<VerifyWindow>(), 0);
}

TEST_F(StartedApp, ToolsMenuOpensCensusFixAndNotesCleanupModally) {
  startWithModule();
  TempFolder folder;
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  open(tree.path());
  ASSERT_TRUE(menuItem("ToolsCensusFix")->isEnabled());
  for (const char* item : {"ToolsCensusFix", "ToolsNotesCleanup"}) {
    QString seen;
    QTimer::singleShot(0, [&seen] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        seen = modal->windowTitle();
        modal->close();
      }
    });
    menuItem(item)->trigger();
    EXPECT_EQ(seen, QString::fromUtf8(item) == s("ToolsCensusFix") ? s("Census Fix") : s("Notes Cleanup"));
  }
}
