/*
 * Registers SQLite functions that turn stored values into readable text, all sharing one Lookups
 * object per connection, which SQLite hands back as each call's user data. Lookups reads a whole
 * table of names the first time a kind is asked for, packs it into a PackedNames index, and drops
 * every cache once the file's data version or the connection's change count moves. Most functions
 * first check the argument's type and return values they do not read unchanged, then ask Lookups
 * for the date format or a name. An event's name is built from its fact's name and its owner's
 * name. SQLite frees the Lookups through the destructor given with the last function registered.
 */
#include "db/ReadableFunctions.h"

#include "format/DateStyle.h"
#include "format/ReadableCodes.h"
#include "format/RmDate.h"
#include "format/SortDate.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// The kinds of record a link can name; each has the lowercase name in kLinkKinds that rm_link()
// and ownerKind() words are matched against.
enum class LinkKind {
  Person,
  Name,
  Family,
  Event,
  Source,
  Citation,
  Place,
  Fact,
  Media,
  Role,
  Task,
  Address,
  Template,
  Tag
};

struct KindName {
  const char* name;
  LinkKind kind;
};
constexpr KindName kLinkKinds[] = {
    {"person", LinkKind::Person},     {"name", LinkKind::Name},     {"family", LinkKind::Family},
    {"event", LinkKind::Event},       {"source", LinkKind::Source}, {"citation", LinkKind::Citation},
    {"place", LinkKind::Place},       {"fact", LinkKind::Fact},     {"media", LinkKind::Media},
    {"role", LinkKind::Role},         {"task", LinkKind::Task},     {"address", LinkKind::Address},
    {"template", LinkKind::Template}, {"tag", LinkKind::Tag}};

// A byte-for-byte, case-sensitive match over the table; an unknown or empty name gives no kind,
// which rm_link() and rm_link_name() turn into an SQL error.
std::optional<LinkKind> linkKindNamed(const QByteArray& name) {
  for (const KindName& k : kLinkKinds)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

// The text is fetched before the byte count, so the count is that of the UTF-8 text after any
// conversion; a NULL column gives an empty string.
QString columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// ("Church", 12) gives "Church [12]"; an empty name gives "[12]".
QByteArray withId(const QString& name, qint64 id) {
  return ((name.isEmpty() ? QString() : name + QLatin1Char(' ')) + QStringLiteral("[%1]").arg(id)).toUtf8();
}

// ("Kennedy", "Joseph") gives "Kennedy, Joseph"; if one part is empty the other stands alone, and
// if both are empty the result is empty.
QString personName(const QString& surname, const QString& given) {
  if (given.isEmpty()) return surname;
  if (surname.isEmpty()) return given;
  return surname + QStringLiteral(", ") + given;
}

// Texts by record id, packed into one buffer with a sorted index: a tree's
// names for hundreds of thousands of people take a few bytes each beyond
// their text, where a hash of separate strings takes a hundred.
class PackedNames {
public:
  // In any order; of two texts for one id the first added counts.
  void add(qint64 id, const QByteArray& text) {
    // Appends without sorting, so a table loads in one pass; the index is sorted on the next
    // find().
    entries.push_back({id, quint32(buffer.size()), quint32(text.size())});
    buffer += text;
    sorted = false;
  }
  // Not const, because the first find() after any add() sorts the index; after that it is a binary
  // search, and the bytes are returned as a new array.
  std::optional<QByteArray> find(qint64 id) {
    if (!sorted) sortById();
    const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                        [](const Entry& entry, qint64 wanted) { return entry.id < wanted; });
    if (found == entries.end() || found->id != id) return std::nullopt;
    return QByteArray(buffer.constData() + found->offset, qsizetype(found->size));
  }

private:
  struct Entry {
    qint64 id;
    quint32 offset;
    quint32 size;
  };
  void sortById() {
    // The sort is stable, so among entries with one id the first one added comes first and
    // unique() keeps it: add(5, "A") then add(5, "B") makes find(5) give "A". The bytes of dropped
    // entries stay in the buffer.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    entries.erase(
        std::unique(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id == b.id; }),
        entries.end());
    entries.shrink_to_fit();
    buffer.squeeze();
    sorted = true;
  }
  std::vector<Entry> entries;
  QByteArray buffer;
  // An empty index counts as sorted.
  bool sorted = true;
};

