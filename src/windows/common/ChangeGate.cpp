#include "windows/common/ChangeGate.h"

#include "app/App.h"
#include "windows/common/SafetyCopyGate.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/ToolWindows.h"

ChangeTarget changeTarget(QWidget* parent) {
  const SafetyCopyPolicy copyFirst = [parent](const QString& change, bool wholeTable) {
    SafetyCopyDecision decision;
    decision.goOn = wholeTable ? safetyCopyBeforeWholeTableChange(parent, change, &decision.copyPath)
                               : safetyCopyBeforeChange(parent, change);
    return decision;
  };
  const WithoutHistoryPolicy withoutHistory = [](const QString& problem) {
    return app().dialogs().askYesNo(
        QStringLiteral("Tarnwick cannot record this change in the tree's history, so it could not be undone.\n%1\n\n"
                       "Change the tree all the same?")
            .arg(problem));
  };
  return ChangeTarget(*app().rsqlDB, app().history(), copyFirst, withoutHistory);
}

bool offeredReopening(const TreeChange& change) { return offeredReopening(change.failure(), change.error()); }

bool offeredReopening(TreeChange::Failure failure, const QString& error) {
  if (failure != TreeChange::Failure::Replaced) return false;
  const QString tree = app().rsqlDB->databaseFile();
  if (app().dialogs().askYesNo(error + QStringLiteral("\n\nOpen the file that is there now?")))
    if (MainWindow* main = programMainWindow()) main->openTree(tree);
  return true;
}

bool reportUnchanged(const TreeChange& change) {
  if (change.failure() == TreeChange::Failure::Declined || offeredReopening(change)) return false;
  app().dialogs().message(change.error());
  return false;
}
