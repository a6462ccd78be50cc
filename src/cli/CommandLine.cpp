#include "cli/CommandLine.h"

#include "userdata/Version.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "cli/DisplayServer.h"
#include "format/DateStyle.h"

#include <QCommandLineParser>
#include <QFileDevice>
#include <QFileInfo>

namespace {
const QStringList kCommands{QStringLiteral("verify"), QStringLiteral("export"),  QStringLiteral("import"),
                            QStringLiteral("check"),  QStringLiteral("history"), QStringLiteral("undo"),
                            QStringLiteral("diff"),   QStringLiteral("mend")};
const QStringList kHelpOrVersion{QStringLiteral("-h"),         QStringLiteral("--help"), QStringLiteral("-?"),
                                 QStringLiteral("--help-all"), QStringLiteral("-v"),     QStringLiteral("--version")};
const QStringList kOwnOptions{QStringLiteral("--module"),   QStringLiteral("--format"),     QStringLiteral("--fields"),
                              QStringLiteral("--sort"),     QStringLiteral("--output"),     QStringLiteral("--force"),
                              QStringLiteral("--readable"), QStringLiteral("--date-style"), QStringLiteral("--deep"),
                              QStringLiteral("--entry"),    QStringLiteral("--summary"),    QStringLiteral("--stored"),
                              QStringLiteral("--only"),     QStringLiteral("--dry-run"),    QStringLiteral("--list")};
// The options the window's toolkit takes for itself, with one dash or two;
// the first list takes a value as the next argument.
const QStringList kToolkitOptionsWithValue{QStringLiteral("platform"),
                                           QStringLiteral("platformpluginpath"),
                                           QStringLiteral("platformtheme"),
                                           QStringLiteral("plugin"),
                                           QStringLiteral("qwindowgeometry"),
                                           QStringLiteral("qwindowicon"),
                                           QStringLiteral("qwindowtitle"),
                                           QStringLiteral("session"),
                                           QStringLiteral("style"),
                                           QStringLiteral("stylesheet"),
                                           QStringLiteral("display"),
                                           QStringLiteral("geometry"),
                                           QStringLiteral("title"),
                                           QStringLiteral("name"),
                                           QStringLiteral("visual"),
                                           QStringLiteral("ncols"),
                                           QStringLiteral("cmap")};
const QStringList kToolkitFlags{
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),       QStringLiteral("dograb"),
    QStringLiteral("sync"),    QStringLiteral("testability"), QStringLiteral("qmljsdebugger")};