// What an OwnerType points at, as ownerKind() names it.
std::optional<LinkKind> ownerLink(qint64 ownerType) {
  // Caches every OwnerType seen, including those that name no kind; after 1000 types, further ones
  // are worked out at each call instead of stored.
  thread_local QHash<qint64, std::optional<LinkKind>> known;
  const auto found = known.constFind(ownerType);
  if (found != known.constEnd()) return *found;
  const std::optional<LinkKind> link = linkKindNamed(ownerKind(ownerType).toLatin1());
  if (known.size() < 1000) known.insert(ownerType, link);
  return link;
}

// The lookups of one connection. Every table is read whole the first time a
// value needs it; a change to the tree empties them all.
class Lookups {
public:
  // Neither the connection nor the style is owned; registerReadableFunctions() frees this object
  // through SQLite.
  Lookups(sqlite3* connection, const DateStyle* dateStyle) : db(connection), style(dateStyle) {}

  // The tree's format with the connection's style over it.
  DateFormat dateFormat() {
    const DateFormat tree = treeDateFormat();
    return style ? style->over(tree) : tree;
  }

  DateFormat treeDateFormat() {
    refreshIfChanged();
    // Cached until refreshIfChanged() clears it. Setting 0 is used when ConfigTable has no RecType
    // 1 row or cannot be read; the callback returns false after the first row, so that row alone
    // counts.
    if (!format) {
      format = dateFormatFromSetting(0);
      eachRow("SELECT DataRec FROM ConfigTable WHERE RecType = 1", [this](sqlite3_stmt* row) {
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(row, 0)), sqlite3_column_bytes(row, 0));
        format = dateFormatFromSetting(dateFormatSettingOf(bytes));
        return false;
      });
    }
    return *format;
  }

  // The name of record id of the kind; nothing when there is no such record.
  std::optional<QByteArray> nameOf(LinkKind kind, qint64 id) {
    refreshIfChanged();
    // Events are kept in their own id-sorted list, because their names are composed at each call
    // from a fact and an owner.
    if (kind == LinkKind::Event) return eventName(id);
    return namesOf(kind).find(id);
  }

  QByteArray ownerName(qint64 ownerType, qint64 id) {
    const std::optional<LinkKind> link = ownerLink(ownerType);
    // An OwnerType that names no link kind shows as its code word and the id in parentheses, such
    // as "(<word> 7)".
    if (!link) return QStringLiteral("(%1 %2)").arg(codeWord(CodeKind::OwnerType, ownerType)).arg(id).toUtf8();
    return linkText(*link, id);
  }

  QByteArray linkText(LinkKind kind, qint64 id) {
    // 0 means no link, so it gives an empty text, not NULL and not "(missing 0)".
    if (id == 0) return QByteArray("");
    // nameOf() loads the kind's table first, and that load fills unnamedAlone for the kind; the
    // check below relies on this order.
    const std::optional<QByteArray> name = nameOf(kind, id);
    if (!name) return QStringLiteral("(missing %1)").arg(id).toUtf8();
    // A name that another record of its kind has too, or none at all, names
    // its record only with the record's number: "Church [12]", "[12]".
    if (kind != LinkKind::Event && unnamedAlone[kind].contains(id)) return withId(QString::fromUtf8(*name), id);
    return *name;
  }

