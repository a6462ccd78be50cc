// `tarnwick import TREE TABLE FILE --format tab|tilde|ascii172`: every record
// of the file added to TABLE with a new key, its fields in the file's order
// going to the columns --fields names (by default every column after the key,
// in the table's order), with the values the genealogy program derives, as
// the Import tab adds them. With --readable the fields are readable values,
// read back into stored ones. The file goes in as one change of the tree
// (history/TreeChange), as the Import tab's: a safety copy of the tree first,
// the file whole or not at all, and an entry in the tree's history that
// `tarnwick undo` takes back.

#include "cli/CommandChange.h"
#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"
#include "textfiles/DelimitedRecordReader.h"
#include "textfiles/FieldSplitter.h"
#include "userdata/SafetyCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace {
std::optional<DelimitedVariant> importVariant(const QString& format) {
  if (format == QLatin1String("tab")) return DelimitedVariant::TabDelimited;
  if (format == QLatin1String("tilde")) return DelimitedVariant::TabTilde;
  if (format == QLatin1String("ascii172")) return DelimitedVariant::TabAscii172;
  return std::nullopt;
}

qsizetype firstRecordFields(const CommandRequest& request) {
  QFile file(request.file);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  DelimitedRecordReader reader(file, *importVariant(request.format));
  QByteArray record;
  return reader.next(record) ? fieldCount(record) : -1;
}

struct ImportTarget {
  QString table;
  QStringList mapping;  // the column of each field of a record, in the file's order
  QString problem;
};

ImportTarget importTarget(RootsMagicDatabase& db, const CommandRequest& request) {
  ImportTarget target;
  const QueryResult tables = db.tableList();
  if (!tables.ok) return {{}, {}, QStringLiteral("The tables of the tree cannot be read: ") + tables.error};
  for (int row = 0; row < tables.rows.rowCount(); ++row)
    if (tables.rows.text(row, 0).compare(request.table, Qt::CaseInsensitive) == 0) target.table = tables.rows.text(row, 0);
  if (target.table.isEmpty()) return {{}, {}, QStringLiteral("The tree has no table %1.").arg(request.table)};
  const QueryResult columns =
      db.select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?1) ORDER BY cid"), {target.table});
  if (!columns.ok) return {{}, {}, QStringLiteral("The columns of %1 cannot be read: %2").arg(target.table, columns.error)};
  QStringList names;
  QStringList afterKey;
  for (const QStringList& row : columns.rows.rows) {
    names << row[0];
    if (row[1].toInt() == 0) afterKey << row[0];
  }
  if (!request.fieldsGiven) {
    // A file the Export tab wrote with every field (PriKey, the key, the
    // rest) or every column (the key first) gives the key no value: each
    // record gets a new one.
    const qsizetype fields = firstRecordFields(request);
    if (fields == names.size() + 1) target.mapping << QString() << QString();
    else if (fields == names.size() && names.size() > afterKey.size()) target.mapping << QString();
    target.mapping << afterKey;
    return target;
  }
  for (const QString& given : request.fields) {
    QString found;
    for (const QString& name : names)
      if (name.compare(given, Qt::CaseInsensitive) == 0) found = name;
    if (found.isEmpty()) return {{}, {}, QStringLiteral("The table %1 has no field %2.").arg(target.table, given)};
    target.mapping << found;
  }
  return target;
}

// The write itself: one change of the tree that inserts the file's records
// and commits with its history entry, or leaves the tree as it was.
ImportOutcome writeImport(TreeChange& change, const ImportTarget& target, const CommandRequest& request,
                          DelimitedVariant variant) {
  return importDelimitedFile(change, target.table, request.file, variant, target.mapping, {},
                             ImportLimits::kBlockSize, request.readable);
}
}  // namespace

int runImportCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  const std::optional<DelimitedVariant> variant = importVariant(request.format);
  if (!variant)
    return refuse(errors, QStringLiteral("Unknown format %1: use tab, tilde or ascii172.").arg(request.format));
  if (!QFileInfo(request.file).isFile())
    return refuse(errors, QStringLiteral("There is no file %1 to import.").arg(QDir::toNativeSeparators(request.file)));
  RootsMagicDatabase db;
  const QString problem = openTreeForChange(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  const ImportTarget target = importTarget(db, request);
  if (!target.problem.isEmpty()) return refuse(errors, target.problem);

  // A copy of the tree as it is, first, as before every import in the window;
  // a safety copy itself keeps no history.
  SafetyCopies copies;
  std::unique_ptr<HistoryStore> history;
  if (!copies.holds(db.databaseFile()))
    history = std::make_unique<HistoryStore>(HistoryStore::defaultFolder(), db, historyLimitsFromPreferences());
  QString copyFailure;
  const WithoutHistoryPolicy withoutHistory = [&](const QString& reason) {
    warn(errors, QStringLiteral("The import is not recorded in the tree's history, so it cannot be undone: ") + reason);
    return true;
  };
  TreeChange change(ChangeTarget(db, history.get(), copyBeforeCommand(copies, db, copyFailure), withoutHistory),
                    QStringLiteral("Import into ") + target.table, TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    if (change.failure() == TreeChange::Failure::Declined)
      return refuse(errors, QStringLiteral("No safety copy could be made, so nothing was imported: ") + copyFailure);
    return refuse(errors, change.error());
  }

  const ImportOutcome done = writeImport(change, target, request, *variant);
  if (done.stop == ImportOutcome::Stop::FileRefused) {
    warn(errors, done.fatalError);
    return kStatusFound;
  }
  if (!done.completed()) return refuse(errors, done.fatalError);
  if (done.recordsRefused > 0)
    warn(errors, QStringLiteral("The database refused %1 record(s); the first: %2")
                     .arg(done.recordsRefused)
                     .arg(done.firstRefusal));
  output.line(QStringLiteral("%1 records imported into %2.").arg(done.recordsInserted).arg(target.table));
  return kStatusClean;
}
