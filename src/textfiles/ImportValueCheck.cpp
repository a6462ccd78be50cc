#include "textfiles/ImportValueCheck.h"

#include "format/EmptyValues.h"
#include "format/ReadableCodes.h"
#include "format/RmDate.h"
#include "format/SortDate.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <limits>

namespace {
// SQLite's own white space around a number.
bool isSqliteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number within 64 bits, from a sign and digits alone.
bool fitsInteger(QByteArrayView number) {
  bool negative = false;
  qsizetype at = 0;
  if (number.front() == '-' || number.front() == '+') {
    negative = number.front() == '-';
    ++at;
  }
  constexpr quint64 kLargest = 9223372036854775807ULL;
  const quint64 limit = negative ? kLargest + 1 : kLargest;
  quint64 value = 0;
  for (; at < number.size(); ++at) {
    const quint64 digit = quint64(number[at] - '0');
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

// Whether SQLite keeps a number written with a point or an exponent as an
// integer: when it is whole and strictly between the smallest and the
// largest 64-bit integers.
bool isWholeInRange(QByteArrayView number) {
  bool ok = false;
  const double value = number.toByteArray().toDouble(&ok);  // the C locale's point, whatever the user's
  if (!ok || !std::isfinite(value)) return false;
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(value > -kTwoTo63 && value < kTwoTo63)) return false;
  const qint64 whole = qint64(value);
  return double(whole) == value && whole != std::numeric_limits<qint64>::min();
}

// Every word a code column reads as.
const QSet<QString>& codeWords() {
  static const QSet<QString> words = [] {
    QSet<QString> all;
    for (CodeKind kind : {CodeKind::Sex, CodeKind::YesNo, CodeKind::Proof, CodeKind::NameType, CodeKind::PlaceType,
                          CodeKind::TaskStatus, CodeKind::Color, CodeKind::OwnerType})
      for (qint64 code = 0; code <= 20; ++code) {
        const QString word = codeWord(kind, code);
        if (!word.isEmpty() && word != QString::number(code)) all.insert(word);
      }
    return all;
  }();
  return words;
}

bool hasLetterDigitAndSpace(QStringView text) {
  bool letter = false, digit = false, space = false;
  for (QChar c : text) {
    letter = letter || c.isLetter();
    digit = digit || c.isDigit();
    space = space || c == QLatin1Char(' ');
  }
  return letter && digit && space;
}

bool holds(ColumnRule rule, QByteArrayView field) {
  if (field.isEmpty()) return true;  // gets the program's value for an empty field
  switch (rule) {
    case ColumnRule::None:
      return true;
    case ColumnRule::WholeNumber:
    case ColumnRule::SortDate:
      return storedAsInInteger(field) == StoredAs::Integer;
    case ColumnRule::Number:
      return storedAsInInteger(field) != StoredAs::Text;
    case ColumnRule::DateText:
      return parseDateText(QString::fromUtf8(field)).kind != DateKind::Unreadable;
  }
  return true;
}
}  // namespace

ColumnRule columnRule(const QString& table, const QString& column) {
  const QVariant empty = EmptyValues::of(table, column);
  switch (empty.typeId()) {
    case QMetaType::LongLong:
      return empty.toLongLong() == kNoSortDate ? ColumnRule::SortDate : ColumnRule::WholeNumber;
    case QMetaType::Double:
      return ColumnRule::Number;
    case QMetaType::QString:
      // Of the text columns only the dates have an empty value of their own.
      return empty.toString() == QLatin1String(".") ? ColumnRule::DateText : ColumnRule::None;
    default:
      return ColumnRule::None;
  }
}

StoredAs storedAsInInteger(QByteArrayView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && isSqliteSpace(text[begin])) ++begin;
  while (end > begin && isSqliteSpace(text[end - 1])) --end;
  const QByteArrayView number = text.sliced(begin, end - begin);
  // SQLite's grammar of a number: sign, digits, point, digits, exponent.
  qsizetype at = 0;
  if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
  qsizetype digits = 0;
  while (at < number.size() && isDigit(number[at])) ++at, ++digits;
  bool pureInteger = true;
  if (at < number.size() && number[at] == '.') {
    pureInteger = false;
    ++at;
    while (at < number.size() && isDigit(number[at])) ++at, ++digits;
  }
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    pureInteger = false;
    ++at;
    if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
    qsizetype exponentDigits = 0;
    while (at < number.size() && isDigit(number[at])) ++at, ++exponentDigits;
    if (exponentDigits == 0) return StoredAs::Text;
  }
  if (digits == 0 || at != number.size()) return StoredAs::Text;
  if (pureInteger && fitsInteger(number)) return StoredAs::Integer;
  return isWholeInRange(number) ? StoredAs::Integer : StoredAs::Real;
}

bool looksReadable(ColumnRule rule, QStringView text) {
  // Tarnwick's readable links, owners and times (db/ReadableFunctions, format/ReadableCodes).
  static const QRegularExpression link(QStringLiteral("\\[\\d+\\]$|^\\(\\S+ -?\\d+\\)$"));
  static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  static const QRegularExpression color(QStringLiteral("^color -?\\d+$"));
  if (rule == ColumnRule::None) return false;
  if (link.match(text).hasMatch() || time.match(text).hasMatch() || color.match(text).hasMatch()) return true;
  if (codeWords().contains(text.toString())) return true;
  if (rule != ColumnRule::SortDate && rule != ColumnRule::DateText) return false;
  // A stored date has no space; the program shows one with words and numbers.
  return text == displaySortDate(kNoSortDate) || hasLetterDigitAndSpace(text);
}

ImportValueCheck::ImportValueCheck(const QString& table, const std::vector<MappedColumn>& columns) {
  if (!EmptyValues::knowsTable(table)) return;  // the user's own table: written as given
  for (const MappedColumn& mapped : columns) {
    const ColumnRule rule = columnRule(table, mapped.column);
    if (rule != ColumnRule::None) checked.push_back({mapped.field, mapped.column, rule});
  }
}

std::optional<ValueRefusal> ImportValueCheck::firstRefused(const std::vector<QByteArrayView>& pieces) const {
  std::optional<ValueRefusal> refusal;
  for (const Checked& c : checked) {
    const QByteArrayView field = pieces[size_t(c.field)];
    if (holds(c.rule, field)) continue;
    const QString text = QString::fromUtf8(field);
    if (!refusal) refusal = ValueRefusal{c.field, c.column, c.rule, text, false};
    // The rest of the record says whether it is one of readable values.
    if (looksReadable(c.rule, text)) {
      refusal->readableValues = true;
      break;
    }
  }
  return refusal;
}
