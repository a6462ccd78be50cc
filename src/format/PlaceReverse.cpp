#include "format/PlaceReverse.h"

#include <QStringList>
#include <algorithm>

namespace PlaceReverse {
QString of(const QString& placeName) {
  if (!placeName.contains(QLatin1Char(','))) return placeName;
  QStringList parts = placeName.split(QLatin1Char(','));
  for (QString& part : parts) part = part.trimmed();
  // The program drops an empty first part (", Kilkenny, Ireland" reverses
  // to "Ireland, Kilkenny"), not an empty part further on.
  if (parts.first().isEmpty()) parts.removeFirst();
  std::reverse(parts.begin(), parts.end());
  return parts.join(QStringLiteral(", "));
}
}  // namespace PlaceReverse
