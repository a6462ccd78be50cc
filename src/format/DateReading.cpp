/*
 * Reads a typed date into the program's 24-character stored text in three stages. tokenize()
 * splits the text into numbers, lexicon words and marks. readTokens() finds the modifier and the
 * joint between two dates, and readPart() tries the quarter, Quaker and ordinary readers in turn
 * on each date. storedDateText() then writes the kind letter, the modifier letter and two
 * fixed-width parts. The lexicon is built on the first lookup from DateWords' month names,
 * modifier words and confidence words; tokens go into a fixed array, so an overlong text becomes a
 * text date.
 */
#include "format/DateReading.h"

#include "format/DateWords.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- words ----

enum class Word {
  Other,
  Month,       // value: 1 to 12
  Modifier,    // value: the DateModifier
  Confidence,  // value: the Confidence
  And,
  Or,
  DayMark,      // "da" of a Quaker date
  MonthMark,    // "mo" of a Quaker date
  QuarterMark,  // "quarter" after a month
  Q,            // "Q" before a quarter's number
  BeforeChrist,
  B,        // the B of B.C.
  Ordinal,  // "th" after a number
  Of        // "13th of January"
};

// value is the month number or the DateModifier or Confidence cast to int, and 0 for every other
// word.
struct Lexeme {
  std::string spelling;  // lower case
  Word word;
  int value;
};

// Every word a typed date may hold, sorted by spelling for a binary search.
std::vector<Lexeme> buildLexicon() {
  std::vector<Lexeme> lexicon;
  for (int month = 1; month <= 12; ++month) {
    std::string name = DateWords::monthName(month);
    // ORing 0x20 turns an ASCII capital into its lower-case letter and leaves lower-case letters
    // as they are.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(c | 0x20); });
    // Any beginning of three letters or more: "Jan", "Janu", "January".
    for (size_t length = 3; length <= name.size(); ++length)
      lexicon.push_back({name.substr(0, length), Word::Month, month});
  }
  lexicon.push_back({"sept", Word::Month, 9});
  for (const DateWords::ModifierWords& entry : DateWords::kModifiers)
    for (const char* spelling : entry.words)
      if (spelling) lexicon.push_back({spelling, Word::Modifier, int(entry.modifier)});
  for (const DateWords::ConfidenceWords& entry : DateWords::kConfidences)
    for (const char* spelling : entry.words)
      if (spelling) lexicon.push_back({spelling, Word::Confidence, int(entry.confidence)});
  const Lexeme others[] = {{"and", Word::And, 0},
                           {"&", Word::And, 0},
                           {"or", Word::Or, 0},
                           {"da", Word::DayMark, 0},
                           {"day", Word::DayMark, 0},
                           {"mo", Word::MonthMark, 0},
                           {"month", Word::MonthMark, 0},
                           {"quarter", Word::QuarterMark, 0},
                           {"qtr", Word::QuarterMark, 0},
                           {"q", Word::Q, 0},
                           {"bc", Word::BeforeChrist, 0},
                           {"bce", Word::BeforeChrist, 0},
                           {"b", Word::B, 0},
                           {"st", Word::Ordinal, 0},
                           {"nd", Word::Ordinal, 0},
                           {"rd", Word::Ordinal, 0},
                           {"th", Word::Ordinal, 0},
                           {"of", Word::Of, 0}};
  lexicon.insert(lexicon.end(), std::begin(others), std::end(others));
  // The sort is by spelling alone, so for entries sharing a spelling lookUp returns whichever
  // sorts first.
  std::sort(lexicon.begin(), lexicon.end(), [](const Lexeme& a, const Lexeme& b) { return a.spelling < b.spelling; });
  return lexicon;
}

const Lexeme* lookUp(const char* spelling) {
  // Built once, on the first call; C++ initializes a function-local static only once, even across
  // threads.
  static const std::vector<Lexeme> lexicon = buildLexicon();
  const auto found = std::lower_bound(lexicon.begin(), lexicon.end(), spelling, [](const Lexeme& l, const char* s) {
    return std::strcmp(l.spelling.c_str(), s) < 0;
  });
  // lower_bound gives the first spelling not less than the word, so any other spelling there means
  // the word is not in the lexicon.
  if (found == lexicon.end() || found->spelling != spelling) return nullptr;
  return &*found;
}

