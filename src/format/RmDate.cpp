#include "format/RmDate.h"

#include "format/DateWords.h"

#include <QStringList>
#include <cstdlib>

namespace {

// Kind letter, modifier letter, then two parts of 11 characters each.
constexpr int kPartLength = 11;
constexpr int kDateLength = 2 + 2 * kPartLength;

bool modifierOf(QChar letter, DateModifier* modifier) {
  const std::optional<DateModifier> found = DateWords::modifierOfLetter(char(letter.unicode()));
  if (letter.unicode() > 0x7f || !found) return false;
  *modifier = *found;
  return true;
}

bool confidenceOf(QChar letter, Confidence* confidence) {
  const std::optional<Confidence> found = DateWords::confidenceOfLetter(char(letter.unicode()));
  if (letter.unicode() > 0x7f || !found) return false;
  *confidence = *found;
  return true;
}

int digits(QStringView text) {
  int value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

bool parsePart(QStringView text, DateKind kind, DatePart* part) {
  const QChar sign = text[0];
  if (sign != QLatin1Char('+') && sign != QLatin1Char('-')) return false;
  const int year = digits(text.mid(1, 4));
  const int month = digits(text.mid(5, 2));
  const int day = digits(text.mid(7, 2));
  if (year < 0 || month < 0 || day < 0) return false;
  if (month > (kind == DateKind::Quarter ? 4 : 12) || day > 31) return false;
  const QChar doubleMark = text[9];
  if (doubleMark != QLatin1Char('/') && doubleMark != QLatin1Char('.')) return false;
  if (!confidenceOf(text[10], &part->confidence)) return false;
  part->year = sign == QLatin1Char('-') ? -year : year;
  part->month = month;
  part->day = day;
  part->doubleYear = doubleMark == QLatin1Char('/');
  return true;
}

RmDate unreadable(QStringView stored) {
  RmDate date;
  date.kind = DateKind::Unreadable;
  date.text = stored.toString();
  return date;
}

QString monthName(int month, DateFormat::MonthName style) {
  const QString full = QString::fromLatin1(DateWords::monthName(month));
  switch (style) {
    case DateFormat::MonthName::Full:
      return full;
    case DateFormat::MonthName::Abbreviated:
      return full.left(3);
    case DateFormat::MonthName::UpperCase:
      return full.left(3).toUpper();
  }
  return full;
}

QString ordinal(int number) {
  const int lastTwo = number % 100;
  const int last = number % 10;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1)
      suffix = "st";
    else if (last == 2)
      suffix = "nd";
    else if (last == 3)
      suffix = "rd";
  }
  return QString::number(number) + QLatin1String(suffix);
}

// 1583/4, 1599/00: the second year by the digits that change, at least one.
QString yearText(int year, bool doubleYear) {
  const int plain = std::abs(year);
  QString text = QString::number(plain);
  if (doubleYear) {
    const int next = plain + 1;
    if (next / 10 == plain / 10)
      text += QLatin1Char('/') + QString::number(next % 10);
    else
      text += QLatin1Char('/') + QStringLiteral("%1").arg(next % 100, 2, 10, QLatin1Char('0'));
  }
  if (year < 0) text += QLatin1String(" BC");
  return text;
}

QString ordinaryPart(const DatePart& part, DateFormat format) {
  const bool hasYear = part.year != 0;
  // A day without its month keeps the month's place, as the program does.
  const QString month =
      part.month > 0 ? monthName(part.month, format.month) : (part.day > 0 ? QStringLiteral("???") : QString());
  const QString year = hasYear ? yearText(part.year, part.doubleYear) : QString();
  QStringList pieces;
  if (format.order == DateFormat::Order::DayMonthYear) {
    if (part.day > 0) pieces << QString::number(part.day);
    if (!month.isEmpty()) pieces << month;
    if (hasYear) pieces << year;
    return pieces.join(QLatin1Char(' '));
  }
  QString text = month;
  if (part.day > 0) text += QLatin1Char(' ') + QString::number(part.day);
  if (hasYear) {
    if (part.day > 0) text += QLatin1Char(',');
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += year;
  }
  return text;
}

QString quakerPart(const DatePart& part) {
  QStringList pieces;
  if (part.day > 0) pieces << ordinal(part.day) + QLatin1String(" da");
  if (part.month > 0) pieces << ordinal(part.month) + QLatin1String(" mo");
  if (part.year != 0) pieces << yearText(part.year, part.doubleYear);
  return pieces.join(QLatin1Char(' '));
}

