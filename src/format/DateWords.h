#pragma once
// The words and letters of the program's dates, one table of each for showing
// a date (RmDate.cpp) and for reading one typed (DateReading.cpp): the month
// names, the modifiers and the confidence marks. Each entry holds its letter
// in the stored text, the word the program shows, and the other spellings
// people type for it ("abt", "bef", "est").
//
//   DateWords::monthName(1);                          // "January"
//   DateWords::wordOf(Confidence::About);             // "about"
//   DateWords::confidenceOfLetter('E');               // Confidence::Estimated

#include "format/RmDate.h"

#include <optional>

namespace DateWords {

// Up to this many spellings per entry, the shown word first.
constexpr int kSpellings = 5;

struct ModifierWords {
  DateModifier modifier;
  char letter;                    // in the stored text, after the kind letter
  const char* words[kSpellings];  // words[0] as shown; of the joins only Between has words (its opening one)
};

struct ConfidenceWords {
  Confidence confidence;
  char letter;  // the last character of a part of the stored text
  const char* words[kSpellings];
};

extern const ModifierWords kModifiers[12];
extern const ConfidenceWords kConfidences[13];

// "January" to "December" for 1 to 12.
const char* monthName(int month);

std::optional<DateModifier> modifierOfLetter(char letter);
char letterOf(DateModifier modifier);
// The word shown before a single date ("before"); "" for None and the
// modifiers that join two dates, which show their own words around them.
const char* wordOf(DateModifier modifier);

std::optional<Confidence> confidenceOfLetter(char letter);
char letterOf(Confidence confidence);
// "about", "estimated"; "" for None.
const char* wordOf(Confidence confidence);

}  // namespace DateWords
