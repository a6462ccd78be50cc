#include "windows/shell/ToolWindows.h"

#include "app/App.h"
#include "checks/IntegrityRunner.h"
#include "windows/batch/BatchImport.h"
#include "windows/history/HistoryWindow.h"
#include "windows/main/MainWindow.h"
#include "windows/restore/RestoreSafetyCopyWindow.h"
#include "windows/tools/CensusFixWindow.h"
#include "windows/tools/MaintenanceWindow.h"
#include "windows/tools/NotesCleanupWindow.h"
#include "windows/verify/VerifyWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTreeWidget>

MainWindow* programMainWindow() {
  for (QWidget* topLevel : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<MainWindow*>(topLevel)) return main;
  return nullptr;
}

void openCensusFixWindow(QWidget* parent) {
  CensusFixWindow window(parent);
  if (MainWindow* main = programMainWindow())
    QObject::connect(&window, &CensusFixWindow::tablesChanged, main, &MainWindow::tablesChanged);
  window.exec();
}

void openNotesCleanupWindow(QWidget* parent) {
  NotesCleanupWindow window(parent);
  window.exec();
}

void openMaintenanceWindow(QWidget* parent) {
  MaintenanceWindow window(parent);
  window.exec();
}

void openVerifyWindow(QWidget* parent) {
  // Which checks apply depends on the tree's version: without it, none run.
  const RootsMagicDatabase& db = *app().rsqlDB;
  const QString cannotRun = checksCannotRunReason(db, QFileInfo(db.databaseFile()).fileName());
  if (!cannotRun.isEmpty()) {
    app().dialogs().message(cannotRun);
    return;
  }
  // The window shows itself and is deleted when closed.
  auto* window = new VerifyWindow(parent);
  if (auto* main = qobject_cast<MainWindow*>(parent))
    QObject::connect(window, &VerifyWindow::recordChosen, main, &MainWindow::showRecord);
}

namespace {
// The table names of the main window's table list, top to bottom.
QStringList listedTables(QWidget* parent) {
  QStringList tables;
  if (const auto* main = qobject_cast<MainWindow*>(parent))
    for (int row = 0; row < main->lbTable->topLevelItemCount(); ++row)
      tables << main->lbTable->topLevelItem(row)->text(0);
  return tables;
}
}  // namespace

void openBatchImportWindow(QWidget* parent) {
  // Deleted when closed (or with its parent), which resets the pointer.
  static QPointer<BatchImport> window;
  if (!window) {
    window = new BatchImport(listedTables(parent), parent);
    if (MainWindow* main = programMainWindow())
      QObject::connect(window, &BatchImport::tablesChanged, main, &MainWindow::tablesChanged);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

void openHistoryWindow(QWidget*) {
  // A safety copy looked at, or no tree: there is no history to show.
  if (!app().history()) return;
  // Deleted when closed (or with the main window), which resets the pointer.
  static QPointer<HistoryWindow> window;
  if (!window) {
    MainWindow* main = programMainWindow();
    window = new HistoryWindow(main);
    if (main) {
      window->followOutcome = [main](const Undo::Outcome& done) { main->showTakenBack(done); };
      QObject::connect(window, &HistoryWindow::recordChosen, main, &MainWindow::showRecord);
    }
  }
  window->show();
  window->raise();
  window->activateWindow();
}

std::unique_ptr<RestoreSafetyCopyWindow> prepareRestoreSafetyCopyWindow(QWidget* parent) {
  auto window = std::make_unique<RestoreSafetyCopyWindow>(parent);
  if (MainWindow* main = programMainWindow())
    QObject::connect(window.get(), &RestoreSafetyCopyWindow::restored, main, &MainWindow::TreeRestored);
  return window;
}

void openRestoreSafetyCopyWindow(QWidget* parent) { prepareRestoreSafetyCopyWindow(parent)->exec(); }
