#pragma once
// The preferences dialog: the path of the Unifuzz module and whether the
// splash is shown. It edits App's settings in memory (OK stores them, Cancel
// and the close box store nothing); App writes the file at shutdown.
// OK tries the module first and keeps only one that provides RMNOCASE; then it
// emits moduleChosen, on which the main window enables or disables Open.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class PreferencesWindow : public QDialog {
  Q_OBJECT
public:
  // Starts with App's current values.
  explicit PreferencesWindow(QWidget* parent = nullptr);

  QCheckBox* ckShowSplash = nullptr;
  QPushButton* pbUnifuzzPath = nullptr;
  QLineEdit* stUnifuzzPath = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* OKButton = nullptr;

Q_SIGNALS:
  void moduleChosen();

public Q_SLOTS:
  void pbUnifuzzPath_Pressed();
  void OKButton_Pressed();
  void CancelButton_Pressed();

private:
  void buildControls();
};
