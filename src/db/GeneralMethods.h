#pragma once
// The date-time stamp of export file names, and the one clock the program
// reads, which tests can set.

#include <QDateTime>
#include <QString>
#include <optional>

namespace GeneralMethods {
QDateTime now();
// Makes now() return this moment until reset (std::nullopt).
void setNowForTesting(std::optional<QDateTime> moment);
// 1 YYMMDD, 2 YYMMDD_hh, 3 YYMMDD_hhmm, 4 (and any other) YYMMDD_hhmmss, 5 YYMMDDhhmm.
QString rsAlphaDateTime(qint64 form);
QString rsAlphaDateTime(qint64 form, const QDateTime& moment);
}  // namespace GeneralMethods
