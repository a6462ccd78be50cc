#pragma once
// Dates as people type them, read into the date text the genealogy program
// stores: the inverse of displayDate() in every date format, and the forms the
// program's users type besides. Case does not count. It reads
//   13 January 1921, 13 Jan 1921, Jan 13, 1921, 13th January 1921, 1921-01-13,
//   13.1.1921 and 1/13/1921 (day or month first as the tree's date format
//   orders them; a date only one order can read is read that way),
//   January 1921, 1921, 13 January, 13 ??? 1921, 1000 BC, 1588/9, 1599/00,
//   12th da 11th mo 1598, 12da 2mo 1588, 3rd mo 1601, Q1 1920, March Quarter 1920,
//   before/bef, after/aft, by, to, until, from, since; about/abt, circa/ca/c.,
//   estimated/est, calculated/cal, say and the other confidence words;
//   from … to …, between/bet … and …, … or …, …–… and …-…;
// and the stored form itself. A number up to 31 after a month is its day
// ("January 13"), so a year that small with its month is typed with four
// digits ("January 0013"); February has a 29th in every fourth year, as in
// the Julian calendar. Anything else becomes a text date, stored as
// the program stores one ("T" and the words), and the reading says so, so a
// typo can be caught before it is kept.
//
//   readDate(u"abt 13 Jan 1921").stored;             // "D.+19210113.A+00000000.."
//   readDate(u"1.2.1921", dateFormatFromSetting(3));  // 2 January 1921
//   readDate(u"Christmas 1921").textDate;            // true: "TChristmas 1921"

#include "format/RmDate.h"

#include <QString>
#include <QStringView>

struct DateReading {
  QString stored;         // what the program stores for it: "." for nothing typed
  bool textDate = false;  // the words read as no date: stored as a text date
};

DateReading readDate(QStringView typed, DateFormat format = {});

// The stored text of a date: the inverse of parseDateText() for every date it
// reads ("." for no date, "T" and the words for a text date).
QString storedDateText(const RmDate& date);
