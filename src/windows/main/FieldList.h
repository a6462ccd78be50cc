#pragma once
// A one-column list of field names that takes part in drag and drop. Rows
// leave as text, one name a line. A list that allows reordering also marks
// its rows as its own, so a drop back onto it moves them where the pointer
// is; a list that accepts names hands text dropped from elsewhere to
// namesDropped. New rows never accept drops onto themselves: the lists are
// flat.
//
//   auto* list = new FieldList(page);
//   list->allowReorder();
//   connect(list, &FieldList::rowsReordered, ...);

#include <QTreeWidget>
#include <functional>

class FieldList : public QTreeWidget {
  Q_OBJECT
public:
  explicit FieldList(QWidget* parent = nullptr);

  // Rows can be dragged out as text; the list's order stays.
  void allowDragOut();
  // Rows can be dragged to another place in the list, or moved one place up
  // or down with Ctrl+Up and Ctrl+Down (Cmd on macOS).
  void allowReorder();
  // Moves the current row `step` places (-1 up, 1 down) as a drag there
  // would, and says its new place to screen readers; false when it cannot.
  bool moveCurrentRow(int step);
  // Text dropped from elsewhere is offered through namesDropped.
  void acceptNames();

  // Asked for each key pressed in the list; true when it handled the key.
  std::function<bool(int key)> keyDown;

  // The MIME type that marks rows dragged out of a reorderable list.
  static const QString kRowsMimeType;

Q_SIGNALS:
  // Names dropped from elsewhere, in the order the drag carried them.
  void namesDropped(const QStringList& names);
  // The rows were dropped at another place and have been moved there.
  void rowsReordered();

protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // The rows a drag from this very list carries; empty for any other drag.
  QList<int> ownRows(const QMimeData* mime) const;
  bool takesNames(const QMimeData* mime) const;
  void moveRows(const QList<int>& rows, const QPoint& dropPosition);
  void moveRowsBefore(const QList<int>& rows, int insertBefore);
  QByteArray ownerToken() const;

  bool reorderable = false;
  bool namesAccepted = false;
};
