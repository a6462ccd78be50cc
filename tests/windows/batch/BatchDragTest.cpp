// The batch window under a real mouse drag: pressed in the folder list,
// carried over the table list and let go there, with the table list
// scrolling while the pointer rests at its edge.

#include "../StartedApp.h"
#include "windows/batch/BatchImport.h"
#include "windows/batch/BatchList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

namespace {
struct BatchDrag : StartedApp {
  TempFolder folder;
  std::unique_ptr<BatchImport> batch;

  void SetUp() override {
    StartedApp::SetUp();
    start();
    window->hide();  // only the batch window under the pointer
    QStringList tables;
    for (int i = 0; i < 80; ++i) tables << QStringLiteral("Table%1").arg(i, 2, 10, QLatin1Char('0'));
    batch = std::make_unique<BatchImport>(tables);
    ASSERT_TRUE(QDir(folder.path()).mkpath(s("files")));
    folder.write(s("files/z.txt"), "1\xC2\xAC");
    dialogs->answerPath(folder.file(s("files")));
    batch->pbSelectFolder->click();
    ASSERT_EQ(batch->lbFileInFolder->topLevelItemCount(), 1);
    batch->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(batch.get()));
  }
};
}  // namespace

TEST_F(BatchDrag, AFileCarriedToTheBottomEdgeScrollsTheTablesAndPairsTheLastOne) {
  // The offscreen platform runs no drag of its own; under X (as the tests run
  // in CI) the platform's drag carries the pointer.
  if (QGuiApplication::platformName() == s("offscreen")) GTEST_SKIP() << "no platform drag offscreen";
  BatchList* files = batch->lbFileInFolder;
  BatchList* tables = batch->lbTableFile;
  QScrollBar* bar = tables->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the last tables must be out of sight";
  const int last = tables->topLevelItemCount() - 1;
  // The pointer goes through the window, as the platform's own events do: the
  // drag watches the window's mouse events, not those sent to a widget.
  QWindow* screenWindow = batch->windowHandle();
  auto inWindow = [&](QWidget* widget, const QPoint& at) { return widget->mapTo(batch.get(), at); };
  const QPoint pressAt = inWindow(files->viewport(), files->visualItemRect(files->topLevelItem(0)).center());
  const QPoint edge = inWindow(tables->viewport(), {tables->viewport()->width() / 2, tables->viewport()->height() - 4});

  QStringList seen;  // what reached the table list, for a failure to show
  QObject::connect(tables, &BatchList::dragMovedOver, [&](int row) { seen << QStringLiteral("over %1").arg(row); });
  QObject::connect(tables, &BatchList::textDropped, [&](const QString& text) { seen << s("dropped ") + text; });
  QObject::connect(tables, &BatchList::dragLeft, [&] { seen << s("left"); });

  // Steps taken while the drag runs its own event loop.
  int phase = 0;
  QElapsedTimer resting;
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    switch (phase) {
      case 0:  // over the table list, resting at its bottom edge
        QTest::mouseMove(screenWindow, edge);
        resting.start();
        phase = 1;
        break;
      case 1:  // until the list has scrolled to its end (or long enough to see it will not)
        if (bar->value() == bar->maximum() || resting.elapsed() > 8000) phase = 2;
        break;
      case 2:  // let go where it rests: over the last table now
        QTest::mouseRelease(screenWindow, Qt::LeftButton, Qt::NoModifier, edge);
        phase = 3;
        step.stop();
        break;
    }
  });
  step.start(100);
  QTest::mousePress(screenWindow, Qt::LeftButton, Qt::NoModifier, pressAt);
  // Starts the drag, which returns once the button is let go.
  QTest::mouseMove(screenWindow, pressAt + QPoint(0, QApplication::startDragDistance() + 10));
  QElapsedTimer wait;
  wait.start();
  while (phase < 3 && wait.elapsed() < 15000) QTest::qWait(50);
  step.stop();

  ASSERT_EQ(phase, 3) << "the drag did not run";
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(tables->topLevelItem(last)->text(1), s("z.txt")) << seen.join(s(", ")).toStdString();
  EXPECT_EQ(tables->findItems(s("z.txt"), Qt::MatchExactly, 1).size(), 1);
}