private:
  // One event row: its id, its fact type, and what owns it. That is enough to name the event
  // without reading the table again.
  struct EventOwner {
    qint64 id = 0;
    qint64 type = 0;
    qint64 ownerType = 0;
    qint64 ownerId = 0;
  };

  void refreshIfChanged() {
    // The pager learns of another program's changes when a read begins; a
    // statement that reads no table begins none, so this one looks.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE)
      eachRow("SELECT 1 FROM sqlite_master LIMIT 1", [](sqlite3_stmt*) { return false; });
    // Both counters are compared: if either has moved, every cache is emptied and the tables are
    // read again on the next lookup. The seen values start at -1, so the first call records the
    // real ones.
    int version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    const sqlite3_int64 changes = sqlite3_total_changes64(db);
    if (version == seenVersion && changes == seenChanges) return;
    seenVersion = version;
    seenChanges = changes;
    // Everything is cleared together, because event names depend on fact, person and other tables.
    format.reset();
    names.clear();
    unnamedAlone.clear();
    events.reset();
  }

  // Runs a query of the tree; a table or column the file lacks reads as no rows.
  bool eachRow(const char* sql, const std::function<bool(sqlite3_stmt*)>& take) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      // After a failed prepare the statement is NULL, so this finalize does nothing.
      sqlite3_finalize(statement);
      return false;
    }
    while (sqlite3_step(statement) == SQLITE_ROW)
      if (!take(statement)) break;
    sqlite3_finalize(statement);
    return true;
  }

  // The name of every record of a table with a name column, "[id]" after it when asked.
  // Without the id, the records whose name (spaces around it aside) another
  // record has too, or that have none, are noted in unnamedAlone.
  void readNames(LinkKind kind, PackedNames& into, const char* sql, bool showId) {
    QHash<QString, qint64> firstWith;  // a name -> the first record with it; 0 once a second has it
    QSet<qint64>& alone = unnamedAlone[kind];
    eachRow(sql, [&](sqlite3_stmt* row) {
      const qint64 id = sqlite3_column_int64(row, 0);
      QString name = columnText(row, 1);
      // A third column, when the query has one, stands in for an empty name: a media item with no
      // caption shows its file.
      if (name.isEmpty() && sqlite3_column_count(row) > 2) name = columnText(row, 2);
      into.add(id, showId ? withId(name, id) : name.toUtf8());
      // Names that carry their id are already distinct, so no tracking is needed for them.
      if (showId) return true;
      const QString key = name.trimmed();
      if (key.isEmpty()) {
        alone.insert(id);
        return true;
      }
      // With places 4 "Boston", 9 "Boston " and 11 "Boston": 4 is stored as first, 9 matches after
      // trimming, so 4 and 9 go into alone and the entry becomes 0, and 11 is then added alone.
      // All three show their number.
      const auto seen = firstWith.find(key);
      if (seen == firstWith.end()) {
        firstWith.insert(key, id);
      } else {
        if (*seen != 0) alone.insert(*seen);
        alone.insert(id);
        *seen = 0;
      }
      return true;
    });
  }

  PackedNames& namesOf(LinkKind kind) {
    const auto known = names.find(kind);
    if (known != names.end()) return known->second;
    // The entry is created before the query, so a kind whose table cannot be read stays cached as
    // empty until the next refresh instead of being queried at each call.
    PackedNames& into = names[kind];
    // NOT INDEXED: the name columns' indexes need RMNOCASE, which a connection may lack.
    switch (kind) {
      case LinkKind::Person:
        // Only primary names are read, in NameID order, so for a person with more than one primary
        // name, the lowest NameID is the one PackedNames keeps.
        eachRow("SELECT OwnerID, Surname, Given FROM NameTable NOT INDEXED WHERE IsPrimary = 1 ORDER BY NameID",
                [&](sqlite3_stmt* row) {
                  const qint64 id = sqlite3_column_int64(row, 0);
                  into.add(id, withId(personName(columnText(row, 1), columnText(row, 2)), id));
                  return true;
                });
        break;
      case LinkKind::Name:
        // Keyed by NameID, but the number shown is OwnerID, the person's, so every name of person
        // 3 ends with "[3]".
        eachRow("SELECT NameID, Surname, Given, OwnerID FROM NameTable NOT INDEXED", [&](sqlite3_stmt* row) {
          into.add(sqlite3_column_int64(row, 0),
                   withId(personName(columnText(row, 1), columnText(row, 2)), sqlite3_column_int64(row, 3)));
          return true;
        });
        break;
      // The primary surnames of father and mother are joined with " & ": "Kennedy & Fitzgerald
      // [2]". A spouse of 0, one not found, or one with an empty surname is left out, which gives
      // "Kennedy [2]" or "[2]".
      case LinkKind::Family: {
        PackedNames surnames;
        eachRow("SELECT OwnerID, Surname FROM NameTable NOT INDEXED WHERE IsPrimary = 1 ORDER BY NameID",
                [&](sqlite3_stmt* row) {
                  surnames.add(sqlite3_column_int64(row, 0), columnText(row, 1).toUtf8());
                  return true;
                });
        eachRow("SELECT FamilyID, FatherID, MotherID FROM FamilyTable", [&](sqlite3_stmt* row) {
          QStringList spouses;
          for (int column : {1, 2}) {
            const QString surname =
                QString::fromUtf8(surnames.find(sqlite3_column_int64(row, column)).value_or(QByteArray()));
            if (!surname.isEmpty()) spouses << surname;
          }
          const qint64 id = sqlite3_column_int64(row, 0);
          into.add(id, withId(spouses.join(QStringLiteral(" & ")), id));
          return true;
        });
        break;
      }
      case LinkKind::Source:
        readNames(kind, into, "SELECT SourceID, Name FROM SourceTable NOT INDEXED", true);
        break;
      case LinkKind::Citation:
        // A citation shows its own name, or its source's when that is empty. If CitationName
        // cannot be read, the prepare fails and the fallback shows the source's name alone.
        if (!eachRow("SELECT c.CitationID, c.CitationName, s.Name FROM CitationTable AS c LEFT JOIN SourceTable AS s "
                     "NOT INDEXED ON s.SourceID = c.SourceID",
                     [&](sqlite3_stmt* row) {
                       const qint64 id = sqlite3_column_int64(row, 0);
                       QString name = columnText(row, 1);
                       if (name.isEmpty()) name = columnText(row, 2);
                       into.add(id, withId(name, id));
                       return true;
                     }))
          readNames(kind, into,
                    "SELECT c.CitationID, s.Name FROM CitationTable AS c LEFT JOIN SourceTable AS s NOT INDEXED "
                    "ON s.SourceID = c.SourceID",
                    true);
        break;
      case LinkKind::Place:
        // Places, facts, roles and templates are read without their number, so readNames() notes
        // which of them share a name or have none.
        readNames(kind, into, "SELECT PlaceID, Name FROM PlaceTable NOT INDEXED", false);
        break;
      case LinkKind::Fact:
        readNames(kind, into, "SELECT FactTypeID, Name FROM FactTypeTable NOT INDEXED", false);
        break;
      case LinkKind::Media:
        readNames(kind, into, "SELECT MediaID, Caption, MediaFile FROM MultimediaTable NOT INDEXED", true);
        break;
      case LinkKind::Role:
        readNames(kind, into, "SELECT RoleID, RoleName FROM RoleTable NOT INDEXED", false);
        break;
      case LinkKind::Task:
        // The LIMIT 0 query only checks whether TaskTable can be prepared; if it cannot, tasks are
        // read from ResearchTable.
        if (!eachRow("SELECT 1 FROM TaskTable LIMIT 0", [](sqlite3_stmt*) { return false; }))
          readNames(kind, into, "SELECT TaskID, Name FROM ResearchTable NOT INDEXED", true);
        else
          readNames(kind, into, "SELECT TaskID, Name FROM TaskTable NOT INDEXED", true);
        break;
      case LinkKind::Address:
        readNames(kind, into, "SELECT AddressID, Name FROM AddressTable NOT INDEXED", true);
        break;
      case LinkKind::Template:
        readNames(kind, into, "SELECT TemplateID, Name FROM SourceTemplateTable NOT INDEXED", false);
        break;
      case LinkKind::Tag:
        readNames(kind, into, "SELECT TagID, TagName FROM TagTable NOT INDEXED", true);
        break;
      case LinkKind::Event:
        // Events never fill a PackedNames, because nameOf() sends them to eventName(); this leaves
        // the entry empty.
        break;
    }
    return into;
  }

  // "Birth of Kennedy, Joseph Patrick [3]": the fact and its owner.
  std::optional<QByteArray> eventName(qint64 id) {
    // Loaded once per refresh: a single pass over EventTable, and a sort only when the rows were
    // not already in id order.
    if (!events) {
      events.emplace();
      // In key order already (the rowid's); sorted all the same should that change.
      eachRow("SELECT EventID, EventType, OwnerType, OwnerID FROM EventTable", [this](sqlite3_stmt* row) {
        events->push_back({sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), sqlite3_column_int64(row, 2),
                           sqlite3_column_int64(row, 3)});
        return true;
      });
      const auto byId = [](const EventOwner& a, const EventOwner& b) { return a.id < b.id; };
      if (!std::is_sorted(events->begin(), events->end(), byId)) std::stable_sort(events->begin(), events->end(), byId);
      events->shrink_to_fit();
    }
    const auto found = std::lower_bound(events->begin(), events->end(), id,
                                        [](const EventOwner& event, qint64 wanted) { return event.id < wanted; });
    if (found == events->end() || found->id != id) return std::nullopt;
    const std::optional<QByteArray> fact = nameOf(LinkKind::Fact, found->type);
    // The fact is named through nameOf(), so a shared fact name gets no number here; a fact type
    // with no name shows as "Fact 7".
    const QByteArray factName = fact ? *fact : QStringLiteral("Fact %1").arg(found->type).toUtf8();
    // The owner goes through ownerName(), for example "Birth of " followed by "Kennedy, Joseph
    // Patrick [3]".
    return factName + " of " + ownerName(found->ownerType, found->ownerId);
  }

  sqlite3* db;
  const DateStyle* style;  // the connection's, read at each call; none: the tree's format
  int seenVersion = -1;
  sqlite3_int64 seenChanges = -1;
  std::optional<DateFormat> format;
  std::map<LinkKind, PackedNames> names;
  // Of the kinds shown without a number, the records whose name does not tell
  // them from the others of their kind.
  std::map<LinkKind, QSet<qint64>> unnamedAlone;
  std::optional<std::vector<EventOwner>> events;  // by id
};

