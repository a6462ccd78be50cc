#pragma once
// Edit > History...: every entry of the open tree's history, newest first,
// with its time, its words and its rows per table; entries taken back show
// greyed as "undone", and when the history dropped its oldest entries the
// window says how far back Undo reaches. The chosen entry's rows are listed
// below it (the first kRowsShown of a large change, with a note saying so),
// and the chosen row's values before and after the change, as View >
// Readable Values shows them.
//
// The keyboard does everything: arrows choose, Return on an entry goes to
// its rows, Return on a row shows its record in the grid (Show in Grid),
// Alt+U undoes the entry alone, Alt+B undoes everything back to it, Alt+R
// makes it again when it was the last taken back, Escape closes. The window
// follows every change of the history while it is open, its own and those
// made elsewhere (an edit, Edit > Undo).
//
//   auto* window = new HistoryWindow(main);   // shows itself, deleted when closed
//   window->followOutcome = [main](const Undo::Outcome& done) { main->showTakenBack(done); };

#include "history/EntryRows.h"
#include "history/HistoryStore.h"
#include "history/Undo.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class HistoryWindow : public QDialog {
  Q_OBJECT
public:
  explicit HistoryWindow(QWidget* parent = nullptr);

  // The rows of one entry listed at most; a larger entry shows these and says how many it has.
  static constexpr size_t kRowsShown = 1000;

  QLabel* stReach = nullptr;           // how far back Undo reaches; hidden while no entry was dropped
  QTreeWidget* lbEntries = nullptr;    // No., Time, Change, Rows, State: newest first
  QLabel* stRows = nullptr;            // which entry's rows are listed, and how many of how many
  QTreeWidget* lbEntryRows = nullptr;  // Change, Table, Key, Columns changed
  QTreeWidget* lbRowValues = nullptr;  // Column, Before, After: the chosen row, readable
  QPushButton* pbUndoEntry = nullptr;
  QPushButton* pbUndoBack = nullptr;
  QPushButton* pbRedo = nullptr;
  QPushButton* pbShowInGrid = nullptr;
  QPushButton* pbClose = nullptr;

  // What the tree's windows do after an undo or a redo (the grid, the counts,
  // the reports, the message); without it, a refusal is said here.
  std::function<void(const Undo::Outcome&)> followOutcome;

  // Reads the history again, keeping the chosen entry and row where they still are.
  void refresh();

Q_SIGNALS:
  // Show in Grid: the record the chosen row is.
  void recordChosen(const QString& table, const QString& keyColumn, qint64 key);

private:
  void buildControls();
  void connectControls();
  qint64 chosenNumber() const;
  const HistoryEntry* chosenEntry() const;
  const Changesets::ChangedRow* chosenRow() const;
  void showEntry();
  void showRow();
  void enableActions();
  void act(const std::function<Undo::Outcome(const ChangeTarget&)>& work);
  void undoEntry();
  void undoBack();
  void redoEntry();
  void showInGrid();

  std::vector<HistoryEntry> entries;
  qint64 rowsOf = 0;  // the entry whose rows are listed
  EntryRows rows;
  std::optional<qint64> redoable;
};
