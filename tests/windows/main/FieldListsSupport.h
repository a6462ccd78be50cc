#pragma once
// Helpers for tests that drive the field lists: their texts, a tree with two
// small tables, choosing a table, and drags delivered as the window system
// delivers them (enter, move, drop on the list's viewport).

#include "../StartedApp.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <memory>

inline QStringList column(const QTreeWidget* list, int col = 0) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(col);
  return texts;
}

inline QList<Qt::CheckState> checks(const QTreeWidget* list) {
  QList<Qt::CheckState> states;
  for (int i = 0; i < list->topLevelItemCount(); ++i) states << list->topLevelItem(i)->checkState(0);
  return states;
}

// What a drag out of `list` carries when row `row` is selected, as the list builds it.
inline std::unique_ptr<QMimeData> dragRow(QTreeWidget* list, int row) {
  list->setCurrentItem(list->topLevelItem(row));
  return std::unique_ptr<QMimeData>(list->model()->mimeData(list->selectionModel()->selectedIndexes()));
}

// Delivers a drag to `list` at `position` (viewport coordinates) and drops
// it there; true when the list took the drop.
inline bool dropOn(QTreeWidget* list, const QMimeData* mime, QPoint position, Qt::DropAction action) {
  QWidget* viewport = list->viewport();
  QDragEnterEvent enter(position, action, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(position, action, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(position), action, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

// A point in the upper (or lower) part of row `row` of `list`.
inline QPoint inRow(QTreeWidget* list, int row, bool lowerPart = false) {
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  return QPoint(rect.center().x(), lowerPart ? rect.bottom() - 2 : rect.top() + 2);
}

// A real drag with the mouse: press on row `row` of `from`, move off it, and,
// from inside the window system's drag loop, move over `to` at `target`
// (viewport coordinates) and release. Only a window system that runs drags
// (xcb) carries it out.
inline void dragWithTheMouse(QWidget* window, QTreeWidget* from, int row, QTreeWidget* to, QPoint target) {
  from->setCurrentItem(from->topLevelItem(row));
  const QPoint start = from->visualItemRect(from->topLevelItem(row)).center();
  const QPoint end = to->viewport()->mapTo(window, target);
  int ticks = 0;
  QTimer steps;
  steps.setInterval(50);
  QObject::connect(&steps, &QTimer::timeout, [&] {
    if (++ticks < 6) {
      QTest::mouseMove(window->windowHandle(), end + QPoint(ticks % 2, 0));
    } else {
      QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, end);
      steps.stop();
    }
  });
  steps.start();
  QTest::mousePress(from->viewport(), Qt::LeftButton, {}, start);
  QTest::mouseMove(from->viewport(), start + QPoint(0, 8));
  QTest::mouseMove(from->viewport(), start + QPoint(0, 16));  // the drag starts here and returns when dropped
  EXPECT_TRUE(QTest::qWaitFor([&] { return !steps.isActive(); }, 2000)) << "the drag did not end";
}

struct FieldLists : StartedApp {
  TempFolder folder;

  // A tree with Tiny (a primary-key column) and Names (none), opened in the window.
  void openTree(const char* extraSql = "") {
    startWithModule();
    RootsMagicFixture tree(folder.file(s("family.rmtree")));
    tree.exec(
        s("CREATE TABLE Tiny (Code INTEGER PRIMARY KEY NOT NULL, Label VARCHAR(25) NOT NULL, Note);"
          "CREATE TABLE Names (Given TEXT, Surname TEXT);"));
    if (*extraSql) tree.exec(s(extraSql));
    tree.close();
    open(tree.path());
  }
  void choose(const char* table) {
    const int row = int(column(window->lbTable).indexOf(s(table)));
    ASSERT_GE(row, 0) << table;
    window->lbTable_CellPressed(row, 0);
  }
  void showTab(int tab) {
    window->show();
    window->tpField->setCurrentIndex(tab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
};
