// The record grid of the Data tab.

#include "windows/main/MainWindow.h"

void MainWindow::DisplayRecords(int /*mayWarnAboutColumns*/) {
  // Filled by the record grid's model, which is not part of this window yet.
}
