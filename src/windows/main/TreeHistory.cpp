// Edit > Undo and Edit > Redo when no text field has the focus: the tree's
// history (history/Undo), and the window following what they changed.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "history/Undo.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/WaitCursor.h"
#include "windows/verify/VerifyWindow.h"

#include <QStatusBar>

void MainWindow::undoLastChange() {
  // A safety copy looked at, or no tree at all: there is no history to act on.
  if (!app().history()) return;
  Undo::Outcome done;
  {
    WaitCursor wait;
    done = Undo::takeBackNewest(changeTarget(this));
  }
  showTakenBack(done);
}

void MainWindow::redoLastChange() {
  if (!app().history()) return;
  Undo::Outcome done;
  {
    WaitCursor wait;
    done = Undo::makeAgain(changeTarget(this));
  }
  showTakenBack(done);
}

void MainWindow::showTakenBack(const Undo::Outcome& done) {
  switch (done.result) {
    case Undo::Result::Done:
      statusBar()->showMessage(done.message);
      tablesChanged(done.tables);
      for (VerifyWindow* report : findChildren<VerifyWindow*>()) report->runAgain();
      return;
    case Undo::Result::Nothing:
      statusBar()->showMessage(done.message);
      return;
    case Undo::Result::Failed:
      if (done.failure == TreeChange::Failure::Declined || offeredReopening(done.failure, done.message)) return;
      break;
    case Undo::Result::RowChanged:
    case Undo::Result::Refused:
      break;
  }
  app().dialogs().message(done.message);
}
