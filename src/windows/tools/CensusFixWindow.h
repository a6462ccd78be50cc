#pragma once
// Census Fix: two repairs of census facts in EventTable, each button showing
// how many rows its repair would change. Shown modally by the Tools menu:
//
//   CensusFixWindow window(this);
//   window.exec();

#include <QDialog>

class QLabel;
class QPushButton;

class CensusFixWindow : public QDialog {
  Q_OBJECT
public:
  explicit CensusFixWindow(QWidget* parent = nullptr);

Q_SIGNALS:
  // A repair ran: these tables' records may have changed.
  void tablesChanged(const QStringList& tables);

private Q_SLOTS:
  void pbRESI_Pressed();
  void pbNote_Pressed();

private:
  void Event_Opening();
  void SetButtons();

  QPushButton* pbRESI = nullptr;
  QPushButton* pbNote = nullptr;
  QLabel* lblRESI = nullptr;
  QLabel* lblNote = nullptr;
};
