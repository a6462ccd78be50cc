#pragma once
// The built program run as a script runs it: a separate process with no
// display at all (no DISPLAY, no WAYLAND_DISPLAY, no Qt platform) and a
// home of the test's own, so preferences, safety copies and histories are
// looked for under home/data/Tarnwick.
//
//   const ProgramRun ran = runProgram({"verify", tree}, home, work);
//   EXPECT_EQ(ran.status, 0) << ran.err.toStdString();

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramRun {
  int status = -1;  // -1: it crashed or did not end
  QByteArray out;
  QByteArray err;
};

inline ProgramRun runProgram(const QStringList& arguments, const QString& home, const QString& workFolder,
                             const QString& display = QString()) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workFolder);
  process.start(QStringLiteral(TARNWICK_PROGRAM), arguments);
  ProgramRun ran;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    return ran;
  }
  ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  ran.out = process.readAllStandardOutput();
  ran.err = process.readAllStandardError();
  return ran;
}
