#pragma once
// Every list paints unselected rows ivory (even) and honeydew (odd); selected
// rows keep the selection colour.

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemView;

inline const QColor kIvory{0xFF, 0xFF, 0xF0};
inline const QColor kHoneydew{0xF0, 0xFF, 0xF0};

// The background of row `row` when it is not selected.
QColor stripeColor(int row);

class RowStripeDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Installs the striping delegate on a view (owned by the view).
void applyRowStripes(QAbstractItemView* view);
