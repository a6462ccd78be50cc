#pragma once
// The values the genealogy program derives, as SQL functions on every
// connection, so that a check compares a derived column with its source in
// one statement:
//   rm_reverse_of(place_name)   PlaceTable.Reverse of a place name
//   rm_mp_of(name_part)         NameTable's *MP of a name part
//   rm_year_of(date_text)       NameTable's BirthYear or DeathYear of a birth's or death's date
//   rm_uniqueid_checked(id)     a person's UniqueID with the check digits its other digits give
// Each gives NULL for NULL. rm_sortdate_of(date_text), the sort date the
// program writes for a date text, is registered with the readable values
// (db/ReadableFunctions.h). A SortDate that differs from rm_sortdate_of(Date)
// may be one the user set: the program lets a user give an event a sort date
// of its own (rm9-sortdates.rmtree holds such events).
//
//   SELECT EventID FROM EventTable WHERE SortDate IS NOT rm_sortdate_of(Date)

class RootsMagicDatabase;

// False when the connection refused one of them (see errorMessage()).
bool addDerivedFunctions(RootsMagicDatabase& db);
