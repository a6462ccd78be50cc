#pragma once
// Why a tree could not be opened, in one sentence that names the file as the
// user gave it: it does not exist, it is a folder, another program holds it
// locked, or it is no tree (with the database's own reason, "The file is
// empty.", "file is not a database"). The command line and the window say
// the same.
//
//   if (!db.connect(path)) show(treeOpenFailure(db, path));

#include <QString>

class RootsMagicDatabase;

// db is the connection whose connect(path) just failed.
QString treeOpenFailure(const RootsMagicDatabase& db, const QString& path);
