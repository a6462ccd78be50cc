#pragma once
// The three variants of the delimited text format. Fields are separated by a
// tab; each record, the last included, is followed by one record delimiter.
// Files are UTF-8 with no header and no quoting. The export writes no
// byte-order mark; the import skips one at the very start of a file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

enum class DelimitedVariant {
  TabDelimited,  // records end with a carriage return (read back: CR, LF or CR LF)
  TabTilde,      // records end with "~"
  TabAscii172,   // records end with "¬" (U+00AC, bytes C2 AC)
};

struct DelimitedVariantInfo {
  DelimitedVariant variant;
  int asciiDelimiter;        // 13, 126 or 172
  QByteArray recordDelimiter;  // the delimiter's bytes in the file
  QString folderName;        // export folder inside "ExportedData"
};

inline DelimitedVariantInfo variantInfo(DelimitedVariant variant) {
  switch (variant) {
  case DelimitedVariant::TabDelimited:
    return {variant, 13, QByteArray("\r"), QStringLiteral("TabDelimited")};
  case DelimitedVariant::TabTilde:
    return {variant, 126, QByteArray("~"), QStringLiteral("FieldTab_RecordTilde")};
  case DelimitedVariant::TabAscii172:
  default:
    return {DelimitedVariant::TabAscii172, 172, QByteArray("\xC2\xAC"), QStringLiteral("FieldTab_RecordASCII172")};
  }
}

inline std::optional<DelimitedVariant> variantForAsciiDelimiter(int code) {
  switch (code) {
  case 13: return DelimitedVariant::TabDelimited;
  case 126: return DelimitedVariant::TabTilde;
  case 172: return DelimitedVariant::TabAscii172;
  default: return std::nullopt;
  }
}

inline constexpr char kFieldDelimiter = '\t';
inline constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF", 3);
