#pragma once
// Text helpers for the delimited formats: counting separators and dropping a
// trailing one. Lengths count characters (UTF-16 code units of QString).

#include <QString>

namespace StringUtils {
// Non-overlapping occurrences of find in text; an empty find gives length + 1.
qint64 Count(const QString& text, const QString& find);
// text without its last n characters; empty when n exceeds the length.
QString Chop(const QString& text, qint64 n);
}  // namespace StringUtils
