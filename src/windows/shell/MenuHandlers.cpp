#include "windows/shell/MenuHandlers.h"

#include "app/MenuBar1.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/PreferencesWindow.h"
#include "windows/shell/ToolWindows.h"

#include <QAction>
#include <QApplication>

namespace {
void onItem(MenuBar1& menuBar, const QString& name, void (*open)(QWidget*)) {
  if (QAction* item = menuBar.item(name))
    QObject::connect(item, &QAction::triggered, &menuBar, [open] { open(QApplication::activeWindow()); });
}
}  // namespace

void connectMenuHandlers(MenuBar1& menuBar) {
  onItem(menuBar, QStringLiteral("EditPreferences"), openPreferencesWindow);
  onItem(menuBar, QStringLiteral("ToolsCensusFix"), openCensusFixWindow);
  onItem(menuBar, QStringLiteral("ToolsNotesCleanup"), openNotesCleanupWindow);
  onItem(menuBar, QStringLiteral("FileRestoreSafetyCopy"), openRestoreSafetyCopyWindow);
}

std::unique_ptr<PreferencesWindow> preparePreferencesWindow(QWidget* parent) {
  auto window = std::make_unique<PreferencesWindow>(parent);
  for (QWidget* topLevel : QApplication::topLevelWidgets()) {
    if (auto* mainWindow = qobject_cast<MainWindow*>(topLevel))
      QObject::connect(window.get(), &PreferencesWindow::moduleChosen, mainWindow, &MainWindow::UnifuzzModuleChosen);
  }
  return window;
}

void openPreferencesWindow(QWidget* parent) { preparePreferencesWindow(parent)->exec(); }
