#include "app/OpenDatabase.h"

#include "app/App.h"

#include <QCoreApplication>
#include <QFileInfo>

QString applicationFolder() { return QCoreApplication::applicationDirPath(); }

bool OpenDatabase(App& app) {
  FileDialogRequest request;
  request.title = QStringLiteral("Select a RootsMagic file");
  request.prompt = QStringLiteral("Select one or more files");
  request.initialFolder = applicationFolder();
  request.filter = QStringLiteral("RootsMagic Database File (*.rmtree *.rm8 *.rmgc)");
  const QString chosen = app.dialogs().openFile(request);
  if (chosen.isEmpty()) return false;
  if (!QFileInfo::exists(chosen)) return false;
  return OpenDatabaseFile(app, chosen);
}

bool OpenDatabaseFile(App& app, const QString& path) {
  const QFileInfo file(path);
  app.rsqlDB = std::make_unique<RootsMagicDatabase>();
  RootsMagicDatabase& db = *app.rsqlDB;
  if (!db.connect(file.absoluteFilePath())) {
    // A tree that another program is writing is still a tree: saying it
    // makes no sense as a database would send the user hunting for damage.
    if (db.lockedByAnotherProgram())
      app.dialogs().message(QStringLiteral("Another program is using this file; close it there and open the file "
                                           "again.\nError: ") +
                            db.errorMessage());
    else
      app.dialogs().message(QStringLiteral("Cannot make sense of this file as a database"));
    return false;
  }
  // A module that does not load is not an error here: the tree still opens,
  // and whatever needs RMNOCASE reports the database's message later.
  db.loadModule(modulePathForLoading(effectiveModulePath(app.mUnifuzzPath)));
  db.GetDatabaseVersion(file.suffix());
  app.rmVersion = db.rmVersion;
  app.stVersion = db.stVersion;
  return true;
}
