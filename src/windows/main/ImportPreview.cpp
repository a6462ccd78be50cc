// The import preview of the Import tab.

#include "windows/main/MainWindow.h"

#include <QPushButton>
#include <QTreeWidget>

void MainWindow::BlankSample() {
  lbSample->clear();
  pbDoImport->setEnabled(false);
}
