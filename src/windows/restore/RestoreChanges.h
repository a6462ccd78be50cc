#pragma once
// The part of the Restore window that says what restoring the chosen copy
// would undo: for each table, the rows added, changed and removed in the
// tree since the copy; the rows of the table chosen there; and the values of
// the row chosen, in the copy and now, as View > Readable Values shows
// them. The comparison runs in the background (TreeDiffJob) with its
// progress shown, so the window answers at once on a large tree.
//
//   changes->compare(copy.path);  // a copy was chosen
//   changes->stop();              // before anything writes the tree

#include "db/TreeDiff.h"

#include <QWidget>
#include <memory>
#include <vector>

class ChangedRowsModel;
class QLabel;
class RootsMagicDatabase;
class QProgressBar;
class QTimer;
class QTreeView;
class QTreeWidget;
class TreeDiffJob;

class RestoreChanges : public QWidget {
  Q_OBJECT
public:
  explicit RestoreChanges(QWidget* parent = nullptr);
  ~RestoreChanges() override;

  QLabel* stChanges = nullptr;
  QProgressBar* prChanges = nullptr;
  QTreeWidget* lbChanges = nullptr;    // Table, Added, Changed, Removed: one row per table that differs
  QTreeView* lbChangedRows = nullptr;  // the chosen table's rows: Change, key, Columns changed
  QTreeWidget* lbRowValues = nullptr;  // the chosen row: Column, In the copy, Now

  // Starts comparing the open tree with the copy at copyPath (an empty path
  // clears the lists); a comparison still running is dropped.
  void compare(const QString& copyPath);
  // Stops a comparison still running and lets go of the copy.
  void stop();
  bool comparing() const { return job != nullptr; }

Q_SIGNALS:
  void compared();  // the lists show the outcome of the last compare()

private:
  void showOutcome(std::shared_ptr<const TreeDiff> outcome);
  void showProgress();
  void showTable();
  void showRow();
  void clearLists();

  std::unique_ptr<TreeDiffJob> job;
  quint64 comparison = 0;  // which compare() the job answers
  std::shared_ptr<const TreeDiff> diff;
  std::vector<const TableDiff*> listed;  // as lbChanges lists them
  ChangedRowsModel* rows = nullptr;
  std::unique_ptr<RootsMagicDatabase> copy;  // the copy compared, read-only, for the values of its rows
  QTimer* progressTimer = nullptr;
};
