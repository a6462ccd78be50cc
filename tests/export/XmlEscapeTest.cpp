// The byte escaper of the XML export against QXmlStreamWriter, the writer the
// export's documents were first written with: for every character, for
// malformed UTF-8 and for every short byte sequence, both give the same bytes.

#include "textfiles/XmlEscape.h"
#include "textfiles/XmlText.h"

#include <QXmlStreamWriter>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
using XmlEscape::Place;

QString s(const char* text) { return QString::fromUtf8(text); }

// A value as the writer wrote it inside an element: made safe, each carriage
// return as a character reference.
QByteArray writerText(QByteArrayView utf8) {
  const QString text = XmlText::characters(QString::fromUtf8(utf8));
  QString document;
  QXmlStreamWriter xml(&document);
  xml.writeStartElement(s("v"));
  qsizetype start = 0;
  for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', start)) {
    xml.writeCharacters(text.mid(start, cr - start));
    xml.writeEntityReference(s("#13"));
    start = cr + 1;
  }
  xml.writeCharacters(text.mid(start));
  xml.writeEndElement();
  return document.mid(3, document.size() - 7).toUtf8();  // without <v> and </v>
}

QByteArray writerAttribute(QByteArrayView utf8) {
  QString document;
  QXmlStreamWriter xml(&document);
  xml.writeEmptyElement(s("v"));
  xml.writeAttribute(s("a"), XmlText::characters(QString::fromUtf8(utf8)));
  xml.writeEndDocument();
  return document.mid(6, document.indexOf(u'"', 6) - 6).toUtf8();  // between a=" and "
}

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray result;
  for (int value : values) result += char(value);
  return result;
}

QByteArray utf8Of(char32_t c) { return QString::fromUcs4(&c, 1).toUtf8(); }

void expectSameAsWriter(const QByteArray& bytes) {
  EXPECT_EQ(XmlEscape::escaped(bytes, Place::Text), writerText(bytes)) << bytes.toHex(' ').toStdString();
  EXPECT_EQ(XmlEscape::escaped(bytes, Place::Attribute), writerAttribute(bytes)) << bytes.toHex(' ').toStdString();
}

TEST(XmlEscape, EveryCharacterIsWrittenAsTheWriterWroteIt) {
  QByteArray chunk;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    chunk += utf8Of(c);
    if (chunk.size() >= 2048 || c == 0x10FFFF) {
      expectSameAsWriter(chunk);
      chunk.clear();
    }
  }
  EXPECT_EQ(XmlEscape::escaped("a<b>&\"'\t\n\r", Place::Text), QByteArray("a&lt;b&gt;&amp;&quot;'\t\n&#13;"));
  EXPECT_EQ(XmlEscape::escaped("\t\n\r", Place::Attribute), QByteArray("&#9;&#10;&#13;"));
}

TEST(XmlEscape, MalformedUtf8AndALeadingByteOrderMarkAreReadAsQtReadsThem) {
  const std::vector<QByteArray> cases = {
      "\x80", "\xBF", "a\x80z", "\xC0\x80", "\xC1\xBF", "\xC2", "\xC2z", "\xE0\x80\x80", "\xE0\x9F\xBF",
      "\xE2\x82", "\xE2\x82z", "\xED\xA0\x80", "\xED\xBF\xBF", "\xEF\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFE", "\xFF", "\xF0\x9F\x98",
      "ok \xF0\x9F\x98\x80 then \xC3 broken <&> \r\n", QByteArray("nul\0inside", 10),
      // Decoding drops a byte order mark at the start only, and only one.
      "\xEF\xBB\xBF" "bom", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF",
      "mid\xEF\xBB\xBF" "dle"};
  for (const QByteArray& bytes : cases) expectSameAsWriter(bytes);
}

// Every sequence the fast path takes as well-formed must read exactly so;
// those it refuses are read as Qt reads them by construction.
TEST(XmlEscape, EveryShortSequenceTakenAsWellFormedIsWrittenAsTheWriterWroteIt) {
  const std::vector<int> tails = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  std::vector<QByteArray> sequences;
  for (int a = 0x80; a <= 0xFF; ++a) {
    for (int b = 0; b <= 0xFF; ++b) {
      sequences.push_back(bytes({a, b}));
      if (a < 0xE0) continue;
      for (int c : tails) {
        sequences.push_back(bytes({a, b, c}));
        if (a < 0xF0) continue;
        for (int d : tails) sequences.push_back(bytes({a, b, c, d}));
      }
    }
  }
  QByteArray chunk;
  int taken = 0;
  std::string room;
  for (const QByteArray& sequence : sequences) {
    room.resize(size_t(sequence.size() * XmlEscape::kMostBytesPerByte));
    if (!XmlEscape::escapeWellFormed(sequence.constData(), sequence.size(), room.data(), Place::Text)) continue;
    ++taken;
    chunk += sequence + '|';
    if (chunk.size() >= 4096) {
      expectSameAsWriter(chunk);
      chunk.clear();
    }
  }
  expectSameAsWriter(chunk);
  EXPECT_GT(taken, 1000);
}
}  // namespace