const char* const kHelp =
    "Usage: tarnwick [TREE]\n"
    "       tarnwick verify TREE [--deep] [--module PATH]\n"
    "       tarnwick export TREE TABLE --format tab|tilde|ascii172|xml\n"
    "                       [--fields A,B,...] [--sort C,...] [--output FILE [--force]]\n"
    "                       [--readable [--date-style WORDS]]\n"
    "                       [--module PATH]\n"
    "       tarnwick import TREE TABLE FILE --format tab|tilde|ascii172\n"
    "                       [--fields A,B,...] [--readable] [--module PATH]\n"
    "       tarnwick check TREE [--module PATH]\n"
    "       tarnwick history TREE [--module PATH]\n"
    "       tarnwick undo TREE [--entry N] [--module PATH]\n"
    "       tarnwick diff TREE OTHER [--summary] [--stored] [--module PATH]\n"
    "       tarnwick mend TREE [--only KIND,...] [--dry-run] [--module PATH]\n"
    "       tarnwick mend --list\n"
    "\n"
    "Without a command Tarnwick opens its window, with TREE open when one is named.\n"
    "The commands need no display; only import, undo and mend change the tree.\n"
    "\n"
    "Commands:\n"
    "  verify   Runs the referential-integrity checks at the tree's version and\n"
    "           prints each problem on a line, as the Verify window lists them.\n"
    "           --deep adds the deep checks (every other link and the facts that\n"
    "           must agree) after a heading line, as the window saves them.\n"
    "  export   Writes TABLE as the Export tab does: tab (a carriage return after\n"
    "           each record), tilde (\"~\"), ascii172 (\"\xC2\xAC\") or xml. --fields picks\n"
    "           the columns (PriKey is the row id; they are written in the table's\n"
    "           order, as the Export tab writes them; default: all), --sort the sort\n"
    "           order. To standard output, or into FILE, written whole or not at all;\n"
    "           FILE is a new file, or an existing one replaced only with --force\n"
    "           (never the tree, a folder, a device, a pipe or a link).\n"
    "           --readable writes dates, links, codes and times as people read them\n"
    "           (the Export tab's \"Readable values\"), dates in the tree's own\n"
    "           date format unless --date-style names, separated by commas, any of:\n"
    "           day-month or month-day; full, short or capitals (the month names);\n"
    "           q1 or march-quarter (\"Q1 1920\", the default, or \"March Quarter\n"
    "           1920\"), as View > Date Style in the window.\n"
    "  import   Adds every record of FILE to TABLE with a new key, as the Import tab\n"
    "           does: its fields, in the file's order, go to the columns --fields\n"
    "           names (default: every column after the key, in the table's order),\n"
    "           with the values the genealogy program derives. A safety copy of the\n"
    "           tree is made first, and the file goes in whole or not at all.\n"
    "           --readable reads the fields as readable values (dates as people\n"
    "           write them, links by name or \"Name [12]\", codes by word), as\n"
    "           export --readable writes them. Prints the count of records added.\n"
    "  check    Runs SQLite's integrity check with the RMNOCASE module loaded and\n"
    "           prints its lines (\"ok\" for a sound file), then a line for each\n"
    "           RMNOCASE index sorted in an order Tarnwick does not know (or in\n"
    "           a known order other than the rest of the tree's): the window\n"
    "           does not change the tables of those indexes.\n"
    "  history  Prints the tree's history, the newest change first, one line each:\n"
    "           its number, time, words and the rows it added, changed and\n"
    "           deleted in each table, separated by tabs, and \"undone\" for a\n"
    "           change taken back.\n"
    "  undo     Takes back the newest change still in effect (with --entry N,\n"
    "           that change alone, when the later ones left its rows alone), as\n"
    "           Edit > Undo does, after a safety copy of the tree. A row changed\n"
    "           since by a later change or another program stops it before\n"
    "           anything is written, and the reason names the row.\n"
    "  diff     Compares two trees row by row, each row with the row of the same\n"
    "           key: for each table that differs, a line \"TABLE: A added, C changed,\n"
    "           R removed\", then the rows OTHER added, the rows it changed (each\n"
    "           column that differs, before -> after) and the rows it removed.\n"
    "           Letter case counts; a column a tree lacks counts as NULL there.\n"
    "           --summary prints only the tables' lines (\"No differences.\" when\n"
    "           there are none); --stored shows values as stored instead of\n"
    "           readable (the window's View > Readable Values).\n"
    "  mend     Makes every mend (or the kinds --only names) in one change of\n"
    "           the tree, after a safety copy, as one history entry that Undo\n"
    "           takes back: rows that point at nothing are removed, links to a\n"
    "           family that does not exist become 0, derived values are\n"
    "           recomputed, spaces around names are trimmed. Prints one line per\n"
    "           row changed (table, key, what changed). --dry-run prints the same\n"
    "           lines and changes nothing; --list names the kinds.\n"
    "\n"
    "Options:\n"
    "  --module PATH  the RMNOCASE module to load; default: the one chosen in\n"
    "                 Preferences, else Tarnwick's own beside the program\n"
    "  -h, --help     this text\n"
    "  -v, --version  the version\n"
    "\n"
    "Exit status: 0 done and nothing found; 1 verify or check found problems,\n"
    "or import refused the file (a record it cannot read: nothing was written),\n"
    "or undo met a row changed since (the tree is untouched), or diff found the\n"
    "trees differ; 2 the tree cannot be read, an argument is wrong, the module\n"
    "does not load, standard output cannot be written or undo or mend cannot\n"
    "be done\n"
    "(the reason is on standard error); 3 check found an index in an order\n"
    "Tarnwick does not know (whatever else it found).\n";

QStringList listValue(const QCommandLineParser& parser, const QString& name) {
  QStringList values;
  for (const QString& item : parser.value(name).split(QLatin1Char(','), Qt::SkipEmptyParts)) values << item.trimmed();
  return values;
}

