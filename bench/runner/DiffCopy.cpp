// diff_copy: `tarnwick diff --summary` between the tree and a copy of it with
// 1,000 rows changed across three tables (500 events, 300 names, 200
// persons), run in this process as the command line runs it; against the
// shell finding the rows that differ with EXCEPT both ways for every table,
// RMNOCASE loaded, the copy attached.

#include "BenchFiles.h"
#include "Measure.h"
#include "Operations.h"
#include "cli/CommandLine.h"
#include "db/RootsMagicDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
const QByteArray kSummary =
    "EventTable: 0 added, 500 changed, 0 removed\n"
    "NameTable: 0 added, 300 changed, 0 removed\n"
    "PersonTable: 0 added, 200 changed, 0 removed\n";

// Made once beside the tree and kept: every 2,000th event gets other
// details, every 600th name its given name in capitals (a change RMNOCASE
// cannot see), every 900th person another sex.
QString changedCopy(const BenchContext& context, QString& error) {
  const QString path = context.tree + QStringLiteral(".diff-copy-v1.rmtree");
  if (QFileInfo::exists(path)) return path;
  const QString making = path + QStringLiteral(".partial");
  if (BenchFiles::freshTreeCopy(context, making, error).isEmpty()) return {};
  {
    RootsMagicDatabase db;
    if (!BenchFiles::openTree(db, making, context, error)) return {};
    TransactionGuard transaction(db);
    for (const char* change :
         {"UPDATE EventTable SET Details = coalesce(Details, '') || ' (checked)' WHERE EventID IN "
          "(SELECT EventID FROM EventTable WHERE EventID % 2000 = 0 ORDER BY EventID LIMIT 500)",
          "UPDATE NameTable SET Given = upper(Given) || 'X' WHERE NameID IN "
          "(SELECT NameID FROM NameTable WHERE NameID % 600 = 0 ORDER BY NameID LIMIT 300)",
          "UPDATE PersonTable SET Sex = 1 - coalesce(Sex, 0) WHERE PersonID IN "
          "(SELECT PersonID FROM PersonTable WHERE PersonID % 900 = 0 ORDER BY PersonID LIMIT 200)"}) {
      if (!db.sqlExecute(QString::fromUtf8(change))) {
        error = db.errorMessage();
        return {};
      }
    }
    if (!transaction.commit()) {
      error = db.errorMessage();
      return {};
    }
  }
  if (!QFile::rename(making, path)) {
    error = QStringLiteral("cannot name the copy ") + path;
    return {};
  }
  return path;
}

// Both files in the page cache, for both sides alike.
void readThrough(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.read(1 << 20).isEmpty()) {
  }
}

QStringList tablesOf(const BenchContext& context, QString& error) {
  RootsMagicDatabase db;
  if (!BenchFiles::openTree(db, context.tree, context, error)) return {};
  const QueryResult tables = db.tableList();
  QStringList names;
  for (int row = 0; row < tables.rows.rowCount(); ++row) names << tables.rows.text(row, 0);
  return names;
}
}  // namespace

TarnwickRun diffCopy(const BenchContext& context) {
  TarnwickRun run;
  const QString copy = changedCopy(context, run.error);
  if (copy.isEmpty()) return run;
  readThrough(context.tree);
  readThrough(copy);
  QTemporaryFile output;
  QFile errors;
  if (!output.open() || !errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    run.error = QStringLiteral("cannot open the output");
    return run;
  }

  const Stopwatch clock;
  const int status = runCommandLine({QStringLiteral("tarnwick"), QStringLiteral("diff"), QStringLiteral("--summary"),
                                     context.tree, copy, QStringLiteral("--module"), context.modulePath},
                                    output, errors);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();

  output.seek(0);
  const QByteArray printed = output.readAll();
  run.ok = status == kStatusFound && printed == kSummary;
  if (!run.ok) run.error = QStringLiteral("status %1, printed:\n%2").arg(status).arg(QString::fromUtf8(printed));
  run.info << QStringLiteral("tables=%1").arg(tablesOf(context, run.error).size())
           << QStringLiteral("rows_changed=1000");
  return run;
}

ShellCommand diffCopyBaseline(const BenchContext& context) {
  ShellCommand command;
  const QString copy = changedCopy(context, command.error);
  if (copy.isEmpty()) return command;
  const QStringList tables = tablesOf(context, command.error);
  if (tables.isEmpty()) return command;
  readThrough(context.tree);
  readThrough(copy);
  command.arguments = {"-readonly", context.tree.toStdString(),
                       ".load \"" + context.modulePath.toStdString() + "\" sqlite3_extension_init",
                       "ATTACH '" + copy.toStdString() + "' AS other"};
  for (const QString& table : tables) {
    const std::string name = "\"" + table.toStdString() + "\"";
    command.arguments.push_back("SELECT * FROM main." + name + " EXCEPT SELECT * FROM other." + name);
    command.arguments.push_back("SELECT * FROM other." + name + " EXCEPT SELECT * FROM main." + name);
  }
  return command;
}
