#pragma once
// The commands, over what the command line's parser read. Each opens
// the tree itself, writes its report to output and its reasons to errors,
// and returns its exit status (CommandLine.h). The caller finishes the output
// and says when a write to it failed.

#include "format/DateStyle.h"

#include <QString>
#include <QStringList>

class CommandOutput;
class QFileDevice;

struct CommandRequest {
  QString tree;
  QString module;     // --module; empty for the default
  bool deep = false;  // verify: --deep, the deep checks after the integrity checks
  QString table;      // export
  QString format;     // export: tab, tilde, ascii172 or xml
  bool fieldsGiven = false;
  QStringList fields;     // export: --fields
  QStringList sort;       // export: --sort
  QString output;         // export: --output; empty for standard output
  bool readable = false;  // export: --readable, the values as the grid's readable view shows them
  DateStyle dateStyle;    // export: --date-style, how readable dates show; default: the tree's format
  bool force = false;     // export: --force, an existing --output file may be replaced
  QString file;           // import: the file read
  qint64 entry = 0;       // undo: --entry, the entry to take back alone; 0 for the newest in effect
  QString other;          // diff: the tree compared with tree
  bool summary = false;   // diff: --summary, one line per table that differs
  bool stored = false;    // diff: --stored, the values as stored rather than readable
  bool list = false;      // mend: --list, the kinds of mends
  QStringList only;       // mend: --only, the kinds to make; all when empty
  bool dryRun = false;    // mend: --dry-run, the plan's lines without a change
};

// Writes one reason, as a line, to standard error and gives kStatusRefused.
int refuse(QFileDevice& errors, const QString& reason);
// Writes a note, as a line, to standard error; the command goes on.
void warn(QFileDevice& errors, const QString& note);

int runVerifyCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
int runExportCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
// `tarnwick import TREE TABLE FILE --format tab|tilde|ascii172 [--fields ...] [--readable]`.
int runImportCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
int runCheckCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
int runHistoryCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
int runUndoCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
int runDiffCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
int runMendCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors);
