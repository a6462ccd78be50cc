#pragma once
// The readable values as SQL functions of every connection, so the grid, its
// find and sort, the exports and the command line share one path (and a shell
// on the connection could call them too). Each returns NULL for NULL and the
// value itself when it is not of the kind it reads.
//
//   rm_date(Date)              "about 13 January 1921", in the tree's DateFormat
//                              with the connection's date style over it
//   rm_sortdate(SortDate)      "before 13 January 1921", "no date"
//   rm_sortdate_of(Date)       the sort date the program writes for the date text
//   rm_moddate(UTCModDate)     "2025-09-21 14:27:36", local time
//   rm_owner(OwnerType, OwnerID), rm_link('person', PersonID)
//                              "Kennedy, Joseph Patrick [3]", "Kennedy & Fitzgerald [2]",
//                              "Birth of Kennedy, Joseph Patrick [3]", "(missing 123)"; "" for 0;
//                              a place, fact, role or template by its name, with its
//                              number when another has that name too or it has none:
//                              "Boston", "Church [12]", "[12]"
//   rm_link_name('person', PersonID)
//                              the name rm_link() shows, less the number it ends
//                              with: "Kennedy, Joseph Patrick"; NULL for no record
//   rm_code('sex', Sex)        "Female" (kinds: ReadableCodes.h)
//   rm_text(Fields)            the XML or other text a blob holds, without its byte-order mark
//
// Names come from lookups read once per connection, each table the first time
// it is needed, and read again after the tree changed (by this connection or
// another program).

struct sqlite3;
struct DateStyle;

// The kinds rm_link() takes.
// person, name, family, event, source, citation, place, fact, media, role, task, address, template, tag
// rm_date and rm_sortdate read `style` at every call (it must outlive the
// connection); without one they show dates as the tree's setting says.
bool registerReadableFunctions(sqlite3* db, const DateStyle* style = nullptr);
