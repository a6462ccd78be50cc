#pragma once
// The built program's command line run as a script runs it: a separate
// process with no display at all (no DISPLAY, no WAYLAND_DISPLAY, no Qt
// platform) and a fresh home with no preferences, so the module is
// Tarnwick's own found beside the program in the build. The fixture holds a
// copy of the sample tree in its work folder.

#include "RootsMagicFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct Ran {
  int status = -1;
  QByteArray out;
  QByteArray err;
};

[[maybe_unused]] QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct CommandLine : ::testing::Test {
  TempFolder home;
  TempFolder work;
  QString sample;
  QString standardOutputFile;  // where the program's standard output goes instead of to the test

  void SetUp() override {
    sample = work.file(s("Sample.rmtree"));
    ASSERT_TRUE(QFile::copy(s(TARNWICK_SAMPLE_TREE), sample));
    QFile::setPermissions(sample, QFile::ReadOwner | QFile::WriteOwner);
  }

  Ran run(const QStringList& arguments, const QString& display = QString(), const QString& standardOutput = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(s(name));
    if (!display.isEmpty()) environment.insert(s("DISPLAY"), display);
    environment.insert(s("HOME"), home.path());
    environment.insert(s("XDG_DATA_HOME"), home.file(s("data")));
    environment.insert(s("XDG_CONFIG_HOME"), home.file(s("config")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work.path());
    const QString outputFile = standardOutput.isEmpty() ? standardOutputFile : standardOutput;
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    process.start(s(TARNWICK_PROGRAM), arguments);
    Ran ran;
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

  // What the folder of the tree holds, hidden files included, as one text.
  QString filesInWork() const {
    return QDir(work.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(s(", "));
  }
};
}  // namespace