// A quarter is named after its last month: Q1 is the March quarter.
QString quarterPart(const DatePart& part, DateFormat format) {
  QStringList pieces;
  if (part.month > 0)
    pieces << (format.quarter == DateFormat::Quarter::Named
                   ? QString::fromLatin1(DateWords::monthName(part.month * 3)) + QLatin1String(" Quarter")
                   : QLatin1Char('Q') + QString::number(part.month));
  if (part.year != 0) pieces << yearText(part.year, part.doubleYear);
  return pieces.join(QLatin1Char(' '));
}

QString partWithConfidence(const DatePart& part, DateKind kind, DateFormat format) {
  QString text = kind == DateKind::Quaker    ? quakerPart(part)
                 : kind == DateKind::Quarter ? quarterPart(part, format)
                                             : ordinaryPart(part, format);
  const QString word = QLatin1String(DateWords::wordOf(part.confidence));
  if (!word.isEmpty()) text = text.isEmpty() ? word : word + QLatin1Char(' ') + text;
  return text;
}

QString prefixed(const char* word, const QString& text) {
  const QString prefix = QLatin1String(word);
  if (prefix.isEmpty()) return text;
  return text.isEmpty() ? prefix : prefix + QLatin1Char(' ') + text;
}

}  // namespace

bool joinsTwoDates(DateModifier modifier) {
  return modifier == DateModifier::Between || modifier == DateModifier::FromTo || modifier == DateModifier::Range ||
         modifier == DateModifier::Or;
}

RmDate parseDateText(QStringView stored) {
  RmDate date;
  if (stored.isEmpty() || stored == QLatin1String(".")) return date;
  const QChar kindLetter = stored[0];
  if (kindLetter == QLatin1Char('T')) {
    date.kind = DateKind::Text;
    date.text = stored.mid(1).toString();
    return date;
  }
  if (kindLetter == QLatin1Char('D'))
    date.kind = DateKind::Ordinary;
  else if (kindLetter == QLatin1Char('Q'))
    date.kind = DateKind::Quaker;
  else if (kindLetter == QLatin1Char('R'))
    date.kind = DateKind::Quarter;
  else
    return unreadable(stored);
  if (stored.size() != kDateLength || !modifierOf(stored[1], &date.modifier)) return unreadable(stored);
  if (!parsePart(stored.mid(2, kPartLength), date.kind, &date.first)) return unreadable(stored);
  if (joinsTwoDates(date.modifier) && !parsePart(stored.mid(2 + kPartLength, kPartLength), date.kind, &date.second))
    return unreadable(stored);
  return date;
}

DateFormat dateFormatFromSetting(int setting) {
  DateFormat format;
  if (setting < 0 || setting > 5) return format;
  format.order = setting < 3 ? DateFormat::Order::DayMonthYear : DateFormat::Order::MonthDayYear;
  const int month = setting % 3;
  format.month = month == 0   ? DateFormat::MonthName::Full
                 : month == 1 ? DateFormat::MonthName::Abbreviated
                              : DateFormat::MonthName::UpperCase;
  return format;
}

QString displayDatePart(const DatePart& part, DateFormat format) {
  return partWithConfidence(part, DateKind::Ordinary, format);
}

QString displayDate(const RmDate& date, DateFormat format) {
  switch (date.kind) {
    case DateKind::Empty:
      return QString();
    case DateKind::Text:
    case DateKind::Unreadable:
      return date.text;
    default:
      break;
  }
  const QString first = partWithConfidence(date.first, date.kind, format);
  if (!joinsTwoDates(date.modifier)) return prefixed(DateWords::wordOf(date.modifier), first);
  const QString second = partWithConfidence(date.second, date.kind, format);
  switch (date.modifier) {
    case DateModifier::Between:
      return QLatin1String("between ") + first + QLatin1String(" and ") + second;
    case DateModifier::FromTo:
      return QLatin1String("from ") + first + QLatin1String(" to ") + second;
    case DateModifier::Or:
      return first + QLatin1String(" or ") + second;
    default:
      return first + QChar(0x2013) + second;  // the program's en dash, no spaces
  }
}

QString displayDateText(QStringView stored, DateFormat format) { return displayDate(parseDateText(stored), format); }
