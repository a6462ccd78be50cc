#pragma once
// File > Restore Safety Copy…: the safety copies of the open tree, newest
// first, with the date, time and size of each and the change that came after
// it, and under them what restoring the chosen copy would undo (RestoreChanges).
// Restore asks first (and again for a copy of another tree that was at
// the same path), refuses a copy that fails SQLite's check (and marks it, so
// it is not offered again), makes a safety copy of the tree as it is, then
// writes the chosen copy into the tree and closes; restored() tells the main
// window to show the tree afresh.

#include "userdata/SafetyCopies.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class RestoreChanges;

class RestoreSafetyCopyWindow : public QDialog {
  Q_OBJECT
public:
  explicit RestoreSafetyCopyWindow(QWidget* parent = nullptr);

  QLabel* stCopies = nullptr;
  QTreeWidget* lbCopies = nullptr;
  RestoreChanges* changes = nullptr;
  QPushButton* pbRestore = nullptr;
  QPushButton* pbCancel = nullptr;

  void pbRestore_Pressed();

Q_SIGNALS:
  // The tree now holds the copy; note says which, for the status bar.
  void restored(const QString& note);

private:
  void showCopies();
  void copyChosen();
  std::vector<SafetyCopy> copies;  // as lbCopies lists them
};
