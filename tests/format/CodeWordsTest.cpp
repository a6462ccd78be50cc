// Codes typed as the words readable values show for them: each word back to
// its code, case ignored, the number itself, and the words a list offers.

#include "format/ReadableCodes.h"

#include <gtest/gtest.h>

namespace {
// Converts a UTF-8 literal to QString, so each case can be written as a plain C string.
QString s(const char* text) { return QString::fromUtf8(text); }

// The kinds that the round-trip test walks through; a CodeKind left out of this list is never
// checked by it.
const CodeKind kEveryKind[] = {CodeKind::Sex,       CodeKind::YesNo,      CodeKind::Proof, CodeKind::NameType,
                               CodeKind::PlaceType, CodeKind::TaskStatus, CodeKind::Color, CodeKind::OwnerType};

TEST(CodeWords, EveryWordShownReadsBackToItsCode) {
  // For every word a kind offers, four things must hold: the word reads to a code, that code shows
  // as the same word, the upper-cased word reads to the same code, and the code's own decimal
  // digits read back to it.
  for (const CodeKind kind : kEveryKind) {
    const QStringList words = codeWords(kind);
    // Stops at an empty word list, which would otherwise let the loop below pass without checking
    // anything.
    ASSERT_FALSE(words.isEmpty());
    for (const QString& word : words) {
      SCOPED_TRACE(word.toStdString());
      const std::optional<qint64> code = codeOfWord(kind, word);
      ASSERT_TRUE(code);
      EXPECT_EQ(codeWord(kind, *code), word);
      EXPECT_EQ(codeOfWord(kind, word.toUpper()), code);
      EXPECT_EQ(codeOfWord(kind, QString::number(*code)), code);
    }
  }
}

TEST(CodeWords, ReadsWordsAndNumbersAndRefusesOtherWords) {
  struct Case {
    CodeKind kind;
    const char* typed;
    std::optional<qint64> code;
  };
  // Spaces around a word are ignored (" Unknown " reads as 2), but spelling is exact ("colour 12"
  // and "F" are refused). Empty text reads as 0 for Proof yet is refused for Sex.
  const Case cases[] = {
      {CodeKind::Sex, "female", 1},
      {CodeKind::Sex, " Unknown ", 2},
      {CodeKind::Sex, "7", 7},  // a code without a word shows as its number, and reads back
      {CodeKind::Sex, "", std::nullopt},
      {CodeKind::Sex, "F", std::nullopt},
      {CodeKind::YesNo, "yes", 1},
      {CodeKind::Proof, "", 0},
      {CodeKind::Proof, "disputed", 3},
      {CodeKind::NameType, "other spelling", 7},
      {CodeKind::PlaceType, "place detail", 2},
      {CodeKind::TaskStatus, "CANCELLED", 5},
      {CodeKind::Color, "none", 0},
      {CodeKind::Color, "Color 12", 12},
      {CodeKind::Color, "colour 12", std::nullopt},
      {CodeKind::OwnerType, "family", 1},
      {CodeKind::OwnerType, "place", 5},
      {CodeKind::OwnerType, "place detail", 14},
      {CodeKind::OwnerType, "media", 11},
      {CodeKind::OwnerType, "planet", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(codeOfWord(c.kind, s(c.typed)), c.code);
  }
  // The list is compared whole, so the order in which the words are offered is fixed as well as
  // their contents.
  EXPECT_EQ(codeWords(CodeKind::Sex), QStringList({s("Male"), s("Female"), s("Unknown")}));
}
}  // namespace
