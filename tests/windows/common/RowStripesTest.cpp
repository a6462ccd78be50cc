// The row stripes as painted: even rows ivory, odd rows honeydew, a selected
// row left to the selection colour.

#include "windows/common/RowStripes.h"

#include <QImage>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(RowStripes, EvenRowsIvoryOddRowsHoneydewAndTheSelectedRowUnpainted) {
  QTreeWidget list;
  list.setHeaderLabels({QStringLiteral("Name")});
  for (const char* name : {"even", "odd", "even, selected", "odd, selected"})
    new QTreeWidgetItem(&list, QStringList{QString::fromLatin1(name)});
  applyRowStripes(&list);
  list.setGeometry(400, 300, 300, 200);  // away from where an offscreen pointer rests
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.setFocusPolicy(Qt::NoFocus);                    // no focus frame on the current row
  list.viewport()->setAttribute(Qt::WA_Hover, false);  // nor a hover shade where the pointer was left
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  list.topLevelItem(2)->setSelected(true);
  list.topLevelItem(3)->setSelected(true);
  list.setCurrentIndex(QModelIndex());  // no row marked as the current one

  const QImage painted = list.viewport()->grab().toImage();
  auto colourOf = [&](int row) {
    const QRect cell = list.visualItemRect(list.topLevelItem(row));
    return QColor(painted.pixel(cell.left() + cell.width() * 3 / 4, cell.center().y()));  // beside the text
  };
  EXPECT_EQ(colourOf(0), QColor(0xFF, 0xFF, 0xF0));
  EXPECT_EQ(colourOf(1), QColor(0xF0, 0xFF, 0xF0));
  for (int row : {2, 3}) {
    const QColor selected = colourOf(row);
    EXPECT_NE(selected, QColor(0xFF, 0xFF, 0xF0)) << row;
    EXPECT_NE(selected, QColor(0xF0, 0xFF, 0xF0)) << row;
    EXPECT_TRUE(selected == list.palette().color(QPalette::Active, QPalette::Highlight) ||
                selected == list.palette().color(QPalette::Inactive, QPalette::Highlight))
        << row << " " << selected.name().toStdString();
  }
}
