#pragma once
// Reads the RootsMagic version record: the XML text (UTF-8, usually after a
// byte-order mark) in ConfigTable.DataRec where RecType = 1.

#include <QByteArray>
#include <QString>
#include <optional>

// Whether a tree's version record gave its version: Missing when there is no
// ConfigTable, no row of RecType 1 or no text in it; Unreadable when the text
// is not XML or holds no whole number in <Version>.
enum class VersionRecordState { Read, Missing, Unreadable };

struct VersionRecord {
  std::optional<qint64> version;   // first <Version> anywhere, when it is an integer
  std::optional<QString> stVersion;  // first <STVersion> anywhere
};

// An unreadable document (not XML, cut off) gives neither value.
VersionRecord parseVersionRecord(const QByteArray& dataRec);
// Why the tree's version cannot be told, as the start of a sentence naming
// the tree ("The version record of Family.rmtree (ConfigTable, RecType 1) is
// missing"), for the caller to finish with what follows from it; empty when
// the record was read.
QString versionRecordProblem(VersionRecordState state, const QString& treeName);
// The 6000 -> 8000 rule: files with the extension rmtree or rm8 (any case)
// written as 6000 are version 8 files.
qint64 correctedVersion(qint64 version, const QString& extension);
