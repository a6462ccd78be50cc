#pragma once
// The lines of a verification report: one column, no heading, appended one at
// a time while the checks run. Holds plain strings, so a report of hundreds of
// thousands of lines stays cheap.

#include <QAbstractListModel>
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

private:
  QStringList rows;
};
