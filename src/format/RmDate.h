#pragma once
// The genealogy program's date text (the Date columns) and how the program
// shows it. A date text is one of:
//   "" or "."                  no date
//   "T" + words                a text date, shown as typed
//   K M first second           K: D ordinary, Q Quaker, R quarter; M the modifier;
//                              first and second: sign, YYYYMMDD, "/" for a double
//                              year or ".", then the confidence mark
// e.g. "D.+19210113..+00000000.." is 13 January 1921 and
//      "DR+19210113..+19220125.." between 13 January 1921 and 25 January 1922.
// Zero in a year, month or day means the part is missing; a quarter date keeps
// its quarter (1 to 4) in the month digits.
//
//   const RmDate date = parseDateText(u"D.+19210113.A+00000000..");
//   displayDate(date, dateFormatFromSetting(0));   // "about 13 January 1921"
//   sortDateOf(date);                              // SortDate.h

#include <QString>
#include <QStringView>

enum class DateKind { Empty, Text, Ordinary, Quaker, Quarter, Unreadable };

// The letter after the kind. The first seven stand before one date, the last
// four join two.
enum class DateModifier { None, Before, By, To, Until, From, Since, After, Between, FromTo, Range, Or };

enum class Confidence {
  None,
  About,
  Estimated,
  Calculated,
  Circa,
  Say,
  Maybe,
  Perhaps,
  Apparently,
  Likely,
  Possibly,
  Probably,
  Certainly
};

struct DatePart {
  int year = 0;             // 0 missing, negative BC
  int month = 0;            // 0 missing; the quarter in a quarter date; the Quaker month number in a Quaker date
  int day = 0;              // 0 missing
  bool doubleYear = false;  // 1588/9: the year as written is the first of the two
  Confidence confidence = Confidence::None;
};

struct RmDate {
  DateKind kind = DateKind::Empty;
  DateModifier modifier = DateModifier::None;
  DatePart first;
  DatePart second;  // only for the modifiers that join two dates
  QString text;     // a text date's words; an unreadable date's whole stored text
};

// True for Between, FromTo, Range and Or.
bool joinsTwoDates(DateModifier modifier);

// Never fails: text the program would not have written gives DateKind::Unreadable.
RmDate parseDateText(QStringView stored);

// How dates show: the order and month names come from ConfigTable's
// DateFormat setting (in the version record) unless the user chose otherwise
// (format/DateStyle.h); quarters read "Q1 1920" or, as some copies of the
// program show them, "March Quarter 1920".
struct DateFormat {
  enum class Order { DayMonthYear, MonthDayYear };
  enum class MonthName { Full, Abbreviated, UpperCase };
  enum class Quarter { Numbered, Named };
  Order order = Order::DayMonthYear;
  MonthName month = MonthName::Full;
  Quarter quarter = Quarter::Numbered;
};

// 0 to 5: day-month-year with full, abbreviated, upper-case month names, then
// month-day-year likewise. Other values show as 0 does.
DateFormat dateFormatFromSetting(int setting);

// The date as the program shows it ("before 13 January 1921", "Q1 1922",
// "12th da 11th mo 1588", "1 January 1583/4", "1000 BC", "13 ??? 1921");
// empty for no date, the words for a text date, the stored text when unreadable.
QString displayDate(const RmDate& date, DateFormat format = {});
QString displayDateText(QStringView stored, DateFormat format = {});

// One calendar date (no modifier), e.g. a part decoded from a sort date.
QString displayDatePart(const DatePart& part, DateFormat format = {});
