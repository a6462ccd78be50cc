#pragma once
// The records of a delimited text file in any of the three variants: line by
// line for "Tab Delimited", with the block record reader for "Tab Tilde" and
// "Tab Ascii 172". Records are the file's bytes; FieldSplitter cuts them and
// reads the fields as UTF-8. A byte-order mark at the very start of the file
// belongs to the file, not to the first field, and is left out.
//
//   DelimitedRecordReader reader(file, DelimitedVariant::TabTilde);
//   QByteArray record;
//   while (reader.next(record)) use(record);

#include "textfiles/BlockRecordReader.h"
#include "textfiles/DelimitedVariant.h"
#include "textfiles/LineRecordReader.h"

#include <optional>

class DelimitedRecordReader {
public:
  DelimitedRecordReader(QIODevice& device, DelimitedVariant variant, qsizetype blockSize = ImportLimits::kBlockSize);

  // Only the block variants carry text over between passes; for "Tab
  // Delimited" the check is never called.
  void setCarryOverCheck(BlockRecordReader::CarryOverCheck check);

  bool next(QByteArray& record);
  bool failed() const;
  QString errorString() const;
  bool stopped() const;
  qint64 bytesRead() const;
  qint64 bytesConsumed() const;

private:
  std::optional<LineRecordReader> lines;
  std::optional<BlockRecordReader> blocks;
  bool atStart = true;
};
