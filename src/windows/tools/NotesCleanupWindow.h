#pragma once
// Notes Cleanup: lists the persons whose note holds a prefix text followed,
// somewhere later, by a postfix text. It only searches. Shown modally by the
// Tools menu:
//
//   NotesCleanupWindow window(this);
//   window.exec();

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class NoteMatchesModel;

class NotesCleanupWindow : public QDialog {
  Q_OBJECT
public:
  explicit NotesCleanupWindow(QWidget* parent = nullptr);

private Q_SLOTS:
  void pbSearch_Pressed();

private:
  void Event_Opening();

  QLabel* lbPrefix = nullptr;
  QLabel* lbPostfix = nullptr;
  QLabel* lbSource = nullptr;
  QLineEdit* txPrefix = nullptr;
  QLineEdit* txPostfix = nullptr;
  QComboBox* cbSources = nullptr;
  QPushButton* pbCencel = nullptr;
  QPushButton* pbSearch = nullptr;
  QTreeView* lbNotes = nullptr;
  NoteMatchesModel* matches = nullptr;
};