// The user data is the Lookups that registerReadableFunctions() passed with every function.
Lookups& lookupsOf(sqlite3_context* context) { return *static_cast<Lookups*>(sqlite3_user_data(context)); }

void resultText(sqlite3_context* context, const QByteArray& utf8) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because the array is gone once this returns.
  sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* context, const QString& text) { resultText(context, text.toUtf8()); }

// As in columnText(): text before bytes, and a NULL value gives an empty string.
QString argumentText(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// Numeric affinity is applied first, so the text '12' counts as an integer and '12a' does not.
bool isInteger(sqlite3_value* value) { return sqlite3_value_numeric_type(value) == SQLITE_INTEGER; }

void rmDate(sqlite3_context* context, int, sqlite3_value** argv) {
  // NULL stays NULL; any other value is read as date text.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  resultText(context, displayDateText(argumentText(argv[0]), lookupsOf(context).dateFormat()));
}

void rmSortDate(sqlite3_context* context, int, sqlite3_value** argv) {
  // Only integers are sort dates; text, reals and NULL come back unchanged.
  if (!isInteger(argv[0])) return sqlite3_result_value(context, argv[0]);
  resultText(context, displaySortDate(sqlite3_value_int64(argv[0]), lookupsOf(context).dateFormat()));
}

void rmSortDateOf(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  sqlite3_result_int64(context, sortDateOf(argumentText(argv[0])));
}

// Integers and reals are read as a day number; anything else, NULL included, is returned as it is.
void rmModDate(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_numeric_type(argv[0]);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return sqlite3_result_value(context, argv[0]);
  resultText(context, dayNumberText(sqlite3_value_double(argv[0])));
}

void rmOwner(sqlite3_context* context, int, sqlite3_value** argv) {
  // argv[0] is the OwnerType and argv[1] the id; if either is not an integer, the id comes back
  // unchanged.
  if (!isInteger(argv[0]) || !isInteger(argv[1])) return sqlite3_result_value(context, argv[1]);
  resultText(context, lookupsOf(context).ownerName(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1])));
}

