#include "textfiles/XmlEscape.h"

#include "textfiles/XmlText.h"

#include <QString>
#include <array>
#include <cstring>

namespace XmlEscape {
namespace {
using Byte = unsigned char;

// Bytes that are copied as they stand: printable ASCII other than the markup
// characters. Everything else is looked at one by one.
constexpr std::array<bool, 256> plainBytes() {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x80; ++b) plain[size_t(b)] = b != '<' && b != '>' && b != '&' && b != '"';
  return plain;
}
constexpr std::array<bool, 256> kPlain = plainBytes();

template <size_t N>
char* put(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + (N - 1);
}

char* putReplacement(char* out) { return put(out, "\xEF\xBF\xBD"); }

// Length of the well-formed UTF-8 sequence that starts with a byte of 0x80 or
// more, or 0: no overlong forms, no surrogates, nothing beyond U+10FFFF.
int sequenceLength(const Byte* p, const Byte* end) {
  const Byte lead = p[0];
  const auto continuation = [&](int i, Byte low = 0x80, Byte high = 0xBF) {
    return p + i < end && p[i] >= low && p[i] <= high;
  };
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const Byte low = lead == 0xE0 ? 0xA0 : 0x80;
    const Byte high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const Byte low = lead == 0xF0 ? 0x90 : 0x80;
    const Byte high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

char* escapeAscii(Byte c, char* out, Place place) {
  switch (c) {
  case '<':
    return put(out, "&lt;");
  case '>':
    return put(out, "&gt;");
  case '&':
    return put(out, "&amp;");
  case '"':
    return put(out, "&quot;");
  case '\r':
    return put(out, "&#13;");
  case '\t':
    if (place == Place::Attribute) return put(out, "&#9;");
    *out = '\t';
    return out + 1;
  case '\n':
    if (place == Place::Attribute) return put(out, "&#10;");
    *out = '\n';
    return out + 1;
  default:
    return putReplacement(out);  // a control character
  }
}

// The bytes escaped, or nullptr at the first malformed sequence.
char* escapeSequences(const Byte* p, const Byte* const end, char* out, Place place) {
  while (p < end) {
    const Byte c = *p;
    if (kPlain[c]) {
      *out++ = char(c);
      ++p;
    } else if (c < 0x80) {
      out = escapeAscii(c, out, place);
      ++p;
    } else {
      const int length = sequenceLength(p, end);
      if (length == 0) return nullptr;
      // U+FFFE and U+FFFF are no characters at all.
      if (length == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) {
        out = putReplacement(out);
      } else {
        std::memcpy(out, p, size_t(length));
        out += length;
      }
      p += length;
    }
  }
  return out;
}
}  // namespace

char* escapeWellFormed(const char* utf8, qsizetype size, char* out, Place place) {
  const Byte* p = reinterpret_cast<const Byte*>(utf8);
  // Decoding drops a byte order mark at the start; that case goes the slow way.
  if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return nullptr;
  return escapeSequences(p, p + size, out, place);
}

QByteArray escaped(QByteArrayView utf8, Place place) {
  QByteArray result(utf8.size() * kMostBytesPerByte, Qt::Uninitialized);
  if (const char* end = escapeWellFormed(utf8.data(), utf8.size(), result.data(), place)) {
    result.truncate(end - result.constData());
    return result;
  }
  // Decoded and made safe as text, the bytes are well-formed; their escaping
  // then follows the same rules (a byte order mark left at the start stays).
  const QByteArray safe = XmlText::characters(QString::fromUtf8(utf8)).toUtf8();
  result.resize(safe.size() * kMostBytesPerByte);
  const Byte* bytes = reinterpret_cast<const Byte*>(safe.constData());
  const char* end = escapeSequences(bytes, bytes + safe.size(), result.data(), place);
  result.truncate(end ? end - result.constData() : 0);
  return result;
}
}  // namespace XmlEscape
