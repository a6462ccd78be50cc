#include "checks/MendCatalogue.h"

namespace {
// An owner (OwnerType, OwnerID, as every table with those columns uses them:
// 0 a person, 1 a family, 2 an event, 3 a source, 4 a citation, 5 a place,
// 7 a name, 14 a place detail) whose row is gone from its table. A place
// given as a place detail, or the other way round, is not gone: that link
// has more than one possible fix and is left to the user. Codes whose target
// is not certain (18 a task folder, 20 a group) are never followed.
#define OWNER_GONE                                                                 \
  "((OwnerType = 0 AND OwnerID NOT IN (SELECT PersonID FROM PersonTable))"         \
  " OR (OwnerType = 1 AND OwnerID NOT IN (SELECT FamilyID FROM FamilyTable))"      \
  " OR (OwnerType = 2 AND OwnerID NOT IN (SELECT EventID FROM EventTable))"        \
  " OR (OwnerType = 3 AND OwnerID NOT IN (SELECT SourceID FROM SourceTable))"      \
  " OR (OwnerType = 4 AND OwnerID NOT IN (SELECT CitationID FROM CitationTable))"  \
  " OR (OwnerType IN (5, 14) AND OwnerID NOT IN (SELECT PlaceID FROM PlaceTable))" \
  " OR (OwnerType = 7 AND OwnerID NOT IN (SELECT NameID FROM NameTable)))"
#define TASK_GONE "(OwnerType = 6 AND OwnerID NOT IN (SELECT TaskID FROM TaskTable))"
#define FAN_GONE "(OwnerType = 19 AND OwnerID NOT IN (SELECT FanID FROM FANTable))"
#define PERSON_GONE(column) "(" column " > 0 AND " column " NOT IN (SELECT PersonID FROM PersonTable))"

// A text with spaces at its start or end. Lengths, not a comparison: the
// RMNOCASE collation of a name column must not decide what differs.
#define UNTRIMMED(column) "typeof(" column ") = 'text' AND length(" column ") <> length(trim(" column "))"
#define TRIM_STEP(table, key, column)                                                        \
  MendStep {                                                                                 \
    VersionGate::Always, table, key, column,                                                 \
        "SELECT " key " AS Key, " column " AS Before, trim(" column ") AS After FROM " table \
        " WHERE " UNTRIMMED(column)                                                          \
  }
// A derived value that follows a trimmed column, where the program has filled
// it (an empty one it fills at the next change of the row).
#define FOLLOWER_STEP(table, key, column, source, function)                                                      \
  MendStep {                                                                                                     \
    VersionGate::Above6000, table, key, column,                                                                  \
        "SELECT " key " AS Key, " column " AS Before, " function "(trim(" source ")) AS After FROM " table       \
        " WHERE " UNTRIMMED(source) " AND " column " <> '' AND " column " IS NOT " function "(trim(" source "))" \
  }
#define MATCH_STEP(column, source)                                                                               \
  MendStep {                                                                                                     \
    VersionGate::Above6000, "NameTable", "NameID", column,                                                       \
        "SELECT NameID AS Key, " column " AS Before, rm_mp_of(" source ") AS After FROM NameTable WHERE " column \
        " <> '' AND " column " IS NOT rm_mp_of(" source ")"                                                      \
  }
}  // namespace

