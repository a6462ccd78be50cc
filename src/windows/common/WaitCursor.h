#pragma once
// Shows the wait cursor for as long as the object lives, so every way out of
// a long action restores the normal one.

#include <QCursor>
#include <QGuiApplication>

class WaitCursor {
public:
  explicit WaitCursor(bool show = true) : active(show) {
    if (active) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~WaitCursor() {
    if (active) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

private:
  bool active;
};
