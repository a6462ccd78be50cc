/*
 * Streams the version record's XML for the first <Version> and <STVersion> values. It also turns a
 * record state into the start of a sentence and maps a 6000 version in rmtree or rm8 files to
 * 8000.
 */
#include "db/VersionRecord.h"

#include <QXmlStreamReader>

VersionRecord parseVersionRecord(const QByteArray& dataRec) {
  VersionRecord found;
  std::optional<QString> versionText;
  // Which value the token after a <Version> or <STVersion> start belongs to.
  enum class Awaiting { Nothing, Version, StVersion } awaiting = Awaiting::Nothing;
  QXmlStreamReader xml(dataRec);
  while (!xml.atEnd()) {
    xml.readNext();
    // This runs on the node right after a matched start element, so a nested element or an end tag
    // there gives an empty value.
    if (awaiting != Awaiting::Nothing) {
      // The element's value is its first child node: leading text, or nothing.
      const QString text = xml.isCharacters() ? xml.text().toString() : QString();
      if (awaiting == Awaiting::Version) versionText = text;
      else found.stVersion = text;
      awaiting = Awaiting::Nothing;
    }
    if (!xml.isStartElement()) continue;
    // The optional records that a Version was seen, even an empty one, so a later Version never
    // replaces the first.
    if (!versionText && xml.name() == QLatin1String("Version")) awaiting = Awaiting::Version;
    else if (!found.stVersion && xml.name() == QLatin1String("STVersion")) awaiting = Awaiting::StVersion;
  }
  // Any XML error, even one after both values were found, drops both of them.
  if (xml.hasError()) return {};
  if (versionText) {
    bool isInteger = false;
    const qint64 value = versionText->trimmed().toLongLong(&isInteger);
    if (isInteger) found.version = value;
  }
  return found;
}

QString versionRecordProblem(VersionRecordState state, const QString& treeName) {
  switch (state) {
    case VersionRecordState::Missing:
      return QStringLiteral("The version record of %1 (ConfigTable, RecType 1) is missing").arg(treeName);
    case VersionRecordState::Unreadable:
      return QStringLiteral("The version record of %1 (ConfigTable, RecType 1) is unreadable (it gives no version "
                            "number)")
          .arg(treeName);
    case VersionRecordState::Read:
      break;
  }
  return {};
}

qint64 correctedVersion(qint64 version, const QString& extension) {
  if (version == 6000 && (extension.compare(QLatin1String("rmtree"), Qt::CaseInsensitive) == 0 ||
                          extension.compare(QLatin1String("rm8"), Qt::CaseInsensitive) == 0))
    return 8000;
  return version;
}
