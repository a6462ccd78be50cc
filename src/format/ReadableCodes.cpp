#include "format/ReadableCodes.h"

#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {
struct Named {
  const char* name;
  CodeKind kind;
};
constexpr Named kKinds[] = {
    {"sex", CodeKind::Sex},           {"yesno", CodeKind::YesNo},         {"proof", CodeKind::Proof},
    {"nametype", CodeKind::NameType}, {"placetype", CodeKind::PlaceType}, {"taskstatus", CodeKind::TaskStatus},
    {"color", CodeKind::Color},       {"ownertype", CodeKind::OwnerType}};

struct FixedWords {
  const char* const* words = nullptr;
  qint64 count = 0;
};

// The words of the codes 0, 1, 2... of a kind with fixed words; none for the others.
FixedWords fixedWords(CodeKind kind) {
  static const char* const sex[] = {"Male", "Female", "Unknown"};
  static const char* const yesNo[] = {"No", "Yes"};
  static const char* const proof[] = {"", "Proven", "Disproven", "Disputed"};
  static const char* const nameType[] = {"",       "AKA",     "Birth",    "Immigrant",
                                         "Maiden", "Married", "Nickname", "Other spelling"};
  static const char* const placeType[] = {"Place", "LDS temple", "Place detail"};
  static const char* const taskStatus[] = {"New", "Open", "Completed", "Pending", "Problem", "Cancelled"};
  switch (kind) {
    case CodeKind::Sex:
      return {sex, qint64(std::size(sex))};
    case CodeKind::YesNo:
      return {yesNo, qint64(std::size(yesNo))};
    case CodeKind::Proof:
      return {proof, qint64(std::size(proof))};
    case CodeKind::NameType:
      return {nameType, qint64(std::size(nameType))};
    case CodeKind::PlaceType:
      return {placeType, qint64(std::size(placeType))};
    case CodeKind::TaskStatus:
      return {taskStatus, qint64(std::size(taskStatus))};
    case CodeKind::Color:
    case CodeKind::OwnerType:
      break;
  }
  return {};
}

// The codes of a kind that have a word of their own, in order.
std::vector<qint64> codesWithWords(CodeKind kind) {
  if (kind == CodeKind::Color) return {0};
  if (kind == CodeKind::OwnerType) return {0, 1, 2, 3, 4, 5, 6, 7, 11, 14, 18};
  std::vector<qint64> codes;
  for (qint64 code = 0; code < fixedWords(kind).count; ++code) codes.push_back(code);
  return codes;
}

const char* const kColorWord = "color ";
}  // namespace

std::optional<CodeKind> codeKindNamed(QStringView name) {
  for (const Named& k : kKinds)
    if (name == QLatin1String(k.name)) return k.kind;
  return std::nullopt;
}

QString codeWord(CodeKind kind, qint64 code) {
  switch (kind) {
    case CodeKind::Color:
      return code == 0 ? QStringLiteral("none") : QLatin1String(kColorWord) + QString::number(code);
    case CodeKind::OwnerType: {
      // A place detail is a record of PlaceTable as a place is, but its own owner type.
      if (code == 14) return QStringLiteral("place detail");
      const QString owner = ownerKind(code);
      return owner.isEmpty() ? QString::number(code) : owner;
    }
    default: {
      const FixedWords fixed = fixedWords(kind);
      if (code < 0 || code >= fixed.count) return QString::number(code);
      return QString::fromUtf8(fixed.words[code]);
    }
  }
}

std::optional<qint64> codeOfWord(CodeKind kind, QStringView word) {
  const QStringView typed = word.trimmed();
  bool number = false;
  const qint64 code = typed.toLongLong(&number);
  if (number) return code;
  for (const qint64 candidate : codesWithWords(kind))
    if (typed.compare(codeWord(kind, candidate), Qt::CaseInsensitive) == 0) return candidate;
  if (kind == CodeKind::Color && typed.startsWith(QLatin1String(kColorWord), Qt::CaseInsensitive)) {
    const qint64 color = typed.mid(qsizetype(std::strlen(kColorWord))).trimmed().toLongLong(&number);
    if (number) return color;
  }
  return std::nullopt;
}

QStringList codeWords(CodeKind kind) {
  QStringList words;
  for (const qint64 code : codesWithWords(kind)) words << codeWord(kind, code);
  return words;
}

QString ownerKind(qint64 ownerType) {
  switch (ownerType) {
    case 0:
      return QStringLiteral("person");
    case 1:
      return QStringLiteral("family");
    case 2:
      return QStringLiteral("event");
    case 3:
      return QStringLiteral("source");
    case 4:
      return QStringLiteral("citation");
    case 5:
      return QStringLiteral("place");
    case 6:
      return QStringLiteral("task");
    case 7:
      return QStringLiteral("name");
    case 11:
      return QStringLiteral("media");
    case 14:
      return QStringLiteral("place");
    case 18:
      return QStringLiteral("tag");
    default:
      return QString();
  }
}

QString blobText(const QByteArray& bytes) {
  QByteArray text = bytes;
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8(text);
  if (utf8.hasError() || text.contains('\0')) return QStringLiteral("(binary, %1 bytes)").arg(bytes.size());
  return decoded;
}

QString dayNumberText(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3e6) return QString::number(days);
  constexpr qint64 kDayMs = 86400000;
  constexpr qint64 kEpochToUnixDays = 25569;  // 30 December 1899 to 1 January 1970
  constexpr qint64 kHourMs = 3600000;
  const qint64 utcMs = qint64(std::llround(days * double(kDayMs))) - kEpochToUnixDays * kDayMs;
  // The local offset, asked of the time zone once per hour of the times
  // shown: a grid of a million events repeats few hours.
  thread_local QHash<qint64, int> offsets;
  const qint64 hour = utcMs >= 0 ? utcMs / kHourMs : -((-utcMs + kHourMs - 1) / kHourMs);
  auto offset = offsets.constFind(hour);
  if (offset == offsets.constEnd()) {
    if (offsets.size() > 100000) offsets.clear();
    offset =
        offsets.insert(hour, QDateTime::fromMSecsSinceEpoch(hour * kHourMs, Qt::UTC).toLocalTime().offsetFromUtc());
  }
  const qint64 localMs = utcMs + qint64(*offset) * 1000;
  const qint64 day = localMs >= 0 ? localMs / kDayMs : -((-localMs + kDayMs - 1) / kDayMs);
  const qint64 inDay = (localMs - day * kDayMs) / 1000;
  const QDate date = QDate(1970, 1, 1).addDays(day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
  return QString::fromLatin1(text);
}

int dateFormatSettingOf(const QByteArray& dataRec) {
  QXmlStreamReader xml(dataRec);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("DateFormat")) {
      bool ok = false;
      const int setting = xml.readElementText().trimmed().toInt(&ok);
      return ok ? setting : 0;
    }
  }
  return 0;
}
