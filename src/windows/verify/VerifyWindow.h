#pragma once
// The verification report: runs the integrity checks against the open
// database when it is created, lists one finding per row and saves the list as
// a text file; double-click or Enter on a line asks for the record it names.
// With "Also run the deep checks" on (remembered with the preferences), the
// deep checks run after them and their lines follow under a heading of their
// own; switching it on runs them, switching it off takes their part away.
// Each window holds the report of its own run; it runs again only when Undo
// or Redo changed the tree under it (runAgain()). Otherwise a new run needs
// a new window.
//
// The window shows itself and deletes itself when closed, so the caller only
// creates it, best with the main window as parent (the main window then takes
// no input while the checks run):
//
//   new VerifyWindow(this);

#include <QWidget>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class ReportLinesModel;

class VerifyWindow : public QWidget {
  Q_OBJECT
public:
  explicit VerifyWindow(QWidget* parent = nullptr);

  QListView* lbVerify = nullptr;

  // The tree changed under the report: the checks run again.
  void runAgain();

Q_SIGNALS:
  // Double-click or Enter on a line: the record it names, to be shown.
  void recordChosen(const QString& table, const QString& keyColumn, qint64 key);

protected:
  void resizeEvent(QResizeEvent* event) override;

private Q_SLOTS:
  void pbClose_Pressed();
  void pbSave_Pressed();
  void lbVerify_Activated(int row);
  void cbDeep_Toggled(bool on);

private:
  void Event_Opening();
  void layoutControls();
  // Wide enough for the box, large counts of both parts and the buttons on one row.
  int firstWidth() const;
  // Makes the list as wide as its longest line, so it scrolls sideways instead of cutting lines.
  void widenToLongestLine();
  // Runs the deep checks and appends their part: the heading, the lines, and
  // the incomplete line of a run that did not finish.
  void addDeepPart();
  void showCounts();

  ReportLinesModel* lines = nullptr;
  QCheckBox* cbDeep = nullptr;
  QLabel* stNothingFound = nullptr;  // shown beside an empty list once every check has run
  QLabel* stLineCount = nullptr;     // how many lines were found, of each part while the deep part is shown
  qint64 checkLines = 0;             // findings of the integrity checks
  bool checksFinished = false;
  int deepHeadingRow = -1;  // where the deep part begins; -1 while it is not shown
  qint64 deepLines = 0;
  bool deepFinished = false;
  QPushButton* pbClose = nullptr;
  QPushButton* pbSave = nullptr;
};
