// `tarnwick export TREE TABLE --format ...`: the same bytes as the Export tab
// for the same choices, into a file (written whole or not at all) or to
// standard output.

#include "cli/CommandLine.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTree.h"
#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedExport.h"
#include "textfiles/XmlExport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <optional>

namespace {
const QString kPriKey = QStringLiteral("PriKey");

std::optional<DelimitedVariant> delimitedVariant(const QString& format) {
  if (format == QLatin1String("tab")) return DelimitedVariant::TabDelimited;
  if (format == QLatin1String("tilde")) return DelimitedVariant::TabTilde;
  if (format == QLatin1String("ascii172")) return DelimitedVariant::TabAscii172;
  return std::nullopt;
}

// The table's own spelling of a name given on the command line, any letter case.
QString listedName(const QStringList& names, const QString& given) {
  for (const QString& name : names)
    if (name.compare(given, Qt::CaseInsensitive) == 0) return name;
  return {};
}

struct ExportChoices {
  QString table;
  QStringList chosen;  // as the Export tab's field list gives them: PriKey first, then the table's order
  QStringList sort;    // in the order given, each name once
  QString problem;
};

ExportChoices exportChoices(RootsMagicDatabase& db, const CommandRequest& request) {
  ExportChoices choices;
  const QueryResult tables = db.tableList();
  if (!tables.ok) {
    choices.problem = QStringLiteral("The tables of the tree cannot be read: ") + tables.error;
    return choices;
  }
  QStringList tableNames;
  for (int row = 0; row < tables.rows.rowCount(); ++row) tableNames << tables.rows.text(row, 0);
  choices.table = listedName(tableNames, request.table);
  if (choices.table.isEmpty()) {
    choices.problem = QStringLiteral("The tree has no table %1.").arg(request.table);
    return choices;
  }
  const QueryResult columns = db.fieldSchema(choices.table);
  if (!columns.ok) {
    choices.problem = QStringLiteral("The columns of %1 cannot be read: %2").arg(choices.table, columns.error);
    return choices;
  }
  QStringList fieldNames{kPriKey};
  for (int row = 0; row < columns.rows.rowCount(); ++row)
    fieldNames << columns.rows.text(row, QStringLiteral("ColumnName"));

  QStringList wanted;
  for (const QString& given : request.fields) {
    const QString name = listedName(fieldNames, given);
    if (name.isEmpty()) {
      choices.problem = QStringLiteral("The table %1 has no field %2.").arg(choices.table, given);
      return choices;
    }
    wanted << name;
  }
  // The Export tab ticks fields in a list of fixed order; the same order
  // gives the same bytes.
  for (const QString& name : fieldNames)
    if (!request.fieldsGiven || wanted.contains(name)) choices.chosen << name;
  for (const QString& given : request.sort) {
    const QString name = listedName(fieldNames, given);
    if (name.isEmpty()) {
      choices.problem = QStringLiteral("The table %1 has no field %2 to sort by.").arg(choices.table, given);
      return choices;
    }
    if (!choices.sort.contains(name)) choices.sort << name;
  }
  return choices;
}

StreamedExport streamExport(RootsMagicDatabase& db, const ExportChoices& choices, const CommandRequest& request,
                            QFileDevice& device) {
  if (const std::optional<DelimitedVariant> variant = delimitedVariant(request.format))
    return streamDelimitedText(db, choices.table, choices.chosen, choices.sort, *variant, device, {}, request.readable);
  return streamXml(db, choices.table, choices.chosen, choices.sort, GeneralMethods::now(), device, {},
                   request.readable);
}

QString streamProblem(const StreamedExport& streamed, const QString& where) {
  switch (streamed.status) {
    case ExportStatus::QueryFailed:
      return QStringLiteral("The database refused the export: ") + streamed.problem;
    case ExportStatus::WriteFailed:
      return QStringLiteral("Cannot write %1: %2").arg(where, streamed.problem);
    case ExportStatus::Complete:
      return {};
    default:
      return QStringLiteral("The export stopped.");
  }
}

int exportToFile(RootsMagicDatabase& db, const ExportChoices& choices, const CommandRequest& request,
                 QFileDevice& errors) {
  // Written beside the target and renamed over it when complete: a failure
  // part-way leaves any earlier file as it was.
  QSaveFile file(request.output);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return refuse(errors, ExportFiles::cannotCreateFileMessage(request.output, file.errorString()));
  const StreamedExport streamed = streamExport(db, choices, request, file);
  QString problem = streamProblem(streamed, QDir::toNativeSeparators(request.output));
  if (!problem.isEmpty()) {
    file.cancelWriting();
    return refuse(errors, problem + QStringLiteral(" Nothing was written."));
  }
  if (!file.commit()) return refuse(errors, ExportFiles::cannotWriteFileMessage(request.output, file.errorString()));
  return kStatusClean;
}
}  // namespace

int runExportCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  if (!delimitedVariant(request.format) && request.format != QLatin1String("xml"))
    return refuse(errors, QStringLiteral("Unknown format %1: use tab, tilde, ascii172 or xml.").arg(request.format));
  RootsMagicDatabase db;
  const QString problem = openTreeForCommand(db, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  const QString record = versionRecordProblem(db.versionRecord, QDir::toNativeSeparators(request.tree));
  if (!record.isEmpty())
    warn(errors, record + (request.readable
                               ? QStringLiteral("; the export does not depend on it (readable dates take the default "
                                                "style).")
                               : QStringLiteral("; the export does not depend on it.")));
  db.setDateStyle(request.dateStyle);
  const ExportChoices choices = exportChoices(db, request);
  if (!choices.problem.isEmpty()) return refuse(errors, choices.problem);
  if (!request.output.isEmpty()) {
    const QString refused = outputFileProblem(request.output, request.tree, request.force);
    if (!refused.isEmpty()) return refuse(errors, refused);
    return exportToFile(db, choices, request, errors);
  }
  const StreamedExport streamed = streamExport(db, choices, request, output.device());
  if (streamed.status == ExportStatus::WriteFailed) output.writeFailed(streamed.problem);
  if (output.failed()) return refuse(errors, output.failure());
  const QString streamFailure = streamProblem(streamed, QStringLiteral("to standard output"));
  return streamFailure.isEmpty() ? kStatusClean : refuse(errors, streamFailure);
}
