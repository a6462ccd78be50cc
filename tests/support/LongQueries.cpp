#include "LongQueries.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest/QTest>

QString slowTableSql(const QString& table, const QString& columns, qint64 rows) {
  return QStringLiteral(
             "DROP TABLE \"%1\"; CREATE VIEW \"%1\" AS WITH RECURSIVE n(i) AS "
             "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %3) SELECT %2 FROM n")
      .arg(table, columns)
      .arg(rows);
}

ProgressCanceller::ProgressCanceller() {
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, this, [this] { look(); });
  timer.start();
}

void ProgressCanceller::look() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* progress = qobject_cast<QProgressDialog*>(widget);
    if (!progress || !progress->isVisible() || progress->objectName() != QStringLiteral("LongWorkProgress")) continue;
    auto* cancel = progress->findChild<QPushButton*>();
    if (!cancel) continue;
    timer.stop();
    done = true;
    QTest::mouseClick(cancel, Qt::LeftButton);
    return;
  }
}
