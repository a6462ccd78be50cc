#pragma once
// The menu commands that open windows: Preferences, Census Fix, Notes
// Cleanup, Restore Safety Copy and About, and Undo and Redo of the tree's
// history. They are connected here, above the app layer that builds the menu.

#include <QString>
#include <memory>

class App;
class MenuBar1;
class PreferencesWindow;
class QWidget;

void connectMenuHandlers(MenuBar1& menuBar);

// What Help > About Tarnwick says: the version, the copyright and licence,
// and the RMNOCASE module in use with its path.
QString aboutText(const App& application);

// A preferences dialog holding App's current values, whose module chooser
// unlocks the Open button of the main window.
std::unique_ptr<PreferencesWindow> preparePreferencesWindow(QWidget* parent);
// Shows it modally and returns when it has closed.
void openPreferencesWindow(QWidget* parent);
