#include "windows/shell/ToolWindows.h"

// These windows are built in their own folders (windows/tools, windows/verify,
// windows/batch) and are wired in here once they are part of the build; until
// then the commands do nothing.

void openCensusFixWindow(QWidget* /*parent*/) {
  // CensusFixWindow window(parent); window.exec();
}

void openNotesCleanupWindow(QWidget* /*parent*/) {
  // NotesCleanupWindow window(parent); window.exec();
}

void openVerifyWindow(QWidget* /*parent*/) {
  // auto* window = new VerifyWindow(parent); window->setAttribute(Qt::WA_DeleteOnClose); window->show();
}

void openBatchImportWindow(QWidget* /*parent*/) {
  // The batch import window: at most one, raised when already open.
}