const std::vector<MendKind>& mendKinds() {
  // clang-format off
  static const std::vector<MendKind> kinds{
    {"orphan-witnesses", "Witnesses of an event that does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Always, "WitnessTable", "WitnessID", nullptr,
       "SELECT WitnessID AS Key FROM WitnessTable WHERE EventID NOT IN (SELECT EventID FROM EventTable)"}}},
    {"orphan-task-links", "Task links to a task that does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Above6000, "TaskLinkTable", "LinkID", nullptr,
       "SELECT LinkID AS Key FROM TaskLinkTable WHERE TaskID NOT IN (SELECT TaskID FROM TaskTable)"}}},
    {"orphan-web-links", "Web links whose owner does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Always, "URLTable", "LinkID", nullptr, "SELECT LinkID AS Key FROM URLTable WHERE " OWNER_GONE},
      {VersionGate::Above6000, "URLTable", "LinkID", nullptr, "SELECT LinkID AS Key FROM URLTable WHERE " TASK_GONE}}},
    {"orphan-health", "Health records of a person who does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Above9000, "HealthTable", "RecID", nullptr,
       "SELECT RecID AS Key FROM HealthTable WHERE OwnerID NOT IN (SELECT PersonID FROM PersonTable)"}}},
    {"orphan-exclusions", "Exclusions of a person who does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Always, "ExclusionTable", "RecID", nullptr,
       "SELECT RecID AS Key FROM ExclusionTable WHERE " PERSON_GONE("ID1") " OR " PERSON_GONE("ID2")}}},
    {"orphan-address-links", "Address links to an address or an owner that does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Always, "AddressLinkTable", "LinkID", nullptr,
       "SELECT LinkID AS Key FROM AddressLinkTable WHERE AddressID NOT IN (SELECT AddressID FROM AddressTable) OR " OWNER_GONE},
      {VersionGate::Above6000, "AddressLinkTable", "LinkID", nullptr, "SELECT LinkID AS Key FROM AddressLinkTable WHERE " TASK_GONE}}},
    {"orphan-media-links", "Media links to a media item or an owner that does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Always, "MediaLinkTable", "LinkID", nullptr,
       "SELECT LinkID AS Key FROM MediaLinkTable WHERE MediaID NOT IN (SELECT MediaID FROM MultimediaTable) OR " OWNER_GONE},
      {VersionGate::Above6000, "MediaLinkTable", "LinkID", nullptr, "SELECT LinkID AS Key FROM MediaLinkTable WHERE " TASK_GONE},
      {VersionGate::Above8000, "MediaLinkTable", "LinkID", nullptr, "SELECT LinkID AS Key FROM MediaLinkTable WHERE " FAN_GONE}}},
    {"orphan-citation-links", "Citation links to a citation or an owner that does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Above6000, "CitationLinkTable", "LinkID", nullptr,
       "SELECT LinkID AS Key FROM CitationLinkTable WHERE CitationID NOT IN (SELECT CitationID FROM CitationTable) OR " OWNER_GONE " OR " TASK_GONE},
      {VersionGate::Above8000, "CitationLinkTable", "LinkID", nullptr, "SELECT LinkID AS Key FROM CitationLinkTable WHERE " FAN_GONE}}},
    {"orphan-fan-links", "Associations (FAN) of a person who does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Above8000, "FANTable", "FanID", nullptr,
       "SELECT FanID AS Key FROM FANTable WHERE " PERSON_GONE("ID1") " OR " PERSON_GONE("ID2")}}},
    {"orphan-children", "Child links of a person or a family that does not exist are removed.", MendOffer::Findings,
     {{VersionGate::Always, "ChildTable", "RecID", nullptr,
       "SELECT RecID AS Key FROM ChildTable WHERE ChildID NOT IN (SELECT PersonID FROM PersonTable)"
       " OR FamilyID NOT IN (SELECT FamilyID FROM FamilyTable)"}}},
    {"person-family-links", "A person's parents' or spouse's family that does not exist becomes none (0).", MendOffer::Findings,
     {{VersionGate::Always, "PersonTable", "PersonID", "ParentID",
       "SELECT PersonID AS Key, ParentID AS Before, 0 AS After FROM PersonTable"
       " WHERE ParentID > 0 AND ParentID NOT IN (SELECT FamilyID FROM FamilyTable)"},
      {VersionGate::Always, "PersonTable", "PersonID", "SpouseID",
       "SELECT PersonID AS Key, SpouseID AS Before, 0 AS After FROM PersonTable"
       " WHERE SpouseID > 0 AND SpouseID NOT IN (SELECT FamilyID FROM FamilyTable)"}}},

    {"trim-names", "Spaces at the start or end of names are removed.", MendOffer::Chore,
     {TRIM_STEP("NameTable", "NameID", "Surname"), TRIM_STEP("NameTable", "NameID", "Given"),
      TRIM_STEP("NameTable", "NameID", "Prefix"), TRIM_STEP("NameTable", "NameID", "Suffix"),
      TRIM_STEP("NameTable", "NameID", "Nickname"),
      FOLLOWER_STEP("NameTable", "NameID", "SurnameMP", "Surname", "rm_mp_of"),
      FOLLOWER_STEP("NameTable", "NameID", "GivenMP", "Given", "rm_mp_of"),
      FOLLOWER_STEP("NameTable", "NameID", "NicknameMP", "Nickname", "rm_mp_of")}},
    {"trim-place-names", "Spaces at the start or end of place names are removed.", MendOffer::Chore,
     {TRIM_STEP("PlaceTable", "PlaceID", "Name"),
      FOLLOWER_STEP("PlaceTable", "PlaceID", "Reverse", "Name", "rm_reverse_of")}},
    {"trim-source-names", "Spaces at the start or end of source names are removed.", MendOffer::Chore,
     {TRIM_STEP("SourceTable", "SourceID", "Name")}},
    {"trim-citation-names", "Spaces at the start or end of citation names are removed.", MendOffer::Chore,
     {{VersionGate::Above6000, "CitationTable", "CitationID", "CitationName",
       "SELECT CitationID AS Key, CitationName AS Before, trim(CitationName) AS After FROM CitationTable WHERE "
       UNTRIMMED("CitationName")}}},
    {"trim-event-details", "Spaces at the start or end of event details are removed.", MendOffer::Chore,
     {TRIM_STEP("EventTable", "EventID", "Details")}},

    {"place-reverse", "Reversed place names that do not follow the place's name are recomputed.", MendOffer::Both,
     {{VersionGate::Above6000, "PlaceTable", "PlaceID", "Reverse",
       "SELECT PlaceID AS Key, Reverse AS Before, rm_reverse_of(Name) AS After FROM PlaceTable"
       " WHERE Reverse <> '' AND Reverse IS NOT rm_reverse_of(Name)"}}},
    {"name-match-forms", "Name match forms (SurnameMP, GivenMP, NicknameMP) that do not follow the name are recomputed.", MendOffer::Both,
     {MATCH_STEP("SurnameMP", "Surname"), MATCH_STEP("GivenMP", "Given"), MATCH_STEP("NicknameMP", "Nickname")}},
    {"uniqueid-check", "Check digits of a person's UniqueID that do not follow its other digits are recomputed.", MendOffer::Both,
     {{VersionGate::Always, "PersonTable", "PersonID", "UniqueID",
       "SELECT PersonID AS Key, UniqueID AS Before, rm_uniqueid_checked(UniqueID) AS After FROM PersonTable"
       " WHERE UniqueID IS NOT rm_uniqueid_checked(UniqueID)"}}},
  };
  // clang-format on
  return kinds;
}

int mendKindNamed(const QString& name) {
  const std::vector<MendKind>& kinds = mendKinds();
  for (size_t i = 0; i < kinds.size(); ++i)
    if (name.compare(QLatin1String(kinds[i].name), Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}