// The positional arguments a command takes after its name.
int expectedArguments(const QString& command) {
  if (command == QLatin1String("import")) return 3;
  return command == QLatin1String("export") || command == QLatin1String("diff") ? 2 : 1;
}

QString argumentsMessage(const QString& command) {
  if (command == QLatin1String("export"))
    return QStringLiteral("export takes a tree and a table: tarnwick export TREE TABLE --format ...");
  if (command == QLatin1String("import"))
    return QStringLiteral("import takes a tree, a table and a file: tarnwick import TREE TABLE FILE --format ...");
  if (command == QLatin1String("diff")) return QStringLiteral("diff takes two trees: tarnwick diff TREE OTHER");
  return QStringLiteral("%1 takes one tree: tarnwick %1 TREE").arg(command);
}

// What a start of the window names besides the toolkit's own options.
struct WindowArguments {
  QStringList positional;
  QStringList unknownOptions;  // options neither the toolkit's nor the commands'
  QString platform;            // the toolkit's -platform, when given
};

WindowArguments windowArguments(const QStringList& arguments) {
  WindowArguments found;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
      found.positional << argument;
      continue;
    }
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
    if (kToolkitFlags.contains(name)) continue;
    if (kToolkitOptionsWithValue.contains(name)) {
      const QString value =
          argument.contains(QLatin1Char('=')) ? argument.section(QLatin1Char('='), 1) : arguments.value(++i);
      if (name == QLatin1String("platform")) found.platform = value;
      continue;
    }
    found.unknownOptions << argument;
  }
  return found;
}

// A lone word that names no file is a mistyped command rather than a tree.
bool looksLikeCommandWord(const QString& argument) {
  return !argument.contains(QLatin1Char('/')) && !argument.contains(QLatin1Char('\\')) &&
         !argument.contains(QLatin1Char('.')) && !QFileInfo::exists(argument);
}

QString unknownCommandMessage(const QString& word) {
  return QStringLiteral("Unknown command %1. Commands: verify, export, import, check, history, undo, diff, mend.")
      .arg(word);
}

// Why the arguments cannot start the window; empty when they can.
QString windowStartProblem(const QStringList& arguments) {
  const WindowArguments found = windowArguments(arguments);
  if (found.positional.size() > 1 || (found.positional.size() == 1 && looksLikeCommandWord(found.positional.first())))
    return unknownCommandMessage(found.positional.first());
  if (!found.unknownOptions.isEmpty())
    return QStringLiteral("Unknown option %1 (see tarnwick --help).").arg(found.unknownOptions.first());
  if (!displayAvailable(found.platform))
    return QStringLiteral(
        "The window needs a display, and there is none here. Without one, use a command: "
        "verify, export, import, check, history, undo, diff or mend (see tarnwick --help).");
  return {};
}

// A command word or one of the commands' options comes first.
bool namesACommandFirst(const QStringList& arguments) {
  if (arguments.size() < 2) return false;
  const QString first = arguments.at(1);
  if (kCommands.contains(first)) return true;
  for (const QString& option : kOwnOptions)
    if (first == option || first.startsWith(option + QLatin1Char('='))) return true;
  return false;
}

bool asksForHelpOrVersion(const QStringList& arguments) {
  for (const QString& argument : arguments.mid(1))
    if (kHelpOrVersion.contains(argument)) return true;
  return false;
}
}  // namespace

int refuse(QFileDevice& errors, const QString& reason) {
  errors.write(QByteArray("tarnwick: ") + reason.toUtf8() + '\n');
  return kStatusRefused;
}

void warn(QFileDevice& errors, const QString& note) { errors.write(QByteArray("tarnwick: ") + note.toUtf8() + '\n'); }

bool isCommandLineCall(const QStringList& arguments) {
  return asksForHelpOrVersion(arguments) || namesACommandFirst(arguments) || !windowStartProblem(arguments).isEmpty();
}

