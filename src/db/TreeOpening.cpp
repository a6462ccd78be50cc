#include "db/TreeOpening.h"

#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <QFileInfo>

QString treeOpenFailure(const RootsMagicDatabase& db, const QString& path) {
  const QString named = QDir::toNativeSeparators(path);
  const QFileInfo tree(path);
  if (!tree.exists()) return QStringLiteral("The tree %1 does not exist.").arg(named);
  if (tree.isDir()) return QStringLiteral("%1 is a folder, not a tree.").arg(named);
  // A tree that another program is writing is still a tree: saying it is
  // none would send the user hunting for damage.
  if (db.lockedByAnotherProgram())
    return QStringLiteral("Another program is using %1; close it there and try again. (%2)")
        .arg(named, db.errorMessage());
  return QStringLiteral("%1 is not a RootsMagic tree: %2").arg(named, db.errorMessage());
}
