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
// The folder that contains the application, where dialogs start and exports go.
QString applicationFolder();
