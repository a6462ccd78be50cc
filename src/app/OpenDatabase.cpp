#include "app/OpenDatabase.h"

#include "app/App.h"
#include "db/TreeOpening.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString moduleNotLoaded(const QString& path, const QString& error) {
  const QString where = QStringLiteral("Choose another module in Edit > Preferences... with \"Unifuzz Path\".");
  if (path.isEmpty())
    return QStringLiteral(
               "No RMNOCASE module is chosen, so names and the tables that sort by them "
               "cannot be read.\n") +
           where;
  return QStringLiteral(
             "The RMNOCASE module %1 could not be loaded, so names and the tables that sort by them cannot "
             "be read.\nError: %2\n")
             .arg(QDir::toNativeSeparators(path), error) +
         where;
}
}  // namespace

QString moduleProblem(const QString& preferencePath) {
  const QFileInfo file(QDir::fromNativeSeparators(preferencePath));
  if (preferencePath.isEmpty()) return QStringLiteral("No file is named.");
  if (!file.exists()) return QStringLiteral("The file does not exist.");
  if (!file.isFile()) return QStringLiteral("It is not a file.");
  RootsMagicDatabase trial;
  if (!trial.connectInMemory()) return trial.errorMessage();
  if (!trial.loadModule(modulePathForLoading(preferencePath))) return trial.errorMessage();
  const QueryResult collation = trial.select(QStringLiteral("SELECT 'a' < 'b' COLLATE RMNOCASE"));
  if (!collation.ok) return collation.error;
  return {};
}

QString applicationFolder() { return QCoreApplication::applicationDirPath(); }

bool OpenDatabase(App& app) {
  FileDialogRequest request;
  request.title = QStringLiteral("Select a RootsMagic file");
  request.prompt = QStringLiteral("Select one or more files");
  request.initialFolder = app.startFolder(FolderKind::Tree);
  request.filter = QStringLiteral("RootsMagic Database File (*.rmtree *.rm8 *.rmgc)");
  const QString chosen = app.dialogs().openFile(request);
  if (chosen.isEmpty()) return false;
  const QFileInfo file(chosen);
  if (!file.exists()) return false;
  app.rememberFolder(FolderKind::Tree, chosen);
  return OpenDatabaseFile(app, chosen);
}

bool OpenDatabaseFile(App& app, const QString& path) {
  const QFileInfo file(path);
  // The open tree stays open until the new one is: a file that is no tree
  // must not close it.
  auto opened = std::make_unique<RootsMagicDatabase>();
  RootsMagicDatabase& db = *opened;
  // A safety copy is looked at, never changed: it would no longer be what
  // the tree was, and Restore would offer the changed file.
  const auto access = app.safetyCopies.holds(file.absoluteFilePath()) ? RootsMagicDatabase::Access::ReadOnly
                                                                      : RootsMagicDatabase::Access::ReadWrite;
  if (!db.connect(file.absoluteFilePath(), access)) {
    app.dialogs().message(treeOpenFailure(db, path));
    return false;
  }
  db.setDateStyle(app.mDateStyle);
  // The copy started for the tree open until now is of no use any more.
  app.safetyCopies.treeClosed();
  app.closeHistory();
  app.rsqlDB = std::move(opened);
  // A module that does not load does not stop the open: the tree is still
  // there to read. But the user learns first that the module is the cause of
  // every "no such collation sequence" that follows, and where to mend it.
  const ModuleInUse module = app.moduleInUse();
  if (!db.loadModule(module.forLoading())) app.dialogs().message(moduleNotLoaded(module.path, db.errorMessage()));
  db.GetDatabaseVersion(file.suffix());
  const QString record = versionRecordProblem(db.versionRecord, file.fileName());
  if (!record.isEmpty())
    app.dialogs().message(record + QStringLiteral(". The tree is open, but Tarnwick cannot tell which RootsMagic "
                                                  "version wrote it, so Verify runs none of its checks on it."));
  app.rmVersion = db.rmVersion;
  app.stVersion = db.stVersion;
  app.safetyCopies.treeOpened(db);
  app.openHistory();
  return true;
}
