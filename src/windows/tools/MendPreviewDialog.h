#pragma once
// The preview of mends: every row they will change, grouped by kind, with its
// value before and after (a removed row: what it held, as people read it),
// and how many rows in all. Mend makes all of them in one change of the tree
// (a safety copy first, one history entry "Mend: ..."); Cancel changes
// nothing. Shown modally by previewAndMend(); tests create it and press its
// buttons.
//
//   if (previewAndMend(this, Mends::plan(db, version, kinds))) report->runAgain();

#include "checks/Mends.h"

#include <QDialog>

class MendPlanModel;
class QLabel;
class QPushButton;
class QTableView;

class MendPreviewDialog : public QDialog {
  Q_OBJECT
public:
  MendPreviewDialog(MendPlan plan, QWidget* parent = nullptr);

  QTableView* tvPlan = nullptr;
  QLabel* lblSummary = nullptr;
  QPushButton* pbMend = nullptr;
  QPushButton* pbCancel = nullptr;

  // "3 rows will change: orphan-witnesses (2), place-reverse (1)."
  static QString summaryText(const MendPlan& plan);

Q_SIGNALS:
  // The mends were made: these tables' records changed.
  void tablesChanged(const QStringList& tables);

private Q_SLOTS:
  void pbMend_Pressed();

private:
  MendPlanModel* model = nullptr;
};

// Says so when the plan is empty or a table it changes may not be changed;
// otherwise shows the preview modally. True when the mends were made.
bool previewAndMend(QWidget* parent, const MendPlan& plan);
