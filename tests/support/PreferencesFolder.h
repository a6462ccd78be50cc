#pragma once
// The preferences folder of the test run (QStandardPaths test mode), emptied
// so that a test starts as on a fresh installation.
//
//   PreferencesFolder prefs;                 // no folder, no file
//   prefs.write(R"({"ShowSplash": false})");

#include <QByteArray>
#include <QString>

class PreferencesFolder {
public:
  PreferencesFolder();   // removes the folder and everything in it
  ~PreferencesFolder();  // and again, so nothing leaks into the next test

  QString folder() const;
  QString file() const;  // Tarnwick.json in the folder
  void write(const QByteArray& bytes) const;
  QByteArray read() const;

  // A preferences file naming `modulePath`, with the splash setting given.
  static QByteArray json(const QString& modulePath, bool showSplash);
};
