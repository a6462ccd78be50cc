#pragma once
// The windows opened from the menu bar and the main window's buttons that
// live in other parts of the program, reached through one function each.

#include <memory>

class MainWindow;
class QWidget;
class RestoreSafetyCopyWindow;

// The program's main window, which follows what the other windows change;
// null before it exists.
MainWindow* programMainWindow();

// Census Fix, shown modally (Tools menu).
void openCensusFixWindow(QWidget* parent);
// Notes Cleanup, shown modally (Tools menu).
void openNotesCleanupWindow(QWidget* parent);
// Maintenance, shown modally (Tools menu).
void openMaintenanceWindow(QWidget* parent);
// A new verification report window, modeless, deleted when closed (Verify button).
void openVerifyWindow(QWidget* parent);
// The one batch import window, modeless; brought to the front when already open.
void openBatchImportWindow(QWidget* parent);
// The one History window (Edit menu), modeless; brought to the front when
// already open. Its undos have the main window follow them, and Show in
// Grid selects the record there.
void openHistoryWindow(QWidget* parent);
// Restore Safety Copy (File menu), whose restore has the main window show
// the tree afresh; the open function shows it modally.
std::unique_ptr<RestoreSafetyCopyWindow> prepareRestoreSafetyCopyWindow(QWidget* parent);
void openRestoreSafetyCopyWindow(QWidget* parent);
