#include "windows/batch/BatchList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

BatchList::BatchList(QWidget* parent) : QTreeWidget(parent) {
  dragScroll.setInterval(kDragScrollMs);
  connect(&dragScroll, &QTimer::timeout, this, &BatchList::scrollTowardsDrag);
}

void BatchList::acceptTextDrops() {
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

int BatchList::rowAt(const QPoint& point) const { return indexOfTopLevelItem(itemAt(point)); }

void BatchList::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
  pressedAt = event->position().toPoint();
}

void BatchList::mouseMoveEvent(QMouseEvent* event) {
  const bool dragging =
      (event->buttons() & Qt::LeftButton) && pressedRow >= 0 && dragText &&
      (event->position().toPoint() - pressedAt).manhattanLength() >= QApplication::startDragDistance();
  if (!dragging) {
    QTreeWidget::mouseMoveEvent(event);
    return;
  }
  const int row = pressedRow;
  pressedRow = -1;
  startTextDrag(row);
}

// The row is copied as text: the list never loses a row to a drag.
void BatchList::startTextDrag(int row) {
  auto* mime = new QMimeData;
  mime->setText(dragText(row));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
}

void BatchList::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

// The item view's own scrolling during a drag goes with its own drop
// handling, which these lists replace; this is the same, kept to the rows.
void BatchList::followDrag(const QPoint& point) {
  dragAt = point;
  const bool nearEdge = point.y() < kDragScrollMargin || point.y() >= viewport()->height() - kDragScrollMargin;
  if (nearEdge && !dragScroll.isActive()) dragScroll.start();
  if (!nearEdge) dragScroll.stop();
}

void BatchList::scrollTowardsDrag() {
  QScrollBar* bar = verticalScrollBar();
  const int before = bar->value();
  if (dragAt.y() < kDragScrollMargin)
    bar->setValue(before - bar->singleStep());
  else if (dragAt.y() >= viewport()->height() - kDragScrollMargin)
    bar->setValue(before + bar->singleStep());
  if (bar->value() == before) {
    dragScroll.stop();
    return;
  }
  Q_EMIT dragMovedOver(rowAt(dragAt));  // another row is under the pointer now
}

void BatchList::dragMoveEvent(QDragMoveEvent* event) {
  followDrag(event->position().toPoint());
  Q_EMIT dragMovedOver(rowAt(event->position().toPoint()));
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void BatchList::dragLeaveEvent(QDragLeaveEvent* event) {
  dragScroll.stop();
  Q_EMIT dragLeft();
  event->accept();
}

void BatchList::dropEvent(QDropEvent* event) {
  dragScroll.stop();
  Q_EMIT dragMovedOver(rowAt(event->position().toPoint()));  // where the drop lands, not the last move
  Q_EMIT textDropped(event->mimeData()->text());
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void BatchList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  Q_EMIT focusLost();
}

void BatchList::keyPressEvent(QKeyEvent* event) {
  if (keyDown && keyDown(event->key())) {
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}
