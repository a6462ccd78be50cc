#pragma once
// Escaping UTF-8 text for an XML document, byte by byte, without decoding it
// into UTF-16 first. The bytes are those a QXmlStreamWriter writes for
// XmlText::characters of the decoded text:
//   - < > & " become &lt; &gt; &amp; &quot;;
//   - a carriage return becomes &#13; (a reader turns a bare one into a line
//     feed), and in an attribute value a tab and a line feed become &#9; and
//     &#10; (a reader turns them into spaces there);
//   - characters XML 1.0 cannot carry (control characters other than tab,
//     line feed and carriage return, U+FFFE, U+FFFF) become U+FFFD;
//   - malformed UTF-8 is read as QString::fromUtf8 reads it, and like it
//     drops a byte order mark at the start of the text.
//
//   char* end = XmlEscape::escapeWellFormed(value, size, room, XmlEscape::Place::Text);
//   if (!end) bytes = XmlEscape::escaped(QByteArrayView(value, size), XmlEscape::Place::Text);

#include <QByteArray>
#include <QByteArrayView>

namespace XmlEscape {
enum class Place { Text, Attribute };

// The most bytes one input byte becomes (" as &quot;).
inline constexpr qsizetype kMostBytesPerByte = 6;

// Writes the escaped bytes to out, which has room for kMostBytesPerByte *
// size bytes, and returns the end of what it wrote; returns nullptr, having
// written an unfinished text, when the bytes are not well-formed UTF-8 or
// begin with a byte order mark: escaped() then decodes them.
char* escapeWellFormed(const char* utf8, qsizetype size, char* out, Place place);

// The escaped text of any bytes.
QByteArray escaped(QByteArrayView utf8, Place place);
}  // namespace XmlEscape
