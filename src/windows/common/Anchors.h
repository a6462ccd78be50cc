#pragma once
// Keeps controls placed by coordinates attached to the edges of their
// container when it is resized. A control anchored left and right stretches
// with the width; one anchored right only moves with the right edge; likewise
// top and bottom. A control may also sit inside a child of the container
// that grows as much as the container does (a page of a tab panel anchored on
// all sides, a group box anchored left and right): only the growth counts.
//
//   auto* anchors = new AnchorKeeper(container, QSize(600, 400));  // the designed size
//   anchors->keep(okButton, Qt::RightEdge | Qt::BottomEdge);

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class AnchorKeeper : public QObject {
  Q_OBJECT
public:
  // Owned by the container; `designSize` is the size the controls' geometry was laid out for.
  AnchorKeeper(QWidget* container, QSize designSize);
  // Takes the control's current geometry as its place in the designed size.
  void keep(QWidget* control, Qt::Edges edges);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void place(QSize size);
  struct Anchored {
    QPointer<QWidget> control;
    QRect designGeometry;
    Qt::Edges edges;
  };
  QWidget* container;
  QSize designSize;
  std::vector<Anchored> controls;
};