// ---- tokens ----

enum class Kind { Number, Word, UnknownMonth, Dash, Slash, Dot };

// Plain data, set whole where a token is made: a reading holds dozens of
// them and starts a million times in a long import.
struct Token {
  Kind kind;
  bool glued;            // nothing between it and the token before
  int value;             // a number's value; a word's month, modifier or confidence
  int digits;            // a number's digits
  bool ordinal;          // a number followed by "st", "nd", "rd" or "th"
  Word word;             // a word's meaning
  const char* spelling;  // a word as typed, lower case
  bool hyphen;           // a dash that is the ASCII hyphen
};

// tokenize fails at the 41st token, which makes the whole text a text date.
constexpr int kMostTokens = 40;

struct Tokens {
  Token at[kMostTokens];
  int count;
};

// The hyphen, figure dash, en dash, em dash and minus sign; the ASCII hyphen is tested by the
// caller.
bool isDashCharacter(char16_t c) { return c == 0x2010 || c == 0x2012 || c == 0x2013 || c == 0x2014 || c == 0x2212; }

// Splits the text into numbers, words and marks; false for a character no date
// holds or a word no date uses. Commas and "of" are left out, and an ordinal's
// ending marks its number.
bool tokenize(QStringView text, Tokens* tokens) {
  const qsizetype size = text.size();
  // Starts true so that the first token is never glued.
  bool spaceBefore = true;
  for (qsizetype i = 0; i < size;) {
    const char16_t c = text[i].unicode();
    if (QChar::isSpace(c)) {
      spaceBefore = true;
      ++i;
      continue;
    }
    // A comma separates like a space and makes no token, so "January 13, 1921" gives month,
    // number, number.
    if (c == u',') {
      spaceBefore = true;
      ++i;
      continue;
    }
    // Checked before a token is made, so a text of too many tokens fails instead of writing past
    // the array.
    if (tokens->count == kMostTokens) return false;
    // Every field is set here, so nothing carries over from the previous token; glued is the
    // inverse of spaceBefore.
    Token token{Kind::Number, !spaceBefore, 0, 0, false, Word::Other, "", false};
    spaceBefore = false;
    if (c >= u'0' && c <= u'9') {
      token.kind = Kind::Number;
      while (i < size && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
        // Digits after the ninth are counted but not added, which keeps value within int; the
        // digit count then fails the readers' digit limits.
        if (token.digits < 9) token.value = token.value * 10 + (text[i].unicode() - u'0');
        ++token.digits;
        ++i;
      }
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'&') {
      // A word longer than 15 letters fails the whole reading.
      char spelling[16];
      int length = 0;
      if (c == u'&') {
        spelling[length++] = '&';
        ++i;
      } else {
        while (i < size) {
          const char16_t letter = text[i].unicode();
          if (!((letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z'))) break;
          if (length == int(sizeof spelling) - 1) return false;
          spelling[length++] = char(letter | 0x20);
          ++i;
        }
        if (i < size && QChar::isLetter(text[i].unicode())) return false;  // a word with letters beyond ASCII
        if (i < size && text[i] == u'.') ++i;                              // "Jan.", "abt.", "B.C."
      }
      spelling[length] = '\0';
      const Lexeme* lexeme = lookUp(spelling);
      if (!lexeme) return false;
      // "of" makes no token, so "13th of January" reads as 13 January.
      if (lexeme->word == Word::Of) continue;
      // An ending counts as ordinal only right after a number with no space: "13th" marks 13,
      // while "13 th" stays a word token of its own.
      if (lexeme->word == Word::Ordinal && token.glued && tokens->count > 0 &&
          tokens->at[tokens->count - 1].kind == Kind::Number) {
        tokens->at[tokens->count - 1].ordinal = true;
        continue;
      }
      token.kind = Kind::Word;
      token.word = lexeme->word;
      token.value = lexeme->value;
      token.spelling = lexeme->spelling.c_str();
    } else if (c == u'?') {
      int marks = 0;
      while (i < size && text[i] == u'?') ++marks, ++i;
      if (marks != 3) return false;
      token.kind = Kind::UnknownMonth;
    } else if (c == u'-' || isDashCharacter(c)) {
      token.kind = Kind::Dash;
      token.hyphen = c == u'-';
      ++i;
    } else if (c == u'/') {
      token.kind = Kind::Slash;
      ++i;
    } else if (c == u'.') {
      token.kind = Kind::Dot;
      ++i;
    } else {
      return false;
    }
    tokens->at[tokens->count++] = token;
  }
  return tokens->count > 0;
}

// ---- one date ----

struct Span {
  const Token* begin;
  const Token* end;
  int size() const { return int(end - begin); }
  const Token& operator[](int i) const { return begin[i]; }
};

bool isWord(const Token& token, Word word) { return token.kind == Kind::Word && token.word == word; }

int daysIn(int month, int year) {
  // February is listed with 29 and cut to 28 below; year 0, meaning no year, keeps the 29th, and
  // 1900 does too, since 1900 % 4 is 0.
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // February has a 29th in every fourth year, as the Julian calendar of old
  // records has it.
  if (month == 2 && year != 0 && std::abs(year) % 4 != 0) return 28;
  return days[month - 1];
}

bool validDay(int day, int month, int year) {
  // Day 0 means no day was given and always passes.
  if (day == 0) return true;
  if (day < 1 || day > 31) return false;
  // With no month, every day from 1 to 31 passes.
  return month == 0 || day <= daysIn(month, year);
}

// A year at `at`: 1921, 1588/9, 1599/00, 1000 BC. Returns the tokens it takes, 0 for none.
int readYear(Span span, int at, DatePart* part) {
  const int size = span.size();
  if (at >= size) return 0;
  const Token& number = span[at];
  // An ordinal, a number of more than four digits, or 0 cannot be a year.
  if (number.kind != Kind::Number || number.ordinal || number.digits > 4 || number.value == 0) return 0;
  int taken = 1;
  int year = number.value;
  bool doubleYear = false;
  if (at + 2 < size && span[at + 1].kind == Kind::Slash && span[at + 2].kind == Kind::Number) {
    // The next year by its last digits: 1588/9, 1599/00, 1599/1600.
    const Token& next = span[at + 2];
    // The modulus is 10 to the number of digits typed. 1588/9 gives 1589 % 10 = 9, 1599/00 gives
    // 1600 % 100 = 0, and 1599/1600 gives 1600 % 10000 = 1600.
    int modulus = 1;
    for (int i = 0; i < next.digits; ++i) modulus *= 10;
    if (next.digits > 4 || next.ordinal || next.value != (year + 1) % modulus) return 0;
    doubleYear = true;
    taken = 3;
  }
  // "B.C." tokenizes as the words b and c, because each letter's dot is dropped; c is matched by
  // spelling, whatever word the lexicon makes it.
  if (at + taken < size && isWord(span[at + taken], Word::BeforeChrist)) {
    // A BC year is kept negative, and putPart writes the sign.
    year = -year;
    ++taken;
  } else if (at + taken + 1 < size && isWord(span[at + taken], Word::B) && span[at + taken + 1].kind == Kind::Word &&
             std::strcmp(span[at + taken + 1].spelling, "c") == 0) {
    year = -year;
    taken += 2;
  }
  part->year = year;
  part->doubleYear = doubleYear;
  return taken;
}

bool isMonth(const Token& token) { return isWord(token, Word::Month) || token.kind == Kind::UnknownMonth; }
int monthOf(const Token& token) { return token.kind == Kind::UnknownMonth ? 0 : token.value; }
// One or two digits from 1 to 31, so "05" is a day but "005" is not.
bool isDay(const Token& token) {
  return token.kind == Kind::Number && token.digits <= 2 && token.value >= 1 && token.value <= 31;
}

bool readsWhole(Span span, int at, DatePart* part) {
  // Nothing after at reads as no year; otherwise a year must take exactly the rest of the span.
  return at == span.size() || readYear(span, at, part) == span.size() - at;
}

// 13.1.1921, 1/13/1921, 1921-01-13: the tree's order decides a date either
// order could read.
bool readNumeric(Span span, DateFormat format, DatePart* part) {
  // The span must be exactly number, separator, number, separator, number.
  if (span.size() != 5) return false;
  const Kind separator = span[1].kind;
  if (separator != Kind::Dot && separator != Kind::Slash && separator != Kind::Dash) return false;
  // Both separators must be the same kind, and dashes must both be ASCII hyphens, so an en dash
  // between numbers is left to the range reading.
  if (span[3].kind != separator || (separator == Kind::Dash && (!span[1].hyphen || !span[3].hyphen))) return false;
  for (int i : {0, 2, 4})
    if (span[i].kind != Kind::Number || span[i].ordinal || span[i].digits > 4) return false;
  const int a = span[0].value, b = span[2].value, c = span[4].value;
  int year = c, month = 0, day = 0;
  // d >= 1 excludes day 0, which validDay alone would accept.
  const auto fits = [&](int m, int d, int y) { return y >= 1 && m >= 1 && m <= 12 && validDay(d, m, y) && d >= 1; };
  // A first number of more than two digits is a year, read as year-month-day, as in 1921-01-13.
  if (span[0].digits > 2) {
    year = a, month = b, day = c;
    if (!fits(month, day, year)) return false;
  } else {
    const bool dayFirst = format.order == DateFormat::Order::DayMonthYear;
    int m = dayFirst ? b : a, d = dayFirst ? a : b;
    // When the format's order gives no valid date, the other order is tried. 1/13/1921 with day
    // first gives month 13, so the swap reads January 13.
    if (!fits(m, d, year)) std::swap(m, d);
    if (!fits(m, d, year)) return false;
    month = m, day = d;
  }
  part->year = year;
  part->month = month;
  part->day = day;
  return true;
}

// Day, month and year in words and numbers, in the orders people write them.
bool readOrdinary(Span span, DateFormat format, DatePart* part) {
  const int size = span.size();
  if (size == 0) return false;
  if (readNumeric(span, format, part)) return true;
  DatePart read;
  if (isMonth(span[0])) {
    // January; January 1921; January 13; January 13, 1921. A number of one
    // or two digits after the month is its day when it can be one.
    read.month = monthOf(span[0]);
    DatePart withDay = read;
    // The number is the day only if a year or nothing follows it. In "January 31 BC", "BC" alone
    // is no year, so the reading falls back and takes 31 BC as the year.
    withDay.day = size >= 2 && isDay(span[1]) ? span[1].value : 0;
    if (withDay.day > 0 && readsWhole(span, 2, &withDay))
      read = withDay;
    else if (!readsWhole(span, 1, &read))
      return false;
  } else if (size >= 2 && isDay(span[0]) && isMonth(span[1])) {
    // 13 January; 13 January 1921; 13 ??? 1921.
    read.day = span[0].value;
    read.month = monthOf(span[1]);
    if (!readsWhole(span, 2, &read)) return false;
  } else if (size >= 2 && span[0].kind == Kind::Number && span[0].digits == 4 && isWord(span[1], Word::Month)) {
    // 1921 January 13.
    read.year = span[0].value;
    read.month = span[1].value;
    if (size == 3 && isDay(span[2]))
      read.day = span[2].value;
    else if (size != 2)
      return false;
  } else if (readYear(span, 0, &read) != size) {
    return false;
  }
  if (read.month == 0 && read.day == 0 && read.year == 0) return false;
  if (read.month == 0 && read.day == 0 && size > 0 && span[0].kind == Kind::UnknownMonth) return false;
  if (!validDay(read.day, read.month, read.year)) return false;
  part->year = read.year;
  part->month = read.month;
  part->day = read.day;
  part->doubleYear = read.doubleYear;
  return true;
}

// 12th da 11th mo 1598, 12da 2mo 1588, 3rd mo 1601.
bool readQuaker(Span span, DatePart* part) {
  const int size = span.size();
  int at = 0;
  DatePart read;
  bool marked = false;
  // The day and month marks are each optional but in that order, and at least one must appear;
  // "3rd mo 1601" has only the month.
  if (at + 1 < size && span[at].kind == Kind::Number && isWord(span[at + 1], Word::DayMark)) {
    if (!isDay(span[at])) return false;
    read.day = span[at].value;
    at += 2;
    marked = true;
  }
  if (at + 1 < size && span[at].kind == Kind::Number && isWord(span[at + 1], Word::MonthMark)) {
    if (span[at].digits > 2 || span[at].value < 1 || span[at].value > 12) return false;
    read.month = span[at].value;
    at += 2;
    marked = true;
  }
  if (!marked || !readsWhole(span, at, &read)) return false;
  part->year = read.year;
  part->month = read.month;
  part->day = read.day;
  part->doubleYear = read.doubleYear;
  return true;
}

// Q1 1920, March Quarter 1920.
bool readQuarter(Span span, DatePart* part) {
  const int size = span.size();
  DatePart read;
  // Q1 to Q4 store the quarter's number in month.
  if (size >= 2 && isWord(span[0], Word::Q) && span[1].kind == Kind::Number && span[1].digits == 1 &&
      span[1].value >= 1 && span[1].value <= 4) {
    read.month = span[1].value;
  } else if (size >= 2 && isWord(span[0], Word::Month) && isWord(span[1], Word::QuarterMark) &&
             span[0].value % 3 == 0) {
    read.month = span[0].value / 3;
  } else {
    return false;
  }
  if (!readsWhole(span, 2, &read)) return false;
  part->year = read.year;
  part->month = read.month;
  part->doubleYear = read.doubleYear;
  return true;
}

struct Read {
  DateKind kind = DateKind::Ordinary;
  DatePart part;
  bool yearOnly = false;  // a year alone, which reads in a Quaker or quarter date as well
};

// One date, with the confidence word before it.
bool readPart(Span span, DateFormat format, Read* read) {
  // Each date of a pair may have its own confidence word, because readJoined reads both sides
  // through this function.
  if (span.size() > 0 && isWord(span[0], Word::Confidence)) {
    read->part.confidence = Confidence(span[0].value);
    ++span.begin;
  }
  if (span.size() == 0) return false;
  // A plain year passes neither the quarter nor the Quaker checks, so it falls through to
  // readOrdinary.
  if (readQuarter(span, &read->part)) {
    read->kind = DateKind::Quarter;
  } else if (readQuaker(span, &read->part)) {
    read->kind = DateKind::Quaker;
  } else if (readOrdinary(span, format, &read->part)) {
    read->kind = DateKind::Ordinary;
    read->yearOnly = read->part.month == 0 && read->part.day == 0;
  } else {
    return false;
  }
  return true;
}

bool readJoined(Span first, Span second, DateModifier modifier, DateFormat format, RmDate* date) {
  Read one, two;
  if (!readPart(first, format, &one) || !readPart(second, format, &two)) return false;
  DateKind kind = one.kind;
  // Dates of different kinds join only when one is a bare year, which takes the other's kind;
  // "1920-Q3 1921" is a quarter range.
  if (one.kind != two.kind) {
    if (one.yearOnly)
      kind = two.kind;
    else if (!two.yearOnly)
      return false;
  }
  date->kind = kind;
  date->modifier = modifier;
  date->first = one.part;
  // second is set for every joined date; storedDateText writes it only when joinsTwoDates holds
  // for the modifier.
  date->second = two.part;
  return true;
}

bool readSingle(Span span, DateModifier modifier, DateFormat format, RmDate* date) {
  Read one;
  if (!readPart(span, format, &one)) return false;
  date->kind = one.kind;
  date->modifier = modifier;
  date->first = one.part;
  return true;
}

const Token* findWord(Span span, Word word) {
  for (const Token* t = span.begin; t != span.end; ++t)
    if (isWord(*t, word)) return t;
  return nullptr;
}

const Token* findModifier(Span span, DateModifier modifier) {
  for (const Token* t = span.begin; t != span.end; ++t)
    if (isWord(*t, Word::Modifier) && DateModifier(t->value) == modifier) return t;
  return nullptr;
}

bool readTokens(Span all, DateFormat format, RmDate* date) {
  const Span rest{all.begin + 1, all.end};
  // When "from … to" does not read, "from" is tried as a single-date modifier, which passes only
  // if joinsTwoDates is false for it.
  if (isWord(all[0], Word::Modifier)) {
    const DateModifier modifier = DateModifier(all[0].value);
    if (modifier == DateModifier::Between) {
      const Token* joint = findWord(rest, Word::And);
      return joint && readJoined({rest.begin, joint}, {joint + 1, all.end}, DateModifier::Between, format, date);
    }
    if (modifier == DateModifier::From) {
      // The joint is the first To modifier after the leading word.
      const Token* joint = findModifier(rest, DateModifier::To);
      if (joint && readJoined({rest.begin, joint}, {joint + 1, all.end}, DateModifier::FromTo, format, date))
        return true;
    }
    return !joinsTwoDates(modifier) && readSingle(rest, modifier, format, date);
  }
  // Without a leading modifier, the first "or" anywhere splits the text into two dates and no
  // single reading is tried.
  if (const Token* joint = findWord(all, Word::Or))
    return readJoined({all.begin, joint}, {joint + 1, all.end}, DateModifier::Or, format, date);
  if (readSingle(all, DateModifier::None, format, date)) return true;
  // A range: a dash first, then a hyphen (which 1921-01-13 holds three of).
  for (const bool hyphen : {false, true})
    for (const Token* t = all.begin; t != all.end; ++t)
      if (t->kind == Kind::Dash && t->hyphen == hyphen &&
          readJoined({all.begin, t}, {t + 1, all.end}, DateModifier::Range, format, date))
        return true;
  return false;
}

// ---- the stored text ----

void putDigits(char* out, int value, int digits) {
  // Writes value right-aligned and zero-padded in exactly digits characters, dropping higher
  // digits; 7 in two digits gives "07".
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = char('0' + value % 10);
    value /= 10;
  }
}

void putPart(char* out, const DatePart& part) {
  // Writes 11 characters: sign, four-digit year, two-digit month and day, '/' for a double year or
  // '.', then the confidence letter. 1588/9 BC with no day or month gives "-15880000/" and its
  // letter.
  out[0] = part.year < 0 ? '-' : '+';
  putDigits(out + 1, std::abs(part.year), 4);
  putDigits(out + 5, part.month, 2);
  putDigits(out + 7, part.day, 2);
  out[9] = part.doubleYear ? '/' : '.';
  out[10] = DateWords::letterOf(part.confidence);
}

}  // namespace

QString storedDateText(const RmDate& date) {
  char kind = 'D';
  switch (date.kind) {
    case DateKind::Empty:
      return QStringLiteral(".");
    case DateKind::Text:
      return QLatin1Char('T') + date.text;
    case DateKind::Unreadable:
      return date.text;
    case DateKind::Ordinary:
      break;
    case DateKind::Quaker:
      kind = 'Q';
      break;
    case DateKind::Quarter:
      kind = 'R';
      break;
  }
  // The text is 24 characters: the kind and modifier letters, then two 11-character parts. No
  // terminator is written, so the length is passed explicitly.
  char text[24];
  text[0] = kind;
  text[1] = DateWords::letterOf(date.modifier);
  putPart(text + 2, date.first);
  // A single date writes a default-built DatePart as its second part.
  putPart(text + 13, joinsTwoDates(date.modifier) ? date.second : DatePart());
  return QString::fromLatin1(text, int(sizeof text));
}

DateReading readDate(QStringView typed, DateFormat format) {
  const QStringView text = typed.trimmed();
  // Nothing typed, or a lone dot, stores "." and is not a text date.
  if (text.isEmpty() || text == QLatin1String(".")) return {QStringLiteral("."), false};
  // The stored form, as the grid shows it with readable values off.
  const QChar first = text[0];
  // A 24-character text starting with D, Q or R that parseDateText reads as one of those kinds is
  // kept exactly as typed.
  if (text.size() == 24 && (first == QLatin1Char('D') || first == QLatin1Char('Q') || first == QLatin1Char('R'))) {
    const RmDate stored = parseDateText(text);
    if (stored.kind == DateKind::Ordinary || stored.kind == DateKind::Quaker || stored.kind == DateKind::Quarter)
      return {text.toString(), false};
  }
  Tokens tokens;
  // tokenize appends at count, so count must start at 0.
  tokens.count = 0;
  RmDate date;
  if (tokenize(text, &tokens) && readTokens({tokens.at, tokens.at + tokens.count}, format, &date))
    return {storedDateText(date), false};
  // Text that neither tokenizes nor reads, such as "Christmas 1921", is stored as "T" and the
  // trimmed words and flagged as a text date.
  return {QLatin1Char('T') + text.toString(), true};
}
