#pragma once
// Counts as the user reads them: digit groups of three with the locale's
// separator ("###,###,##0"), in every locale. Qt's C locale (LANG=C) leaves
// the groups out unless asked.

#include <QLocale>
#include <QString>

QString groupedNumber(qint64 number, const QLocale& locale = QLocale());
