#include "windows/common/RowStripes.h"

#include <QAbstractItemView>
#include <QPainter>

QColor stripeColor(int row) { return row % 2 == 0 ? kIvory : kHoneydew; }

void RowStripeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!(option.state & QStyle::State_Selected)) painter->fillRect(option.rect, stripeColor(index.row()));
  QStyledItemDelegate::paint(painter, option, index);
}

void applyRowStripes(QAbstractItemView* view) { view->setItemDelegate(new RowStripeDelegate(view)); }
