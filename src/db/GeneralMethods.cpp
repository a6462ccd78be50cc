#include "db/GeneralMethods.h"

namespace GeneralMethods {
namespace {
std::optional<QDateTime>& fixedNow() {
  static std::optional<QDateTime> moment;
  return moment;
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
}  // namespace

QDateTime now() { return fixedNow() ? *fixedNow() : QDateTime::currentDateTime(); }

void setNowForTesting(std::optional<QDateTime> moment) { fixedNow() = std::move(moment); }

QString rsAlphaDateTime(qint64 form) { return rsAlphaDateTime(form, now()); }

QString rsAlphaDateTime(qint64 form, const QDateTime& moment) {
  const QDate date = moment.date();
  const QTime time = moment.time();
  // The year's digits from the third on: the last two of a four-digit year.
  const QString year = QString::number(date.year()).mid(2);
  const QString day = year + twoDigits(date.month()) + twoDigits(date.day());
  const QString hh = twoDigits(time.hour());
  const QString mm = twoDigits(time.minute());
  const QString ss = twoDigits(time.second());
  switch (form) {
  case 1: return day;
  case 2: return day + QLatin1Char('_') + hh;
  case 3: return day + QLatin1Char('_') + hh + mm;
  case 5: return day + hh + mm;
  default: return day + QLatin1Char('_') + hh + mm + ss;
  }
}
}  // namespace GeneralMethods
