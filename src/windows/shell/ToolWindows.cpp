#include "windows/shell/ToolWindows.h"

#include "windows/tools/CensusFixWindow.h"
#include "windows/tools/NotesCleanupWindow.h"
#include "windows/verify/VerifyWindow.h"

void openCensusFixWindow(QWidget* parent) {
  CensusFixWindow window(parent);
  window.exec();
}

void openNotesCleanupWindow(QWidget* parent) {
  NotesCleanupWindow window(parent);
  window.exec();
}

void openVerifyWindow(QWidget* parent) {
  // The window shows itself and is deleted when closed.
  new VerifyWindow(parent);
}

void openBatchImportWindow(QWidget* /*parent*/) {
  // The batch import window: at most one, raised when already open.
}