void rmLink(sqlite3_context* context, int, sqlite3_value** argv) {
  const std::optional<LinkKind> kind =
      linkKindNamed(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
  // An unknown or NULL kind fails the whole statement instead of passing the value through.
  if (!kind) return sqlite3_result_error(context, "rm_link: unknown kind", -1);
  if (!isInteger(argv[1])) return sqlite3_result_value(context, argv[1]);
  resultText(context, lookupsOf(context).linkText(*kind, sqlite3_value_int64(argv[1])));
}

// The kinds whose names end with a number, theirs or their person's ("[3]"),
// that is not part of the record's own name.
bool endsWithNumber(LinkKind kind) {
  return kind != LinkKind::Event && kind != LinkKind::Place && kind != LinkKind::Fact && kind != LinkKind::Role &&
         kind != LinkKind::Template;
}

// Unlike rm_link(), a non-integer id or a missing record gives NULL, and id 0 also gives NULL when
// no record has it.
void rmLinkName(sqlite3_context* context, int, sqlite3_value** argv) {
  const std::optional<LinkKind> kind =
      linkKindNamed(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
  if (!kind) return sqlite3_result_error(context, "rm_link_name: unknown kind", -1);
  if (!isInteger(argv[1])) return sqlite3_result_null(context);
  const std::optional<QByteArray> shown = lookupsOf(context).nameOf(*kind, sqlite3_value_int64(argv[1]));
  if (!shown) return sqlite3_result_null(context);
  qsizetype size = shown->size();
  // The number is cut together with the space before it: "Kennedy, Joseph Patrick [3]" becomes
  // "Kennedy, Joseph Patrick", and "[12]" becomes an empty text. Kinds shown without a number keep
  // a name that ends in "]" whole.
  if (endsWithNumber(*kind) && shown->endsWith(']')) {
    const qsizetype open = shown->lastIndexOf('[');
    if (open >= 0) size = open > 0 && shown->at(open - 1) == ' ' ? open - 1 : open;
  }
  sqlite3_result_text(context, shown->constData(), int(size), SQLITE_TRANSIENT);
}

void rmCode(sqlite3_context* context, int, sqlite3_value** argv) {
  const std::optional<CodeKind> kind = codeKindNamed(argumentText(argv[0]));
  if (!kind) return sqlite3_result_error(context, "rm_code: unknown kind", -1);
  if (!isInteger(argv[1])) return sqlite3_result_value(context, argv[1]);
  resultText(context, codeWord(*kind, sqlite3_value_int64(argv[1])));
}

void rmText(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  // Blobs and texts are read; numbers and NULL are returned as they are. For a text value,
  // sqlite3_value_blob gives its bytes.
  if (type != SQLITE_BLOB && type != SQLITE_TEXT) return sqlite3_result_value(context, argv[0]);
  const QByteArray bytes(static_cast<const char*>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]));
  resultText(context, blobText(bytes));
}

