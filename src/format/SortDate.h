#pragma once
// The program's sort dates (SortDate, SortDate1 to SortDate3, BIGINT): one
// 64-bit number that orders events by their dates, written from the date text
// and changed by the user only where the date text cannot say where an event
// belongs. From the high bits down:
//   first year + 10000 (15 bits), month (4), day (6), 5 unused bits,
//   second year + 10000 (14), month (4), day (6), the modifier's rank (10).
// A missing year is 16383 (all ones), a missing month or day 0; "from", "since"
// and "after" fill missing months and days with all ones (15, 63) so they sort
// after the dates they name, and the second date of a single date is a missing
// year (with all-ones month and day for those three). Quaker months before 1752
// count from March; a double year 1588/9 sorts as 1589; a quarter sorts as its
// first month. No date at all, and a text date, are 9223372036854775807. A
// first year from 6384 on sets the highest bit, so the number is negative.
//
//   sortDateOf(u"DB+19210113..+00000000..");   // 6710968743111950336
//   displaySortDate(6710968743111950336);       // "before 13 January 1921"

#include "format/RmDate.h"

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

constexpr qint64 kNoSortDate = std::numeric_limits<qint64>::max();

// What the program writes for the date. A second year after 6383 does not fit
// its 14 bits: the program then keeps the low bits and stores the first year
// negated, and so does this.
qint64 sortDateOf(const RmDate& date);
qint64 sortDateOf(QStringView dateText);

// The date a sort date encodes, as ordinary dates (years, months and days, 0
// where missing). Nothing when the number is not one the program writes. A
// second year after 6383, which version 7 carried into the bit above it, reads
// as its 14 bits, as the program reads it.
struct SortDateParts {
  bool empty = false;  // the program's "no date"
  DateModifier modifier = DateModifier::None;
  DatePart first;
  DatePart second;
};
std::optional<SortDateParts> decodeSortDate(qint64 sortDate);

// "no date", the date or range it encodes as the program shows it, or the
// number itself when it is not a sort date the program writes. The program
// leaves out a second date of year 5000 or later, and names BC once when both
// years of a range are BC.
QString displaySortDate(qint64 sortDate, DateFormat format = {});
