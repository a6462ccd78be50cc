#include "windows/common/SafetyCopyGate.h"

#include "app/App.h"
#include "app/OpenDatabase.h"
#include "windows/common/LongWork.h"

bool safetyCopyNow(QWidget* parent, QString* madePath) {
  RootsMagicDatabase& db = *app().rsqlDB;
  SafetyCopies& copies = app().safetyCopies;
  SafetyCopyResult made;
  {
    LongWork work(parent, QStringLiteral("Making a safety copy of the tree..."), 0, true);
    made = copies.makeCopy(db, modulePathForLoading(app().mUnifuzzPath), work.callback());
  }
  if (madePath) *madePath = made.path;
  if (made.made()) return true;
  if (made.cancelled()) return false;
  if (!app().dialogs().askYesNo(QStringLiteral("Tarnwick could not make a safety copy of the tree before "
                                               "changing it.\n%1\n\nChange the tree without a safety copy?")
                                    .arg(made.error)))
    return false;
  // A lock another program holds passes; the next change tries the copy again.
  if (!made.busy) copies.goOnWithoutCopy(db);
  return true;
}

bool safetyCopyBeforeChange(QWidget* parent) {
  if (!app().safetyCopies.copyNeeded(*app().rsqlDB)) return true;
  return safetyCopyNow(parent);
}
