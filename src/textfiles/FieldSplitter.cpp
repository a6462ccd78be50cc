#include "textfiles/FieldSplitter.h"

#include "textfiles/DelimitedVariant.h"

#include <QStringDecoder>
#include <cstring>

qsizetype fieldCount(QByteArrayView record) { return record.count(kFieldDelimiter) + 1; }

void splitFields(QByteArrayView record, qsizetype count, std::vector<QByteArrayView>& fields) {
  fields.clear();
  if (count <= 0) return;
  fields.reserve(size_t(count));
  const char* const begin = record.data();
  const char* const end = begin + record.size();
  const char* start = begin;
  while (qsizetype(fields.size()) < count) {
    if (!start) {
      fields.emplace_back();
      continue;
    }
    const auto* tab = static_cast<const char*>(std::memchr(start, kFieldDelimiter, size_t(end - start)));
    if (tab) {
      fields.emplace_back(start, tab - start);
      start = tab + 1;
    } else {
      fields.emplace_back(start, end - start);
      start = nullptr;  // the record has no more fields
    }
  }
}

QString fieldText(QByteArrayView field) {
  if (!field.startsWith(kUtf8ByteOrderMark)) return QString::fromUtf8(field);
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(field);
}

QStringList fieldTexts(QByteArrayView record, qsizetype count) {
  std::vector<QByteArrayView> pieces;
  splitFields(record, count, pieces);
  QStringList texts;
  texts.reserve(count);
  for (const QByteArrayView& piece : pieces) texts << fieldText(piece);
  return texts;
}
