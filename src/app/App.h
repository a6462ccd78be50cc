#pragma once
// The application object: the one database connection, the user's settings
// and the version of the open tree. There is one App at a time, reached
// through app(); tests make a fresh one for every case.

#include "app/Dialogs.h"
#include "db/RootsMagicDatabase.h"

#include <QObject>
#include <QString>
#include <memory>

class App : public QObject {
  Q_OBJECT
public:
  App();
  ~App() override;

  std::unique_ptr<RootsMagicDatabase> rsqlDB = std::make_unique<RootsMagicDatabase>();
  qint64 rmVersion = 0;
  QString stVersion;
  bool mShowSplash = true;
  QString mUnifuzzPath;

  Dialogs& dialogs() { return *dialogImpl; }
  void setDialogs(std::unique_ptr<Dialogs> dialogs);

  static App* current();

private:
  std::unique_ptr<Dialogs> dialogImpl;
};

// The running application's App; there must be one.
App& app();
