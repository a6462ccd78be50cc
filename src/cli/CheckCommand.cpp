// `tarnwick check TREE`: SQLite's own integrity check, with the RMNOCASE
// module loaded so that the name indexes are checked in their order.

#include "cli/CommandLine.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "db/RootsMagicDatabase.h"

#include <QFileDevice>

int runCheckCommand(const CommandRequest& request, QFileDevice& output, QFileDevice& errors) {
  RootsMagicDatabase db;
  const QString problem = openTreeForCommand(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  const QueryResult found = db.select(QStringLiteral("PRAGMA integrity_check"));
  if (!found.ok) return refuse(errors, QStringLiteral("The integrity check could not run: ") + found.error);
  for (int row = 0; row < found.rows.rowCount(); ++row) output.write(found.rows.text(row, 0).toUtf8() + '\n');
  const bool clean = found.rows.rowCount() == 1 && found.rows.text(0, 0) == QLatin1String("ok");
  return clean ? kStatusClean : kStatusFound;
}
