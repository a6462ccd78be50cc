#pragma once
// The open sequence: ask for a RootsMagic file, connect to it in a fresh
// connection that replaces App::rsqlDB, load the RMNOCASE module from the
// preferences (or Tarnwick's own module when none is chosen), read the version. True when a database is now open.

#include "app/ModulePath.h"

#include <QString>

class App;

bool OpenDatabase(App& app);
// The same from the connection on, for a file already chosen (a tree named
// on the command line); a file that is no database is reported as by Open.
bool OpenDatabaseFile(App& app, const QString& path);
// The folder that contains the application, where dialogs start and exports go.
QString applicationFolder();
