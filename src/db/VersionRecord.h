#pragma once
// Reads the RootsMagic version record: the XML text (UTF-8, usually after a
// byte-order mark) in ConfigTable.DataRec where RecType = 1.

#include <QByteArray>
#include <QString>
#include <optional>

struct VersionRecord {
  std::optional<qint64> version;   // first <Version> anywhere, when it is an integer
  std::optional<QString> stVersion;  // first <STVersion> anywhere
};

// An unreadable document (not XML, cut off) gives neither value.
VersionRecord parseVersionRecord(const QByteArray& dataRec);
// The 6000 -> 8000 rule: files with the extension rmtree or rm8 (any case)
// written as 6000 are version 8 files.
qint64 correctedVersion(qint64 version, const QString& extension);
