// parse_dates: a million dates typed in every form people write (as shown in
// each of the six date formats, abbreviated, in capitals, as numbers, as
// quarters by their month, and some text dates) read into the date texts the
// program stores, against showing the same million stored dates in the same
// formats. No tree is read: both sides are the rules over text alone. The
// dates are made before the clock starts; after it stops, every reading is
// checked against the date it was made from.

#include "Measure.h"
#include "Operations.h"
#include "format/DateReading.h"
#include "format/RmDate.h"

#include <vector>

namespace {
constexpr int kDates = 1000000;

struct Sample {
  QString stored;
  QString typed;
  DateFormat format;
};

DatePart partFor(int i, DateKind kind) {
  DatePart part;
  switch (kind) {
    case DateKind::Quaker:
      part.year = 1590 + i % 160;
      part.month = 1 + i % 12;
      part.day = i % 3 == 0 ? 0 : 1 + i % 28;
      break;
    case DateKind::Quarter:
      part.year = 1837 + i % 180;
      part.month = 1 + i % 4;
      break;
    default:
      // From the year 100: a month and a year below 32 read as a day of the month.
      part.year = (i % 97 == 0 ? -1 : 1) * (100 + (i * 7) % 2000);
      part.month = i % 5 == 0 ? 0 : 1 + i % 12;
      part.day = part.month == 0 || i % 4 == 0 ? 0 : 1 + i % 28;
      part.doubleYear = i % 41 == 0 && part.year > 0;
      break;
  }
  part.confidence = i % 3 == 0 ? Confidence(i % 13) : Confidence::None;
  return part;
}

RmDate dateFor(int i) {
  RmDate date;
  if (i % 50 == 0) {
    date.kind = DateKind::Text;
    date.text = QStringLiteral("Christmas in the year %1").arg(1800 + i % 200);
    return date;
  }
  date.kind = i % 23 == 0 ? DateKind::Quaker : i % 29 == 0 ? DateKind::Quarter : DateKind::Ordinary;
  date.modifier = i % 2 == 0 ? DateModifier::None : DateModifier(i / 2 % 12);
  date.first = partFor(i / 3, date.kind);
  if (joinsTwoDates(date.modifier)) {
    date.second = partFor(i / 3 + 11, date.kind);
    date.second.confidence = Confidence::None;
  }
  return date;
}

QString abbreviated(QString text) {
  const char* const words[][2] = {{"about", "abt"},   {"before", "bef."},    {"after", "aft"},
                                  {"between", "bet"}, {"estimated", "est."}, {"calculated", "cal"},
                                  {"circa", "c."},    {"January", "Jan."},   {"September", "Sept"}};
  for (const auto& word : words) text.replace(QLatin1String(word[0]), QLatin1String(word[1]));
  return text;
}

// The date as someone might type it: its shown form, or another form of it.
QString typedFor(int i, const RmDate& date, DateFormat format) {
  const QString shown = displayDate(date, format);
  if (date.kind == DateKind::Text) return shown;
  const DatePart& part = date.first;
  const bool whole = date.kind == DateKind::Ordinary && date.modifier == DateModifier::None &&
                     part.confidence == Confidence::None && part.year > 0 && part.month > 0 && part.day > 0 &&
                     !part.doubleYear;
  switch (i % 6) {
    case 1:
      return abbreviated(shown);
    case 2:
      return shown.toUpper();
    case 3:
      if (whole)
        return format.order == DateFormat::Order::DayMonthYear
                   ? QStringLiteral("%1.%2.%3").arg(part.day).arg(part.month).arg(part.year)
                   : QStringLiteral("%1/%2/%3").arg(part.month).arg(part.day).arg(part.year);
      return shown;
    case 4:
      if (whole) return QStringLiteral("%1-%2-%3").arg(part.year).arg(part.month).arg(part.day);
      if (date.kind == DateKind::Quarter && date.modifier == DateModifier::None && part.confidence == Confidence::None)
        return QStringLiteral("%1 Quarter %2")
            .arg(QLatin1String(part.month == 1   ? "March"
                               : part.month == 2 ? "June"
                               : part.month == 3 ? "September"
                                                 : "December"))
            .arg(part.year);
      return shown;
    default:
      return shown;
  }
}

std::vector<Sample> samples() {
  std::vector<Sample> all;
  all.reserve(kDates);
  for (int i = 0; i < kDates; ++i) {
    const RmDate date = dateFor(i);
    const DateFormat format = dateFormatFromSetting(i % 6);
    all.push_back({storedDateText(date), typedFor(i, date, format), format});
  }
  return all;
}

TarnwickRun timed(bool reading) {
  TarnwickRun run;
  const std::vector<Sample> all = samples();
  std::vector<QString> results(all.size());
  const Stopwatch clock;
  for (size_t i = 0; i < all.size(); ++i)
    results[i] = reading ? readDate(all[i].typed, all[i].format).stored : displayDateText(all[i].stored, all[i].format);
  run.seconds = clock.wallSeconds();
  run.cpuSeconds = clock.cpuSeconds();
  // Reading gives back every stored date.
  int wrong = 0;
  for (size_t i = 0; reading && i < all.size(); ++i)
    if (results[i] != all[i].stored && ++wrong <= 3)
      run.error += QStringLiteral("\"%1\" read as %2, not %3; ").arg(all[i].typed, results[i], all[i].stored);
  run.ok = wrong == 0;
  run.info << QStringLiteral("dates=%1").arg(all.size()) << QStringLiteral("wrong=%1").arg(wrong);
  return run;
}
}  // namespace

TarnwickRun parseDates(const BenchContext&) { return timed(true); }

TarnwickRun renderDates(const BenchContext&) { return timed(false); }
