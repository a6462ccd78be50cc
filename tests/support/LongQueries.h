#pragma once
// For tests of cancelling long work: a table turned into a view that takes
// seconds to read and yields nothing a query looks for, and a helper that
// presses Cancel on the progress dialog as soon as it shows.
//
//   tree.exec(slowTableSql("PersonTable", "i AS PersonID, 'note ' || i AS Note"));
//   ProgressCanceller cancel;   // clicks Cancel once the progress is up
//   window->findChild<QPushButton*>("pbSearch")->click();

#include <QObject>
#include <QString>
#include <QTimer>

// Replaces table by a view of `rows` generated rows with the given columns,
// written over the counter i (1 to rows). Columns a query tests should depend
// on i ("99 + (i = 0)", "'note ' || i"): SQLite folds a constant column into
// the query and then need not read the rows at all.
QString slowTableSql(const QString& table, const QString& columns, qint64 rows = 30000000);

class ProgressCanceller : public QObject {
public:
  ProgressCanceller();
  bool pressed() const { return done; }

private:
  void look();
  QTimer timer;
  bool done = false;
};
