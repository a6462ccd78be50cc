#include "windows/shell/MenuHandlers.h"

#include "app/App.h"
#include "history/Undo.h"
#include "userdata/ModulePath.h"
#include "app/MenuBar1.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/PreferencesWindow.h"
#include "windows/shell/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>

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
  onItem(menuBar, QStringLiteral("HelpAbout"), [](QWidget*) { app().dialogs().message(aboutText(app())); });
  // Undo and Redo of the tree's history act through the main window, which shows what they changed.
  menuBar.undoCaption = [] { return Undo::undoCaption(app().history()); };
  menuBar.redoCaption = [] { return Undo::redoCaption(app().history()); };
  QObject::connect(&menuBar, &MenuBar1::historyUndoRequested, &menuBar, [] {
    if (MainWindow* main = programMainWindow()) main->undoLastChange();
  });
  QObject::connect(&menuBar, &MenuBar1::historyRedoRequested, &menuBar, [] {
    if (MainWindow* main = programMainWindow()) main->redoLastChange();
  });
}

QString aboutText(const App& application) {
  const QString version =
      QStringLiteral("%1.%2.%3").arg(App::kMajorVersion).arg(App::kMinorVersion).arg(App::kPatchVersion);
  const ModuleInUse inUse = application.moduleInUse();
  const QString module = inUse.none() ? QStringLiteral("none chosen (Edit > Preferences..., \"Unifuzz Path\")")
                         : inUse.own  ? QDir::toNativeSeparators(inUse.path) + QStringLiteral(" (Tarnwick's own)")
                                      : QDir::toNativeSeparators(inUse.path);
  return QStringLiteral(
             "Tarnwick %1\n"
             "Looks underneath RootsMagic trees: every table and record, exports, imports, checks.\n"
             "Copyright \u00A9 The Tarnwick developers.\n"
             "Licence: none has been published with this copy.\n\n"
             "RMNOCASE module in use: %2")
      .arg(version, module);
}

std::unique_ptr<PreferencesWindow> preparePreferencesWindow(QWidget* parent) {
  auto window = std::make_unique<PreferencesWindow>(parent);
  if (MainWindow* main = programMainWindow())
    QObject::connect(window.get(), &PreferencesWindow::moduleChosen, main, &MainWindow::UnifuzzModuleChosen);
  return window;
}

void openPreferencesWindow(QWidget* parent) { preparePreferencesWindow(parent)->exec(); }
