#include "windows/common/NumberText.h"

QString groupedNumber(qint64 number, const QLocale& locale) {
  QLocale grouping = locale;
  grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouping.toString(number);
}
