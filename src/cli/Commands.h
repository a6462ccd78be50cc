#pragma once
// The commands, over what the command line's parser read. Each opens
// the tree itself, writes its report to output and its reasons to errors,
// and returns its exit status (CommandLine.h).

#include <QString>
#include <QStringList>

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
  bool force = false;     // export: --force, an existing --output file may be replaced
  QString other;          // diff: the tree compared with tree
  bool summary = false;   // diff: --summary, one line per table that differs
  bool stored = false;    // diff: --stored, the values as stored rather than readable
};

// Writes one reason, as a line, to standard error and gives kStatusRefused.
int refuse(QFileDevice& errors, const QString& reason);

int runVerifyCommand(const CommandRequest& request, QFileDevice& output, QFileDevice& errors);
int runExportCommand(const CommandRequest& request, QFileDevice& output, QFileDevice& errors);
int runCheckCommand(const CommandRequest& request, QFileDevice& output, QFileDevice& errors);
int runDiffCommand(const CommandRequest& request, QFileDevice& output, QFileDevice& errors);
