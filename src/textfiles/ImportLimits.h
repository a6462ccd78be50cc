#pragma once
// The fixed sizes of the delimited text import.

#include <QtGlobal>

namespace ImportLimits {
// A longer file is refused by the preview and by the batch import.
inline constexpr qint64 kLargestFile = 10'000'000;
// One read of the record readers. Counted in bytes: the records a reader
// hands back do not depend on the block size at all, so bytes and characters
// give the same records for every file.
inline constexpr qsizetype kBlockSize = 10'000;
// Records read and shown by the preview.
inline constexpr int kPreviewRecords = 4;
// A record (or the record being gathered) with more fields is refused.
inline constexpr int kMostFields = 100;
}  // namespace ImportLimits
