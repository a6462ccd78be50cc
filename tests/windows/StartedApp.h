#pragma once
// A test fixture that starts Tarnwick as the program does (menu bar, App's
// opening step, main window) on a clean preferences folder, with scripted
// dialogs and a splash that only counts how often it was asked for.

#include "PreferencesFolder.h"
#include "RootsMagicFixture.h"
#include "ScriptedDialogs.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/StartUp.h"

#include <QAction>
#include <QTreeWidget>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

inline QString s(const char* text) { return QString::fromUtf8(text); }

struct StartedApp : ::testing::Test {
  PreferencesFolder prefs;
  QLocale previousLocale;
  App application;
  ScriptedDialogs* dialogs = nullptr;
  int splashes = 0;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    application.setDialogs(std::move(scripted));
  }
  void TearDown() override {
    window.reset();
    QLocale::setDefault(previousLocale);
  }

  void start() {
    window = StartUp(application, [this] { ++splashes; });
  }
  // A start with the RMNOCASE module chosen and the splash off.
  void startWithModule() {
    prefs.write(PreferencesFolder::json(rmnocaseModulePath(), false));
    start();
  }

  QAction* menuItem(const char* name) { return application.menuBar()->item(s(name)); }

  // The count the table list shows for a table.
  QString listedCount(const QString& table) const {
    for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i)
      if (window->lbTable->topLevelItem(i)->text(0) == table) return window->lbTable->topLevelItem(i)->text(1);
    return QStringLiteral("<not listed>");
  }

  // Opens a file through the Open button, answering the file dialog with `path`.
  void open(const QString& path) {
    dialogs->answerPath(path);
    window->pbOpen_Pressed();
  }
  void cancelOpen() {
    dialogs->answerCancel();
    window->pbOpen_Pressed();
  }
};
