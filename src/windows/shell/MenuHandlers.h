#pragma once
// The menu commands that open windows: Preferences, Census Fix, Notes
// Cleanup and Restore Safety Copy. They are connected here, above the app layer that builds the menu.

#include <memory>

class MenuBar1;
class PreferencesWindow;
class QWidget;

void connectMenuHandlers(MenuBar1& menuBar);

// A preferences dialog holding App's current values, whose module chooser
// unlocks the Open button of the main window.
std::unique_ptr<PreferencesWindow> preparePreferencesWindow(QWidget* parent);
// Shows it modally and returns when it has closed.
void openPreferencesWindow(QWidget* parent);
