#pragma once
// A place's name with its parts in the opposite order, as the genealogy
// program keeps it in PlaceTable.Reverse so that places sort by country,
// then state, then county: "Hull, Plymouth, Massachusetts, United States"
// becomes "United States, Massachusetts, Plymouth, Hull".

#include <QString>

namespace PlaceReverse {
// The parts are what lies between commas, without the spaces around them,
// joined by a comma and one space. An empty part stays where it is, so that
// the levels keep their places, but for an empty first part, which the
// program leaves out; a name without a comma comes back as it is.
QString of(const QString& placeName);
}  // namespace PlaceReverse
