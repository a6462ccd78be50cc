/*
 * Counts non-overlapping matches by resuming each search just past the last match, so "aaaa" holds
 * "aa" twice, and chops by keeping the leading characters.
 */
#include "db/StringUtils.h"

namespace StringUtils {
qint64 Count(const QString& text, const QString& find) {
  if (find.isEmpty()) return text.size() + 1;
  qint64 count = 0;
  qsizetype from = 0;
  while ((from = text.indexOf(find, from)) >= 0) {
    ++count;
    from += find.size();
  }
  return count;
}

QString Chop(const QString& text, qint64 n) {
  if (n <= 0) return text;
  if (n >= text.size()) return QString();
  return text.left(text.size() - qsizetype(n));
}
}  // namespace StringUtils
