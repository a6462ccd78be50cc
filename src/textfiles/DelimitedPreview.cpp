#include "textfiles/DelimitedPreview.h"

#include "textfiles/DelimitedRecordReader.h"
#include "textfiles/FieldSplitter.h"
#include "textfiles/ImportMessages.h"

#include <QFile>
#include <QFileInfo>

namespace {
bool testsCarriedOverBlock(DelimitedVariant variant) { return variant != DelimitedVariant::TabDelimited; }
bool testsFirstRecord(DelimitedVariant variant) { return variant != DelimitedVariant::TabTilde; }

// The record being gathered, at the start of the carried-over text, may not
// have more fields than allowed. Only that record counts: tabs of the later,
// complete records in the same text belong to records of their own.
bool carriedOverRecordFits(QByteArrayView carriedOver, const QByteArray& delimiter) {
  const qsizetype end = carriedOver.indexOf(delimiter);
  const QByteArrayView gathering = end >= 0 ? carriedOver.first(end) : carriedOver;
  return fieldCount(gathering) <= ImportLimits::kMostFields;
}
}  // namespace

DelimitedPreview previewDelimitedFile(const QString& path, DelimitedVariant variant, qsizetype blockSize) {
  DelimitedPreview preview;
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir()) return preview;

  preview.outcome = DelimitedPreview::Outcome::Kept;
  if (!info.isFile()) {  // opening a pipe would wait for a writer
    preview.messages << ImportMessages::notARegularFile();
    return preview;
  }
  if (info.size() > ImportLimits::kLargestFile) {
    preview.messages << ImportMessages::fileTooLarge();
    return preview;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    preview.messages << ImportMessages::cannotOpen(file.errorString());
    return preview;
  }

  preview.outcome = DelimitedPreview::Outcome::Cleared;
  if (file.atEnd()) {
    preview.messages << ImportMessages::emptyFile();
    return preview;
  }

  DelimitedRecordReader reader(file, variant, blockSize);
  if (testsCarriedOverBlock(variant)) {
    const QByteArray delimiter = variantInfo(variant).recordDelimiter;
    reader.setCarryOverCheck(
        [delimiter](QByteArrayView carriedOver) { return carriedOverRecordFits(carriedOver, delimiter); });
  }
  std::vector<QByteArray> records;
  QByteArray record;
  while (int(records.size()) < ImportLimits::kPreviewRecords && reader.next(record)) records.push_back(record);
  preview.bytesRead = reader.bytesRead();
  if (reader.stopped()) {
    preview.messages << ImportMessages::tooManyFields();
    return preview;
  }
  if (reader.failed()) {
    preview.messages << ImportMessages::cannotRead(reader.errorString());
    return preview;
  }
  if (records.empty()) {  // a file that shrank to nothing after the size test
    preview.messages << ImportMessages::emptyFile();
    return preview;
  }

  const int n = int(records.size());
  for (int j = 0; j < n; ++j) {
    if (!QByteArrayView(records[size_t(j)]).isValidUtf8()) {
      preview.messages << ImportMessages::notUtf8(j + 1);
      return preview;
    }
  }

  if (n < ImportLimits::kPreviewRecords)
    preview.messages << ImportMessages::onlyRecords(n);

  const qsizetype count = fieldCount(records.front());
  if (testsFirstRecord(variant) && count > ImportLimits::kMostFields) {
    preview.messages << ImportMessages::tooManyFields();
    return preview;
  }

  preview.fieldCount = count;
  for (int j = 0; j < n; ++j) {
    if (j > 0 && fieldCount(records[size_t(j)]) != count)
      preview.messages << ImportMessages::fieldCountVaries(n);
    preview.records.push_back(fieldTexts(records[size_t(j)], count));
  }
  preview.outcome = DelimitedPreview::Outcome::Shown;
  return preview;
}
