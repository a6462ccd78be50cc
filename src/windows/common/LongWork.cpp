#include "windows/common/LongWork.h"

#include "windows/common/NumberText.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
constexpr qint64 kRowsBetweenChecks = 2048;
constexpr qint64 kMsBetweenPolls = 50;  // while one step lasts (a long query), how often Cancel is looked at
}

LongWork::LongWork(QWidget* parentWidget, const QString& text, qint64 totalWork, bool canCancel)
    : parent(parentWidget), label(text), total(totalWork), cancellable(canCancel) {
  clock.start();
}

LongWork::~LongWork() = default;

void LongWork::showDialog() {
  dialog = std::make_unique<QProgressDialog>(label, cancellable ? QStringLiteral("Cancel") : QString(), 0, 100, parent);
  dialog->setObjectName(QStringLiteral("LongWorkProgress"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  if (!cancellable) dialog->setCancelButton(nullptr);
  dialog->show();
}

bool LongWork::update(qint64 done, qint64 newTotal) {
  if (newTotal >= 0) total = newTotal;
  // The same count again means one step is still running (a query asking
  // from inside SQLite): the clock decides, so Cancel answers within a moment.
  const bool sameStep = done == lastDone;
  lastDone = done;
  if (done < nextCheck && !(sameStep && clock.elapsed() >= nextPollMs)) return !cancelled;
  nextPollMs = clock.elapsed() + kMsBetweenPolls;
  // Work counted in a few large steps (checks, files) looks at the clock at
  // every step, work counted in rows every few thousand rows.
  nextCheck = done + (total > 0 ? qBound<qint64>(1, total / 100, kRowsBetweenChecks) : kRowsBetweenChecks);
  if (!dialog && clock.elapsed() >= kShowAfterMs) showDialog();
  if (dialog) {
    if (total > 0) {
      dialog->setMaximum(100);
      dialog->setValue(int(qMin<qint64>(100, done * 100 / total)));
      dialog->setLabelText(label + QStringLiteral("\n%1 of %2").arg(groupedNumber(done), groupedNumber(total)));
    } else {
      dialog->setMaximum(0);
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::processEvents();  // lets the Cancel button be pressed
    if (dialog->wasCanceled()) cancelled = true;
  }
  return !cancelled;
}

ProgressCallback LongWork::callback() {
  return [this](qint64 done, qint64 totalWork) { return update(done, totalWork); };
}
