#include "windows/common/CellCopy.h"

#include "app/CellsText.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QObject>

namespace {
class CopyKeyFilter : public QObject {
public:
  explicit CopyKeyFilter(QAbstractItemView* view) : QObject(view), view(view) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view) return false;
    const bool shortcut = event->type() == QEvent::ShortcutOverride;
    if (!shortcut && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy)) return false;
    // The key is the list's own, not a window shortcut's (the menu's Copy
    // would do the same, but only in the window that holds the menu bar).
    key->accept();
    if (!shortcut) copySelectedCells(*view);
    return true;
  }

private:
  QAbstractItemView* view;
};
}  // namespace

void copyCellsOnCopyKey(QAbstractItemView* view) { view->installEventFilter(new CopyKeyFilter(view)); }
