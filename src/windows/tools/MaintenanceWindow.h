#pragma once
// Tools > Maintenance: the chores of a tree that no finding asks for, each
// ticked or not: spaces trimmed from names, place names, source and citation
// names and event details; derived values (reversed place names, name match
// forms, UniqueID check digits) recomputed. Preview... shows every row the
// ticked chores change and makes them on the user's word, in one step (see
// MendPreviewDialog). Rebuild Indexes... builds every RMNOCASE index of the
// tree anew in the tree's own order, after the user says so. Shown modally
// by the Tools menu:
//
//   MaintenanceWindow window(this);
//   window.exec();

#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

class MaintenanceWindow : public QDialog {
  Q_OBJECT
public:
  explicit MaintenanceWindow(QWidget* parent = nullptr);

  // One box per chore, in catalogue order, named "cb" and the kind's name.
  std::vector<QCheckBox*> chores;
  QPushButton* pbPreview = nullptr;
  QPushButton* pbRebuild = nullptr;
  QPushButton* pbClose = nullptr;

private Q_SLOTS:
  void pbPreview_Pressed();
  void pbRebuild_Pressed();

private:
  std::vector<int> kinds;  // the chores' positions in mendKinds(), one per box
};
