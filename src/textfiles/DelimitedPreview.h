#pragma once
// The first step of an import: reads at most the first four records of a
// delimited text file and checks them, without any window. The caller shows
// the messages in order and then fills, keeps or empties its preview list as
// the outcome says.
//
//   DelimitedPreview preview = previewDelimitedFile(path, DelimitedVariant::TabTilde);
//   for (const QString& m : preview.messages) dialogs.message(m);
//   if (preview.outcome == DelimitedPreview::Outcome::Shown) fill(preview.records);

#include "textfiles/DelimitedVariant.h"
#include "textfiles/ImportLimits.h"

#include <QString>
#include <QStringList>
#include <vector>

struct DelimitedPreview {
  enum class Outcome {
    FileMissing,  // no such file: nothing changes and nothing is shown
    Kept,         // refused before reading (too large, cannot be opened): the previous preview stays
    Cleared,      // stopped after reading began (empty, too many fields, read error): the preview is emptied
    Shown,        // records to show; the import may follow
  };
  Outcome outcome = Outcome::FileMissing;
  QStringList messages;              // to be shown in this order
  qsizetype fieldCount = 0;          // fields of the first record: the rows of the preview
  std::vector<QStringList> records;  // at most four, each with exactly fieldCount texts
  qint64 bytesRead = 0;              // how much of the file was read
};

DelimitedPreview previewDelimitedFile(const QString& path, DelimitedVariant variant,
                                      qsizetype blockSize = ImportLimits::kBlockSize);