// Given only with the last function, so the shared Lookups is deleted exactly once.
void destroyLookups(void* lookups) { delete static_cast<Lookups*>(lookups); }

}  // namespace

bool registerReadableFunctions(sqlite3* db, const DateStyle* style) {
  using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
  struct Entry {
    const char* name;
    int arguments;
    Function function;
    bool pure;  // depends on its arguments alone
  };
  const Entry entries[] = {{"rm_date", 1, rmDate, false},
                           {"rm_sortdate", 1, rmSortDate, false},
                           {"rm_sortdate_of", 1, rmSortDateOf, true},
                           {"rm_moddate", 1, rmModDate, false},
                           {"rm_owner", 2, rmOwner, false},
                           {"rm_link", 2, rmLink, false},
                           {"rm_link_name", 2, rmLinkName, false},
                           {"rm_code", 2, rmCode, true},
                           {"rm_text", 1, rmText, true}};
  // One set of lookups per connection, freed with it (the last function's destructor).
  auto lookups = std::make_unique<Lookups>(db, style);
  Lookups* shared = lookups.get();
  bool ok = true;
  const int count = int(std::size(entries));
  for (int i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    // Only functions that depend on their arguments alone are marked deterministic and innocuous.
    // The others read tables, the style or the clock, so SQLite must not reuse or factor out their
    // results.
    const int flags = SQLITE_UTF8 | (e.pure ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
    const bool last = i == count - 1;
    // The call comes before "&& ok", so every function is still registered after one fails, and
    // the result reports whether all of them succeeded.
    ok = sqlite3_create_function_v2(db, e.name, e.arguments, flags, shared, e.function, nullptr, nullptr,
                                    last ? destroyLookups : nullptr) == SQLITE_OK &&
         ok;
  }
  // SQLite owns the lookups now (it calls the destructor even when registering failed).
  lookups.release();
  return ok;
}
