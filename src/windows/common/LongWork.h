#pragma once
// Progress for long work on the user-interface thread: a modal progress
// dialog that appears only when the work lasts longer than about half a
// second, with the wait cursor meanwhile. Hand callback() to the widget-free
// function doing the work.
//
//   LongWork work(this, QStringLiteral("Reading records..."), total, /*cancellable*/ true);
//   bool finished = importRecords(db, file, work.callback());
//   if (work.wasCancelled()) ...

#include "db/Progress.h"
#include "windows/common/WaitCursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

class LongWork {
public:
  LongWork(QWidget* parent, const QString& label, qint64 total, bool cancellable);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // False once the user pressed Cancel. Cheap enough to call for every row,
  // and for every few thousand steps of one long query (the same done again).
  bool update(qint64 done, qint64 total = -1);
  ProgressCallback callback();
  bool wasCancelled() const { return cancelled; }

  static constexpr int kShowAfterMs = 500;

private:
  void showDialog();
  QWidget* parent;
  QString label;
  qint64 total;
  bool cancellable;
  bool cancelled = false;
  qint64 nextCheck = 0;
  qint64 lastDone = -1;
  qint64 nextPollMs = 0;
  QElapsedTimer clock;
  std::unique_ptr<QProgressDialog> dialog;
  WaitCursor wait;
};
