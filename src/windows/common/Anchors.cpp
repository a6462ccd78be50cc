#include "windows/common/Anchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {
// One axis: where a control starts and how long it is, given its design
// place and how much the container has grown (or shrunk) along that axis.
std::pair<int, int> follow(int start, int length, int growth, bool nearEdge, bool farEdge) {
  if (nearEdge && farEdge) return {start, std::max(0, length + growth)};
  if (farEdge) return {start + growth, length};
  return {start, length};
}
}  // namespace

AnchorKeeper::AnchorKeeper(QWidget* container, QSize designSize)
    : QObject(container), container(container), designSize(designSize) {
  container->installEventFilter(this);
}

void AnchorKeeper::keep(QWidget* control, Qt::Edges edges) {
  controls.push_back({control, control->geometry(), edges});
  place(container->size());
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container && event->type() == QEvent::Resize) place(container->size());
  return QObject::eventFilter(watched, event);
}

void AnchorKeeper::place(QSize size) {
  const int dx = size.width() - designSize.width();
  const int dy = size.height() - designSize.height();
  for (const Anchored& anchored : controls) {
    if (!anchored.control) continue;
    const QRect& g = anchored.designGeometry;
    const auto [x, width] = follow(g.x(), g.width(), dx, anchored.edges & Qt::LeftEdge, anchored.edges & Qt::RightEdge);
    const auto [y, height] =
        follow(g.y(), g.height(), dy, anchored.edges & Qt::TopEdge, anchored.edges & Qt::BottomEdge);
    anchored.control->setGeometry(x, y, width, height);
  }
}
