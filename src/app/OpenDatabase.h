#pragma once
// The open sequence: ask for a RootsMagic file, connect to it in a fresh
// connection that replaces App::rsqlDB, load the RMNOCASE module from the
// preferences, read the version. True when a database is now open.

#include <QString>

class App;

bool OpenDatabase(App& app);
// The module path as it is given to SQLite: the preference with its first
// ".dylib" removed (SQLite adds the platform's suffix itself).
QString modulePathForLoading(const QString& preferencePath);
// Why the module at `preferencePath` cannot serve as the RMNOCASE module (it
// must load into a connection as an SQLite extension and provide the
// collation), or an empty text when it can. Tried in a throw-away connection.
QString moduleProblem(const QString& preferencePath);
// The folder that contains the application, where dialogs start and exports go.
QString applicationFolder();
