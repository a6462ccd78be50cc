#pragma once
// A list of the batch window whose rows are dragged out as plain text and
// which may take dropped text. It reports the drag events as signals and
// decides nothing itself: the window applies the pairing rules.

#include <QPoint>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

class BatchList : public QTreeWidget {
  Q_OBJECT
public:
  explicit BatchList(QWidget* parent = nullptr);

  // The text a drag from a row carries; rows cannot be dragged while unset.
  std::function<QString(int row)> dragText;
  void acceptTextDrops();
  // Asked for each key pressed in the list; true when it handled the key.
  std::function<bool(int key)> keyDown;

  // The top-level row under a point of the viewport, -1 when none.
  int rowAt(const QPoint& point) const;

  // While a drag rests this close to the top or bottom edge, the list scrolls
  // a row every kDragScrollMs, so rows out of sight are reached in one drag.
  static constexpr int kDragScrollMargin = 16;
  static constexpr int kDragScrollMs = 60;

Q_SIGNALS:
  void dragMovedOver(int row);
  void textDropped(const QString& text);
  void dragLeft();
  void focusLost();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void startTextDrag(int row);
  void followDrag(const QPoint& point);
  void scrollTowardsDrag();
  QTimer dragScroll;
  QPoint dragAt;
  int pressedRow = -1;
  QPoint pressedAt;
};
