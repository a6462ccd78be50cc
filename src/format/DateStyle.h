#pragma once
// How the readable values show dates, as the user chose in View > Date Style:
// the order of day and month, and the month names, each either chosen or left
// to the tree (its DateFormat setting); and quarters as "Q1 1920" or
// "March Quarter 1920", which the tree does not say. A first start leaves
// everything to the tree, with quarters as "Q1 1920".
//
//   const DateStyle style = parseDateStyle(u"month-day,short").value();
//   style.over(dateFormatFromSetting(0));   // "Jan 13, 1921"
//   dateStyleText(style);                   // "month-day,short"

#include "format/RmDate.h"

#include <QString>
#include <QStringView>
#include <optional>

struct DateStyle {
  std::optional<DateFormat::Order> order;      // none: as the tree says
  std::optional<DateFormat::MonthName> month;  // none: as the tree says
  DateFormat::Quarter quarter = DateFormat::Quarter::Numbered;

  // The tree's format with the choices made here in its place.
  DateFormat over(DateFormat tree) const;
  bool operator==(const DateStyle& other) const {
    return order == other.order && month == other.month && quarter == other.quarter;
  }
  bool operator!=(const DateStyle& other) const { return !(*this == other); }
};

// The choices as words separated by commas, in the preferences and on the
// command line: "day-month" or "month-day"; "full", "short" or "capitals";
// "q1" or "march-quarter". What is left to the tree, and quarters as "Q1",
// are not written; the style of a first start is the empty text.
QString dateStyleText(const DateStyle& style);
// The style such a text names, words in any order and letter case; nothing
// when a word is not one of those, or two words choose the same thing.
std::optional<DateStyle> parseDateStyle(QStringView text);
