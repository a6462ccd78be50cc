#include "db/DerivedFunctions.h"

#include "db/DerivedValues.h"
#include "db/RootsMagicDatabase.h"
#include "format/NameMatch.h"
#include "format/PlaceReverse.h"
#include "format/UniqueId.h"

namespace {
// Applies `text` to the one argument's text; NULL stays NULL.
template <typename Function>
SqlFunction onText(Function text) {
  return [text](const SqlValues& arguments) -> QVariant {
    if (arguments.empty() || arguments.front().isNull()) return {};
    return text(arguments.front().toString());
  };
}
}  // namespace

bool addDerivedFunctions(RootsMagicDatabase& db) {
  // rm_sortdate_of, the sort date a date text gets, comes with the readable values.
  return db.addFunction(QStringLiteral("rm_reverse_of"), 1,
                        onText([](const QString& name) -> QVariant { return PlaceReverse::of(name); })) &&
         db.addFunction(QStringLiteral("rm_mp_of"), 1,
                        onText([](const QString& part) -> QVariant { return NameMatch::of(part); })) &&
         db.addFunction(QStringLiteral("rm_year_of"), 1,
                        onText([](const QString& date) -> QVariant { return DerivedValues::yearOf(date); })) &&
         db.addFunction(QStringLiteral("rm_uniqueid_checked"), 1,
                        onText([](const QString& id) -> QVariant { return UniqueId::withCheck(id); }));
}
