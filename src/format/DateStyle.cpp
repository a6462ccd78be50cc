#include "format/DateStyle.h"

#include <QStringList>

namespace {
struct OrderWord {
  const char* word;
  DateFormat::Order order;
};
constexpr OrderWord kOrders[] = {{"day-month", DateFormat::Order::DayMonthYear},
                                 {"month-day", DateFormat::Order::MonthDayYear}};

struct MonthWord {
  const char* word;
  DateFormat::MonthName month;
};
constexpr MonthWord kMonths[] = {{"full", DateFormat::MonthName::Full},
                                 {"short", DateFormat::MonthName::Abbreviated},
                                 {"capitals", DateFormat::MonthName::UpperCase}};

struct QuarterWord {
  const char* word;
  DateFormat::Quarter quarter;
};
constexpr QuarterWord kQuarters[] = {{"q1", DateFormat::Quarter::Numbered},
                                     {"march-quarter", DateFormat::Quarter::Named}};

// Sets `choice` from the word when the table has it; false when the word is
// not in the table. A second choice of the same thing is refused.
template <typename Entry, typename Value, size_t N>
bool take(const Entry (&table)[N], Value Entry::*value, QStringView word, std::optional<Value>& choice, bool* refused) {
  for (const Entry& entry : table) {
    if (word.compare(QLatin1String(entry.word), Qt::CaseInsensitive) != 0) continue;
    if (choice) *refused = true;
    choice = entry.*value;
    return true;
  }
  return false;
}
}  // namespace

DateFormat DateStyle::over(DateFormat tree) const {
  DateFormat format = tree;
  if (order) format.order = *order;
  if (month) format.month = *month;
  format.quarter = quarter;
  return format;
}

QString dateStyleText(const DateStyle& style) {
  QStringList words;
  for (const OrderWord& entry : kOrders)
    if (style.order == entry.order) words << QLatin1String(entry.word);
  for (const MonthWord& entry : kMonths)
    if (style.month == entry.month) words << QLatin1String(entry.word);
  if (style.quarter == DateFormat::Quarter::Named) words << QStringLiteral("march-quarter");
  return words.join(QLatin1Char(','));
}

std::optional<DateStyle> parseDateStyle(QStringView text) {
  DateStyle style;
  std::optional<DateFormat::Quarter> quarter;
  bool refused = false;
  for (QStringView word : text.split(QLatin1Char(','))) {
    word = word.trimmed();
    if (word.isEmpty()) continue;
    if (!take(kOrders, &OrderWord::order, word, style.order, &refused) &&
        !take(kMonths, &MonthWord::month, word, style.month, &refused) &&
        !take(kQuarters, &QuarterWord::quarter, word, quarter, &refused))
      return std::nullopt;
  }
  if (refused) return std::nullopt;
  if (quarter) style.quarter = *quarter;
  return style;
}
