#include "windows/main/FieldList.h"

#include "windows/main/FieldListRules.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

const QString FieldList::kRowsMimeType = QStringLiteral("application/x-tarnwick-field-rows");

FieldList::FieldList(QWidget* parent) : QTreeWidget(parent) {
  // The lists are flat: rows go between rows, never onto one, and the drop
  // indicator shows a line between them.
  connect(model(), &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex& parentIndex, int first, int last) {
            if (parentIndex.isValid()) return;
            for (int row = first; row <= last; ++row) {
              QTreeWidgetItem* item = topLevelItem(row);
              if (item && (item->flags() & Qt::ItemIsDropEnabled))
                item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
            }
          });
}

void FieldList::allowDragOut() { setDragDropMode(QAbstractItemView::DragOnly); }

void FieldList::allowReorder() {
  reorderable = true;
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
}

void FieldList::acceptNames() {
  namesAccepted = true;
  setAcceptDrops(true);
  setDragDropMode(dragEnabled() ? QAbstractItemView::DragDrop : QAbstractItemView::DropOnly);
}

QStringList FieldList::mimeTypes() const { return {QStringLiteral("text/plain"), kRowsMimeType}; }

QMimeData* FieldList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QList<int> rows;
  for (QTreeWidgetItem* item : items) {
    const int row = indexOfTopLevelItem(item);
    if (row >= 0) rows << row;
  }
  std::sort(rows.begin(), rows.end());
  QStringList names;
  QByteArray marked = ownerToken();
  for (int row : rows) {
    names << topLevelItem(row)->text(0);
    marked += '\n' + QByteArray::number(row);
  }
  auto* mime = new QMimeData;
  mime->setText(FieldListRules::dragText(names));
  if (reorderable) mime->setData(kRowsMimeType, marked);
  return mime;
}

void FieldList::startDrag(Qt::DropActions /*supportedActions*/) {
  const QList<QTreeWidgetItem*> items = selectedItems();
  if (items.isEmpty()) return;
  // The drop does all the work (a move inside the list, or names taken by
  // another list), so nothing is removed here whatever the drop answers.
  auto* drag = new QDrag(this);
  drag->setMimeData(mimeData(items));
  drag->setPixmap(viewport()->grab(visualItemRect(items.first())));
  drag->exec(reorderable ? Qt::MoveAction : Qt::CopyAction);
}

void FieldList::dragEnterEvent(QDragEnterEvent* event) {
  if (!ownRows(event->mimeData()).isEmpty()) {
    QTreeWidget::dragEnterEvent(event);  // shows where the rows would go
  } else if (takesNames(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void FieldList::dragMoveEvent(QDragMoveEvent* event) {
  if (!ownRows(event->mimeData()).isEmpty()) {
    QTreeWidget::dragMoveEvent(event);
  } else if (takesNames(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void FieldList::dropEvent(QDropEvent* event) {
  const QList<int> rows = ownRows(event->mimeData());
  if (!rows.isEmpty()) {
    moveRows(rows, event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    Q_EMIT rowsReordered();
  } else if (takesNames(event->mimeData())) {
    event->acceptProposedAction();
    Q_EMIT namesDropped(FieldListRules::namesInDroppedText(event->mimeData()->text()));
  } else {
    event->ignore();
  }
}

void FieldList::keyPressEvent(QKeyEvent* event) {
  if (keyDown && keyDown(event->key())) {
    event->accept();
    return;
  }
  const bool moveKey = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  if (reorderable && moveKey && (event->modifiers() & Qt::ControlModifier)) {
    moveCurrentRow(event->key() == Qt::Key_Up ? -1 : 1);
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

QByteArray FieldList::ownerToken() const { return QByteArray::number(reinterpret_cast<quintptr>(this), 16); }

QList<int> FieldList::ownRows(const QMimeData* mime) const {
  if (!reorderable || !mime || !mime->hasFormat(kRowsMimeType)) return {};
  const QList<QByteArray> parts = mime->data(kRowsMimeType).split('\n');
  if (parts.isEmpty() || parts.first() != ownerToken()) return {};
  QList<int> rows;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    bool number = false;
    const int row = parts[i].toInt(&number);
    if (number && row >= 0 && row < topLevelItemCount() && !rows.contains(row)) rows << row;
  }
  return rows;
}

bool FieldList::takesNames(const QMimeData* mime) const {
  return namesAccepted && mime && mime->hasText() && ownRows(mime).isEmpty();
}

void FieldList::moveRows(const QList<int>& rows, const QPoint& dropPosition) {
  QTreeWidgetItem* under = itemAt(dropPosition);
  const int rowUnder = under ? indexOfTopLevelItem(under) : -1;
  const bool lowerHalf = under && dropPosition.y() >= visualItemRect(under).center().y();
  moveRowsBefore(rows, FieldListRules::insertionRow(rowUnder, lowerHalf, topLevelItemCount()));
}

bool FieldList::moveCurrentRow(int step) {
  const int row = indexOfTopLevelItem(currentItem());
  const int rowCount = topLevelItemCount();
  if (!reorderable || row < 0 || row + step < 0 || row + step >= rowCount) return false;
  // Down one place is before the row after the next.
  moveRowsBefore({row}, step < 0 ? row + step : row + step + 1);
  const QString name = topLevelItem(row + step)->text(0);
  setAccessibleDescription(QStringLiteral("%1 moved to position %2 of %3").arg(name).arg(row + step + 1).arg(rowCount));
  Q_EMIT rowsReordered();
  return true;
}

void FieldList::moveRowsBefore(const QList<int>& rows, int insertBefore) {
  const QList<int> order = FieldListRules::orderAfterMove(topLevelItemCount(), rows, insertBefore);

  const QList<QTreeWidgetItem*> before = invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> after;
  for (int row : order) after << before[row];
  addTopLevelItems(after);
  clearSelection();
  for (int row : rows) before[row]->setSelected(true);
  setCurrentItem(before[rows.first()], 0, QItemSelectionModel::NoUpdate);
}
