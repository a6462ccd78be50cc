#pragma once
// The command line: `tarnwick verify|export|check|history|undo|diff TREE ...`,
// `--help` and `--version`. It runs on the engine alone (no widget, no display): main()
// asks isCommandLineCall() before any application object exists and then
// either runs the command line under a QCoreApplication or starts the windows.
//
//   QCoreApplication core(argc, argv);
//   return runCommandLine(QCoreApplication::arguments(), standardOutput, standardError);

#include <QStringList>

class QFileDevice;

// Exit statuses of every command.
enum CommandStatus : int {
  kStatusClean = 0,         // done; nothing was found
  kStatusFound = 1,         // done; the report lists problems (undo: a row was changed since, nothing done; diff: the trees differ)
  kStatusRefused = 2,       // the input was bad or the work could not be done; the reason is on standard error
  kStatusUnknownOrder = 3,  // check: an RMNOCASE index is in an order Tarnwick does not write, so its
                            // table is not changed (its line says which); other findings may be listed too
};

// True when the arguments (the program's name first) ask for the command line:
// a command word or one of its options first, or a request for help or the
// version anywhere; and also when they cannot start the window (an unknown
// command or option, or no display), so that the command line says why
// instead of the window's toolkit ending the program. Anything else (nothing,
// a tree's path, the toolkit's own options) starts the windows.
bool isCommandLineCall(const QStringList& arguments);

// Runs the command the arguments name; what it reports goes to output, the
// reasons of a refusal to errors. Returns the exit status.
int runCommandLine(const QStringList& arguments, QFileDevice& output, QFileDevice& errors);
