/*
 * Opens one tree for a command and checks each step in turn. It checks that the path is a file and
 * connects with the access asked, then picks the module: --module, else the Preferences choice
 * while its file exists, else what moduleInUse gives. It then loads the module into that
 * connection and reads the version by the file's suffix. The first failure returns its sentence;
 * an empty result means the tree is ready.
 */
#include "cli/CommandTree.h"

#include "userdata/ModulePath.h"
#include "userdata/Preferences.h"
#include "db/RootsMagicDatabase.h"
#include "db/TreeOpening.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Empty when there is no preferences folder, no module saved, or the saved file is gone;
// moduleInUse then chooses from an empty choice.
QString chosenInPreferences() {
  const QString folder = preferencesFolder();
  if (folder.isEmpty()) return {};
  const QString path = readPreferencesFile(QDir(folder).filePath(preferencesFileName())).unifuzzPath;
  // As at the window's start: a module that has gone away counts as none.
  return !path.isEmpty() && QFileInfo::exists(QDir::fromNativeSeparators(path)) ? path : QString();
}

// Why the module did not load, naming only the file given. When the file as
// given does not load, SQLite tries again with the platform's ending added and
// reports that last try, a file nobody named.
QString loadFailureReason(const QString& module, const QString& databaseMessage) {
  // Example: "mods/rmnocase" is absent but that name with moduleSuffix() added exists; given is
  // false, so SQLite's message passes through unchanged.
  const QString path = QDir::fromNativeSeparators(module);
  const bool given = QFileInfo(path).isFile();
  if (!given && !QFileInfo(path + moduleSuffix()).isFile()) return QStringLiteral("there is no such file");
  const QString triedName = QFileInfo(modulePathForLoading(path) + moduleSuffix()).fileName();
  // The file named exists but SQLite's message is about the suffixed retry, a file nobody named,
  // so a plain reason takes its place.
  if (given && !path.endsWith(moduleSuffix()) && databaseMessage.contains(triedName))
    return QStringLiteral("it is not a loadable SQLite module");
  return databaseMessage;
}
}  // namespace

QString moduleForCommand(const QString& moduleOption) {
  if (!moduleOption.isEmpty()) return moduleOption;
  return moduleInUse(chosenInPreferences()).path;
}

namespace {
QString openTree(RootsMagicDatabase& db, const QString& treePath, const QString& moduleOption,
                 RootsMagicDatabase::Access access) {
  const QFileInfo tree(treePath);
  // A missing path or a folder is refused before connect is tried; all three cases get
  // treeOpenFailure's reason.
  if (!tree.exists() || tree.isDir() || !db.connect(tree.absoluteFilePath(), access))
    return treeOpenFailure(db, treePath);
  const QString module = moduleForCommand(moduleOption);
  if (module.isEmpty())
    return QStringLiteral(
        "No RMNOCASE module: Tarnwick's own was not found beside the program and none is "
        "chosen in Preferences; name one with --module PATH.");
  // loadModule acts on the open connection, so it must come after connect.
  if (!db.loadModule(modulePathForLoading(module)))
    return QStringLiteral("The module %1 does not load: %2")
        .arg(native(module), loadFailureReason(module, db.errorMessage()));
  db.GetDatabaseVersion(tree.suffix());
  // Checked on what the connection reports after opening, not on the access asked.
  if (access == RootsMagicDatabase::Access::ReadWrite && db.isReadOnly())
    return QStringLiteral("The tree %1 cannot be written.").arg(native(treePath));
  return {};
}
}  // namespace

QString openTreeForCommand(RootsMagicDatabase& db, const QString& treePath, const QString& moduleOption) {
  return openTree(db, treePath, moduleOption, RootsMagicDatabase::Access::ReadOnly);
}

QString openTreeForChange(RootsMagicDatabase& db, const QString& treePath, const QString& moduleOption) {
  return openTree(db, treePath, moduleOption, RootsMagicDatabase::Access::ReadWrite);
}
