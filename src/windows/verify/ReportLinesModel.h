#pragma once
// The lines of a verification report: one column, no heading, appended one at
// a time while the checks run. Holds plain strings, so a report of hundreds of
// thousands of lines stays cheap.

#include <QAbstractListModel>
#include <QSize>
#include <QStringList>

class ReportLinesModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void clear();
  void append(const QString& line);
  const QStringList& lines() const { return rows; }
  // The size every line's row reports, so that a view with uniform rows is as
  // wide as the longest line (an invalid size: the delegate's own measure).
  void setRowSize(QSize size);

private:
  QStringList rows;
  QSize rowSize;
};
