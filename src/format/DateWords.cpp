#include "format/DateWords.h"

namespace DateWords {

const ModifierWords kModifiers[12] = {
    {DateModifier::None, '.', {}},
    {DateModifier::Before, 'B', {"before", "bef"}},
    {DateModifier::By, 'Y', {"by"}},
    {DateModifier::To, 'T', {"to"}},
    {DateModifier::Until, 'U', {"until", "till"}},
    {DateModifier::From, 'F', {"from"}},
    {DateModifier::Since, 'I', {"since"}},
    {DateModifier::After, 'A', {"after", "aft"}},
    {DateModifier::Between, 'R', {"between", "bet", "btw"}},
    {DateModifier::FromTo, 'S', {}},
    {DateModifier::Range, '-', {}},
    {DateModifier::Or, 'O', {}},
};

const ConfidenceWords kConfidences[13] = {
    {Confidence::None, '.', {}},
    {Confidence::About, 'A', {"about", "abt", "approx", "approximately"}},
    {Confidence::Estimated, 'E', {"estimated", "est"}},
    {Confidence::Calculated, 'L', {"calculated", "cal", "calc"}},
    {Confidence::Circa, 'C', {"circa", "ca", "c", "circ"}},
    {Confidence::Say, 'S', {"say"}},
    {Confidence::Maybe, '?', {"maybe"}},
    {Confidence::Perhaps, '1', {"perhaps"}},
    {Confidence::Apparently, '2', {"apparently"}},
    {Confidence::Likely, '3', {"likely"}},
    {Confidence::Possibly, '4', {"possibly"}},
    {Confidence::Probably, '5', {"probably"}},
    {Confidence::Certainly, '6', {"certainly"}},
};

namespace {
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

const ModifierWords* find(DateModifier modifier) {
  for (const ModifierWords& entry : kModifiers)
    if (entry.modifier == modifier) return &entry;
  return nullptr;
}

const ConfidenceWords* find(Confidence confidence) {
  for (const ConfidenceWords& entry : kConfidences)
    if (entry.confidence == confidence) return &entry;
  return nullptr;
}
}  // namespace

const char* monthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

std::optional<DateModifier> modifierOfLetter(char letter) {
  for (const ModifierWords& entry : kModifiers)
    if (entry.letter == letter) return entry.modifier;
  return std::nullopt;
}

char letterOf(DateModifier modifier) {
  const ModifierWords* entry = find(modifier);
  return entry ? entry->letter : '.';
}

const char* wordOf(DateModifier modifier) {
  if (joinsTwoDates(modifier)) return "";
  const ModifierWords* entry = find(modifier);
  return entry && entry->words[0] ? entry->words[0] : "";
}

std::optional<Confidence> confidenceOfLetter(char letter) {
  for (const ConfidenceWords& entry : kConfidences)
    if (entry.letter == letter) return entry.confidence;
  return std::nullopt;
}

char letterOf(Confidence confidence) {
  const ConfidenceWords* entry = find(confidence);
  return entry ? entry->letter : '.';
}

const char* wordOf(Confidence confidence) {
  const ConfidenceWords* entry = find(confidence);
  return entry && entry->words[0] ? entry->words[0] : "";
}

}  // namespace DateWords
