#pragma once
// The genealogy program's modification time (UTCModDate): days since
// 30 December 1899, midnight UTC, as a real number whose fraction is the time
// of day.

#include <QDateTime>

namespace ModDate {
double of(const QDateTime& moment);
// The same count in local time, as version 7 keeps EditDate: the local day
// and time of the moment.
double localOf(const QDateTime& moment);
}  // namespace ModDate
