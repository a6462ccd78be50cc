#include "format/ModDate.h"

namespace ModDate {
namespace {
constexpr double kMsPerDay = 86'400'000.0;
constexpr double kDaysFrom1899To1970 = 25'569.0;
}  // namespace

double of(const QDateTime& moment) { return double(moment.toMSecsSinceEpoch()) / kMsPerDay + kDaysFrom1899To1970; }

double localOf(const QDateTime& moment) {
  const QDateTime local = moment.toLocalTime();
  return of(local) + double(local.offsetFromUtc()) / 86'400.0;
}
}  // namespace ModDate
