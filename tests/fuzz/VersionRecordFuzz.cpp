// Fuzzes the version record parser. Any bytes must parse without a crash or a
// hang. The input also makes a well-formed record: its first eight bytes a
// version number, the rest (as text XML can carry) the ST version. Written by
// an XML writer, that record must read back as exactly those two values.

#include "db/VersionRecord.h"
#include "textfiles/XmlText.h"

#include <QXmlStreamWriter>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

QByteArray writtenRecord(qint64 version, const QString& stVersion) {
  QByteArray xml;
  QXmlStreamWriter writer(&xml);
  writer.writeStartDocument();
  writer.writeStartElement(QStringLiteral("Root"));
  writer.writeTextElement(QStringLiteral("Version"), QString::number(version));
  writer.writeTextElement(QStringLiteral("STVersion"), stVersion);
  writer.writeEndDocument();
  return QByteArray("\xEF\xBB\xBF") + xml;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const VersionRecord any = parseVersionRecord(input);
  if (any.version) (void)correctedVersion(*any.version, QStringLiteral("rmtree"));

  if (size < sizeof(qint64)) return 0;
  qint64 version = 0;
  std::memcpy(&version, data, sizeof version);
  // A reader turns every carriage return into a line feed, as XML demands.
  QString stVersion = XmlText::characters(QString::fromUtf8(input.mid(sizeof version)));
  stVersion.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const VersionRecord record = parseVersionRecord(writtenRecord(version, stVersion));
  check(record.version && *record.version == version, "version read back");
  check(record.stVersion && *record.stVersion == stVersion, "ST version read back");
  return 0;
}