namespace {
int runCommand(const QStringList& arguments, CommandOutput& output, QFileDevice& errors) {
  // Arguments meant for the window that cannot start it: the reason, before
  // the commands' parser would misread the toolkit's options.
  if (!namesACommandFirst(arguments) && !asksForHelpOrVersion(arguments)) {
    const QString problem = windowStartProblem(arguments);
    if (!problem.isEmpty()) return refuse(errors, problem);
  }
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOptions({
      {{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?"), QStringLiteral("help-all")},
       QStringLiteral("help")},
      {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("version")},
      {QStringLiteral("module"), QStringLiteral("module"), QStringLiteral("PATH")},
      {QStringLiteral("format"), QStringLiteral("format"), QStringLiteral("FORMAT")},
      {QStringLiteral("fields"), QStringLiteral("fields"), QStringLiteral("A,B")},
      {QStringLiteral("sort"), QStringLiteral("sort"), QStringLiteral("C")},
      {QStringLiteral("output"), QStringLiteral("output"), QStringLiteral("FILE")},
      {QStringLiteral("readable"), QStringLiteral("readable")},
      {QStringLiteral("date-style"), QStringLiteral("date-style"), QStringLiteral("WORDS")},
      {QStringLiteral("deep"), QStringLiteral("deep")},
      {QStringLiteral("force"), QStringLiteral("force")},
      {QStringLiteral("entry"), QStringLiteral("entry"), QStringLiteral("N")},
      {QStringLiteral("summary"), QStringLiteral("summary")},
      {QStringLiteral("stored"), QStringLiteral("stored")},
      {QStringLiteral("only"), QStringLiteral("only"), QStringLiteral("KIND,...")},
      {QStringLiteral("dry-run"), QStringLiteral("dry-run")},
      {QStringLiteral("list"), QStringLiteral("list")},
  });
  if (!parser.parse(arguments)) return refuse(errors, parser.errorText() + QStringLiteral(" (see tarnwick --help)"));
  if (parser.isSet(QStringLiteral("help"))) {
    output.write(QByteArray(kHelp));
    return kStatusClean;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    output.line(QStringLiteral("Tarnwick ") + TarnwickVersion::text());
    return kStatusClean;
  }

  const QStringList positional = parser.positionalArguments();
  if (!positional.isEmpty() && !kCommands.contains(positional.first()) &&
      (positional.size() > 1 || looksLikeCommandWord(positional.first())))
    return refuse(errors, unknownCommandMessage(positional.first()));
  if (positional.isEmpty() || !kCommands.contains(positional.first()))
    return refuse(errors, QStringLiteral("Name a command: verify, export, import, check, history, undo, diff or "
                                         "mend (see tarnwick --help)."));
  const QString command = positional.first();
  const bool mendList = command == QLatin1String("mend") && parser.isSet(QStringLiteral("list"));
  if (positional.size() - 1 != (mendList ? 0 : expectedArguments(command)))
    return refuse(errors, mendList ? QStringLiteral("mend --list takes no tree.") : argumentsMessage(command));
  if (command == QLatin1String("import")) {
    for (const QString& option :
         {QStringLiteral("sort"), QStringLiteral("output"), QStringLiteral("force"), QStringLiteral("date-style")})
      if (parser.isSet(option)) return refuse(errors, QStringLiteral("--%1 is only for export.").arg(option));
    if (!parser.isSet(QStringLiteral("format")))
      return refuse(errors, QStringLiteral("import needs --format tab, tilde or ascii172."));
  } else if (command != QLatin1String("export")) {
    for (const QString& option :
         {QStringLiteral("format"), QStringLiteral("fields"), QStringLiteral("sort"), QStringLiteral("output"),
          QStringLiteral("force"), QStringLiteral("readable"), QStringLiteral("date-style")})
      if (parser.isSet(option)) return refuse(errors, QStringLiteral("--%1 is only for export.").arg(option));
  } else if (!parser.isSet(QStringLiteral("format"))) {
    return refuse(errors, QStringLiteral("export needs --format tab, tilde, ascii172 or xml."));
  }

  if (command != QLatin1String("verify") && parser.isSet(QStringLiteral("deep")))
    return refuse(errors, QStringLiteral("--deep is only for verify."));
  if (command != QLatin1String("undo") && parser.isSet(QStringLiteral("entry")))
    return refuse(errors, QStringLiteral("--entry is only for undo."));
  if (command != QLatin1String("diff"))
    for (const QString& option : {QStringLiteral("summary"), QStringLiteral("stored")})
      if (parser.isSet(option)) return refuse(errors, QStringLiteral("--%1 is only for diff.").arg(option));
  if (command != QLatin1String("mend"))
    for (const QString& option : {QStringLiteral("only"), QStringLiteral("dry-run"), QStringLiteral("list")})
      if (parser.isSet(option)) return refuse(errors, QStringLiteral("--%1 is only for mend.").arg(option));
  if (mendList) {
    CommandRequest request;
    request.list = true;
    return runMendCommand(request, output, errors);
  }

  CommandRequest request;
  request.tree = positional.at(1);
  request.deep = parser.isSet(QStringLiteral("deep"));
  request.module = parser.value(QStringLiteral("module"));
  if (parser.isSet(QStringLiteral("module")) && request.module.isEmpty())
    return refuse(errors, QStringLiteral("--module needs the path of a module."));
  if (command == QLatin1String("verify")) return runVerifyCommand(request, output, errors);
  if (command == QLatin1String("check")) return runCheckCommand(request, output, errors);
  if (command == QLatin1String("history")) return runHistoryCommand(request, output, errors);
  if (command == QLatin1String("undo")) {
    if (parser.isSet(QStringLiteral("entry"))) {
      bool number = false;
      request.entry = parser.value(QStringLiteral("entry")).toLongLong(&number);
      if (!number || request.entry < 1)
        return refuse(errors, QStringLiteral("--entry needs the number of an entry (see tarnwick history)."));
    }
    return runUndoCommand(request, output, errors);
  }
  if (command == QLatin1String("mend")) {
    request.only = listValue(parser, QStringLiteral("only"));
    if (parser.isSet(QStringLiteral("only")) && request.only.isEmpty())
      return refuse(errors, QStringLiteral("--only needs the names of mends (see tarnwick mend --list)."));
    request.dryRun = parser.isSet(QStringLiteral("dry-run"));
    return runMendCommand(request, output, errors);
  }
  if (command == QLatin1String("diff")) {
    request.other = positional.at(2);
    request.summary = parser.isSet(QStringLiteral("summary"));
    request.stored = parser.isSet(QStringLiteral("stored"));
    return runDiffCommand(request, output, errors);
  }
  request.table = positional.at(2);
  request.format = parser.value(QStringLiteral("format"));
  if (command == QLatin1String("import")) {
    request.file = positional.at(3);
    request.fieldsGiven = parser.isSet(QStringLiteral("fields"));
    request.fields = listValue(parser, QStringLiteral("fields"));
    request.readable = parser.isSet(QStringLiteral("readable"));
    return runImportCommand(request, output, errors);
  }
  request.fieldsGiven = parser.isSet(QStringLiteral("fields"));
  request.fields = listValue(parser, QStringLiteral("fields"));
  request.sort = listValue(parser, QStringLiteral("sort"));
  request.output = parser.value(QStringLiteral("output"));
  request.readable = parser.isSet(QStringLiteral("readable"));
  if (parser.isSet(QStringLiteral("date-style"))) {
    const QString words = parser.value(QStringLiteral("date-style"));
    const std::optional<DateStyle> style = parseDateStyle(words);
    if (!style)
      return refuse(errors, QStringLiteral("Unknown date style \"%1\": name day-month or month-day, full, short or "
                                           "capitals, q1 or march-quarter, separated by commas.")
                                .arg(words));
    if (!request.readable) return refuse(errors, QStringLiteral("--date-style is only for --readable."));
    request.dateStyle = *style;
  }
  if (parser.isSet(QStringLiteral("output")) && request.output.isEmpty())
    return refuse(errors, QStringLiteral("--output needs the path of a file."));
  request.force = parser.isSet(QStringLiteral("force"));
  if (request.force && request.output.isEmpty())
    return refuse(errors, QStringLiteral("--force is only for replacing the file --output names."));
  return runExportCommand(request, output, errors);
}
}  // namespace

int runCommandLine(const QStringList& arguments, QFileDevice& output, QFileDevice& errors) {
  CommandOutput checked(output);
  const int status = runCommand(arguments, checked, errors);
  // A refusal has said why already, a failed write among its reasons.
  if (status != kStatusRefused && !checked.finish()) return refuse(errors, checked.failure());
  return status;
}
