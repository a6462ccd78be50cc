#pragma once
// The preferences file: "Tarnwick.json" in the folder "Tarnwick" of the
// per-user data folder, one JSON object with UnifuzzPath and ShowSplash,
// LastFolders (the folder each kind of file dialog used last) once there are any,
// ReadableValues when the grid shows readable values, DeepVerify once the
// Verify window's deep checks are switched on, DateStyle once a date style is
// chosen in View > Date Style (its words, format/DateStyle.h), HistoryEntries
// and HistoryMegabytes (how much history each tree keeps) once they differ from
// their defaults, and ReadableImport when imports read their files as readable
// values.
// Reading never fails: whatever is missing, unreadable or of the wrong type
// takes its default. Writing replaces the file atomically, so a crash or a
// full disk leaves the previous file whole.

#include "format/DateStyle.h"

#include <QByteArray>
#include <QMap>
#include <QString>

struct StoredPreferences {
  QString unifuzzPath;
  bool showSplash = true;
  QMap<QString, QString> lastFolders;  // dialog kind -> folder
  bool readableValues = false;         // View > Readable Values
  bool deepVerify = false;             // the Verify window also runs the deep checks
  DateStyle dateStyle;                 // View > Date Style
  int historyEntries = 1000;           // the newest entries of each tree's history kept...
  int historyMegabytes = 500;          // ...within this many megabytes of changes
  bool readableImport = false;         // "Readable values" of the Import tab and the batch import
};

// The folder "Tarnwick" in the per-user data folder; empty when the platform has none.
QString preferencesFolder();
QString preferencesFileName();  // "Tarnwick.json"

// The values in a preferences text; defaults for text that is not a JSON
// object, and for each key that is absent or of another type.
StoredPreferences parsePreferences(const QByteArray& json);

// The values in a file; defaults for a missing or unreadable file, for
// anything but a regular file (a folder, a device), for a file far larger
// than preferences can be, and for what parsePreferences cannot use.
StoredPreferences readPreferencesFile(const QString& filePath);

// The JSON text written: UnifuzzPath first, then ShowSplash, then LastFolders
// when it holds any, then ReadableValues when it is on, then DeepVerify when it is on,
// then DateStyle when one is chosen, then HistoryEntries and HistoryMegabytes
// when they are not the defaults, then ReadableImport when it is on.
QByteArray preferencesJson(const StoredPreferences& preferences);

// Creates the folder when needed and replaces the file in it. On failure
// returns false with a reason in `error`; an earlier file stays as it was.
bool writePreferencesFile(const QString& folder, const StoredPreferences& preferences, QString* error);
