#include "format/SortDate.h"

namespace {

constexpr quint64 kYearBias = 10000;
constexpr quint64 kMissingYear = 16383;  // the 14 bits of the second year, all ones
constexpr int kAllMonths = 15;
constexpr int kAllDays = 63;
// The program shows no second date of this year or later.
constexpr int kHiddenSecondYear = 5000;

// The modifier's rank in the lowest bits: the order of events on one day.
struct Rank {
  DateModifier modifier;
  int rank;
};
constexpr Rank kRanks[] = {{DateModifier::Before, 0},  {DateModifier::By, 3},     {DateModifier::To, 6},
                           {DateModifier::Until, 9},   {DateModifier::None, 12},  {DateModifier::Between, 15},
                           {DateModifier::FromTo, 18}, {DateModifier::Range, 21}, {DateModifier::Or, 24},
                           {DateModifier::From, 27},   {DateModifier::Since, 30}, {DateModifier::After, 31}};

int rankOf(DateModifier modifier) {
  for (const Rank& r : kRanks)
    if (r.modifier == modifier) return r.rank;
  return 12;
}

bool sortsAfter(DateModifier modifier) {
  return modifier == DateModifier::From || modifier == DateModifier::Since || modifier == DateModifier::After;
}

// The written date as the calendar date it sorts by.
DatePart sortingPart(const DatePart& written, DateKind kind) {
  DatePart part = written;
  if (part.year == 0) return part;
  if (part.doubleYear) part.year += 1;
  if (kind == DateKind::Quarter && part.month > 0) part.month = (part.month - 1) * 3 + 1;
  // Before 1752 the Quaker year began in March: the first month is March.
  if (kind == DateKind::Quaker && written.year < 1752 && part.month > 0) {
    part.month += 2;
    if (part.month > 12) {
      part.month -= 12;
      part.year += 1;
    }
  }
  return part;
}

quint64 yearField(const DatePart& part) {
  return part.year == 0 ? kMissingYear : static_cast<quint64>(static_cast<qint64>(kYearBias) + part.year);
}

}  // namespace

qint64 sortDateOf(const RmDate& date) {
  if (date.kind != DateKind::Ordinary && date.kind != DateKind::Quaker && date.kind != DateKind::Quarter)
    return kNoSortDate;
  DatePart first = sortingPart(date.first, date.kind);
  if (sortsAfter(date.modifier)) {
    if (first.month == 0) first.month = kAllMonths;
    if (first.day == 0) first.day = kAllDays;
  }
  quint64 firstYear = yearField(first);
  quint64 second = 0;
  if (joinsTwoDates(date.modifier)) {
    const DatePart part = sortingPart(date.second, date.kind);
    const quint64 year = yearField(part);
    if (year > kMissingYear) firstYear = 2 * kYearBias - firstYear;  // the program's overflow, see the header
    second = ((year & kMissingYear) << 20) | (quint64(part.month) << 16) | (quint64(part.day) << 10);
  } else {
    second = kMissingYear << 20;
    if (sortsAfter(date.modifier)) second |= (quint64(kAllMonths) << 16) | (quint64(kAllDays) << 10);
  }
  const quint64 value = (firstYear << 49) + (quint64(first.month) << 45) + (quint64(first.day) << 39) + second +
                        quint64(rankOf(date.modifier));
  return static_cast<qint64>(value);
}

qint64 sortDateOf(QStringView dateText) { return sortDateOf(parseDateText(dateText)); }

std::optional<SortDateParts> decodeSortDate(qint64 sortDate) {
  SortDateParts parts;
  if (sortDate == kNoSortDate) {
    parts.empty = true;
    return parts;
  }
  // A first year from 6384 on sets the sign bit: the bits are read, not the number.
  const quint64 value = static_cast<quint64>(sortDate);
  const int rank = int(value & 0x3ff);
  bool known = false;
  for (const Rank& r : kRanks)
    if (r.rank == rank) {
      parts.modifier = r.modifier;
      known = true;
    }
  if (!known) return std::nullopt;
  // Version 7 carried a second year after 6383 into the lowest unused bit;
  // the second year is read from its 14 bits, as later versions read it.
  const quint64 unused = (value >> 34) & 0x1f;
  if (unused > 1 || (unused == 1 && !joinsTwoDates(parts.modifier))) return std::nullopt;
  const bool after = sortsAfter(parts.modifier);
  auto part = [after](quint64 year, int month, int day, bool missingYear) -> std::optional<DatePart> {
    DatePart p;
    p.year = missingYear ? 0 : int(qint64(year) - qint64(kYearBias));
    p.month = after && month == kAllMonths ? 0 : month;
    p.day = after && day == kAllDays ? 0 : day;
    if (p.month > 12 || p.day > 31) return std::nullopt;
    return p;
  };
  const quint64 firstYear = value >> 49;
  const auto first = part(firstYear, int((value >> 45) & 0xf), int((value >> 39) & 0x3f), firstYear == kMissingYear);
  const quint64 secondYear = (value >> 20) & kMissingYear;
  const auto second = part(secondYear, int((value >> 16) & 0xf), int((value >> 10) & 0x3f), secondYear == kMissingYear);
  if (!first || !second || (first->year == 0 && first->month == 0 && first->day == 0)) return std::nullopt;
  parts.first = *first;
  if (joinsTwoDates(parts.modifier))
    parts.second = *second;
  else if (secondYear != kMissingYear || second->month != 0 || second->day != 0)
    return std::nullopt;
  return parts;
}

QString displaySortDate(qint64 sortDate, DateFormat format) {
  const auto parts = decodeSortDate(sortDate);
  if (!parts) return QString::number(sortDate);
  if (parts->empty) return QStringLiteral("no date");
  RmDate date;
  date.kind = DateKind::Ordinary;
  date.modifier = parts->modifier;
  date.first = parts->first;
  date.second = parts->second;
  if (joinsTwoDates(date.modifier)) {
    // The program shows no second date of year 5000 or later ("13 January
    // 1921" for 1921-5000), and names BC once, after the second year, when
    // both years are BC ("1921-6385 BC").
    if (date.second.year >= kHiddenSecondYear) {
      date.modifier = DateModifier::None;
      date.second = DatePart();
    } else if (date.first.year < 0 && date.second.year < 0) {
      date.first.year = -date.first.year;
    }
  }
  return displayDate(date, format);
}
