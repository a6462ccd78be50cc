/*
 * Makes and repairs person identifiers. make turns a random UUID's 16 bytes into 32 upper-case hex
 * digits and appends checkOf's four; withCheck recomputes those four digits for a 36-character
 * text whose first 32 characters are hex.
 */
#include "format/UniqueId.h"

#include <QUuid>
#include <cctype>

namespace UniqueId {
QString checkOf(const QByteArray& bytes) {
  unsigned sum = 0;
  unsigned weighted = 0;
  for (int i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    sum += byte;
    // Byte i weighs 16 - i, so the first of 16 bytes weighs 16 and the last 1.
    weighted += unsigned(16 - i) * byte;
  }
  return QStringLiteral("%1%2")
      .arg(sum % 256, 2, 16, QLatin1Char('0'))
      .arg(weighted % 256, 2, 16, QLatin1Char('0'))
      .toUpper();
}

QString withCheck(const QString& uniqueId) {
  if (uniqueId.size() != 36) return uniqueId;
  const QString digits = uniqueId.left(32);
  for (const QChar c : digits)
    if (c.unicode() > 0x7f || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return uniqueId;
  return digits + checkOf(QByteArray::fromHex(digits.toLatin1()));
}

QString make() {
  const QByteArray bytes = QUuid::createUuid().toRfc4122();
  return QString::fromLatin1(bytes.toHex()).toUpper() + checkOf(bytes);
}
}  // namespace UniqueId
