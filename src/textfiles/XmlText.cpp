#include "textfiles/XmlText.h"

namespace XmlText {
namespace {
constexpr char16_t kReplacement = 0xFFFD;

// XML 1.0 (fifth edition) name characters, narrowed to letters, marks and
// digits of the Basic Multilingual Plane: older readers, Qt's among them,
// follow the fourth edition's tables, which allow nothing beyond.
bool isNameStartChar(char32_t c) {
  if (c >= 0x80 && (c > 0xFFFF || !QChar::isLetter(c))) return false;
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c) {
  if (c >= 0x80 && c != 0xB7 && (c > 0xFFFF || !(QChar::isLetterOrNumber(c) || QChar::isMark(c)))) return false;
  return isNameStartChar(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isAllowedUnit(char16_t c) {
  return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n' || c == u'\r';
}

// Length of the valid unit or surrogate pair at i, or 0 when it cannot be carried.
int validLengthAt(const QString& text, qsizetype i) {
  const char16_t c = text.at(i).unicode();
  if (QChar::isHighSurrogate(c))
    return i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()) ? 2 : 0;
  if (QChar::isLowSurrogate(c)) return 0;
  return isAllowedUnit(c) ? 1 : 0;
}
}  // namespace

QString elementName(const QString& columnName) {
  QString name;
  name.reserve(columnName.size() + 1);
  const QList<uint> codePoints = columnName.toUcs4();
  for (uint point : codePoints) {
    const char32_t c = point;
    if (isNameChar(c)) name += QString::fromUcs4(&c, 1);
    else name += u'_';
  }
  if (name.isEmpty() || !isNameStartChar(name.toUcs4().constFirst())) name.prepend(u'_');
  return name;
}

QString characters(const QString& text) {
  qsizetype i = 0;
  while (i < text.size()) {
    const int length = validLengthAt(text, i);
    if (length == 0) break;
    i += length;
  }
  if (i == text.size()) return text;
  QString safe = text.left(i);
  while (i < text.size()) {
    const int length = validLengthAt(text, i);
    if (length == 0) {
      safe += QChar(kReplacement);
      ++i;
    } else {
      safe += text.mid(i, length);
      i += length;
    }
  }
  return safe;
}

QString exportComment(const QDateTime& created, const QString& databaseFileName) {
  QString comment = QStringLiteral("\nSQLiteDatabase\nQuillmoor Database Software - Created: ") +
                    created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("\n\nDatabase: ") +
                    characters(databaseFileName) + QStringLiteral("\n\n");
  while (comment.contains(QStringLiteral("--"))) comment.replace(QStringLiteral("--"), QStringLiteral("- -"));
  return comment;
}
}  // namespace XmlText
