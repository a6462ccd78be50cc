#include "db/DerivedValues.h"

#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "format/EmptyValues.h"
#include "format/ModDate.h"
#include "format/NameMatch.h"
#include "format/PlaceReverse.h"
#include "format/RmDate.h"
#include "format/SortDate.h"
#include "format/UniqueId.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {
const QString kModDate = QStringLiteral("UTCModDate");

using Derivation = QVariant (*)(const QVariant& source);

QVariant sortDateValue(const QVariant& date) { return DerivedValues::sortDateOf(date.toString()); }
QVariant reverseValue(const QVariant& name) { return PlaceReverse::of(name.toString()); }
QVariant matchValue(const QVariant& part) { return NameMatch::of(part.toString()); }

bool named(const QString& name, const char* expected) {
  return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// The columns the program keeps in step with another column of the same row,
// table by table. What its own trees show (tests/fixtures/real-trees and a
// version 11 tree):
// - EventTable.SortDate follows Date: every event of the four trees, but for
//   those whose sort date their author set by hand (their notes say so).
// - PlaceTable.Reverse and NameTable's match forms follow their sources: every
//   place and name of the version 8 tree (trees converted from version 7 leave
//   them empty until the row is next saved).
// - MultimediaTable.SortDate does NOT follow Date: all six dated media of a
//   version 11 tree keep the sort date of no date. It is left out below, so a
//   new media record gets "no date" and a changed date leaves the sort date.
// - NameTable.SortDate, FANTable, TaskTable (ResearchTable before version 8),
//   ResearchItemTable and version 7's MediaLinkTable: the trees hold no dated
//   row of these, so nothing shows the program leaving them; their sort dates
//   follow their dates, as an event's do. The deep checks compare only what
//   the trees show (checks/DeepChecks.cpp).
struct Follows {
  const char* table;
  const char* target;
  const char* source;
  Derivation derive;
};
// clang-format off
constexpr Follows kFollows[] = {
    {"EventTable", "SortDate", "Date", sortDateValue},
    {"PlaceTable", "Reverse", "Name", reverseValue},
    {"NameTable", "SurnameMP", "Surname", matchValue},
    {"NameTable", "GivenMP", "Given", matchValue},
    {"NameTable", "NicknameMP", "Nickname", matchValue},
    {"NameTable", "SortDate", "Date", sortDateValue},
    {"FANTable", "SortDate", "Date", sortDateValue},
    {"TaskTable", "SortDate1", "Date1", sortDateValue},
    {"TaskTable", "SortDate2", "Date2", sortDateValue},
    {"TaskTable", "SortDate3", "Date3", sortDateValue},
    {"ResearchTable", "SortDate1", "Date1", sortDateValue},
    {"ResearchTable", "SortDate2", "Date2", sortDateValue},
    {"ResearchTable", "SortDate3", "Date3", sortDateValue},
    {"ResearchItemTable", "SortDate", "Date", sortDateValue},
    {"MediaLinkTable", "SortDate", "Date", sortDateValue},
};
// clang-format on

// NameTable's BirthYear and DeathYear follow the years of the person's birth
// (fact type 1) and death (fact type 2): in the version 8 tree every name,
// alternate names too, holds the years of its person's events, 0 where there
// is none. Nothing there shows a christening or burial standing in for them.
struct PersonYear {
  const char* column;
  int eventType;
};
constexpr PersonYear kPersonYears[] = {{"BirthYear", 1}, {"DeathYear", 2}};

// The fact of the type whose year the names keep, when a person has several:
// the primary one, else the first by date, then by record number.
const char* const kPersonEventDate =
    "SELECT Date FROM EventTable WHERE OwnerType = 0 AND OwnerID = ?1 AND EventType = ?2 "
    "ORDER BY IsPrimary DESC, SortDate, EventID LIMIT 1";

// The time of a write, where the program keeps it. Version 7 keeps no
// UTCModDate: its EditDate is the day a person was changed (whole days, as
// every person of the version 7 tree has it) and the moment an event was
// (day and time, as every event there has it), in local time; a name's
// EditDate stays 0 (the name of that tree has 0).
enum class Stamp { None, Utc, LocalMoment, LocalDay };

Stamp stampOf(const QString& table, const QString& column) {
  if (column.compare(kModDate, Qt::CaseInsensitive) == 0) return Stamp::Utc;
  if (!named(column, "EditDate")) return Stamp::None;
  if (named(table, "PersonTable")) return Stamp::LocalDay;
  if (named(table, "EventTable")) return Stamp::LocalMoment;
  return Stamp::None;
}

QVariant stampValue(Stamp stamp) {
  switch (stamp) {
    case Stamp::None:
      return {};
    case Stamp::Utc:
      return DerivedValues::now();
    case Stamp::LocalMoment:
      return ModDate::localOf(GeneralMethods::now());
    case Stamp::LocalDay:
      return std::floor(ModDate::localOf(GeneralMethods::now()));
  }
  return {};
}

bool isPersonTable(const QString& table) { return named(table, "PersonTable"); }

struct TableColumn {
  QString name;
  bool key = false;
};

// The program's tables only; any other table gets no column at all.
std::vector<TableColumn> columnsOf(RootsMagicDatabase& db, const QString& table) {
  std::vector<TableColumn> columns;
  if (!EmptyValues::knowsTable(table)) return columns;
  const QueryResult info = db.select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?1)"), {table});
  for (const QStringList& row : info.rows.rows) columns.push_back({row[0], row[1].toInt() > 0});
  return columns;
}

int indexOf(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool isEmpty(const QVariant& value) {
  return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// The year of the person's fact of that type; nothing when they have none.
std::optional<int> personYear(RootsMagicDatabase& db, const QVariant& person, int eventType) {
  Statement event = db.prepare(QLatin1String(kPersonEventDate), {person, eventType});
  if (!event.next()) return std::nullopt;
  return DerivedValues::yearOf(event.text(0));
}
}  // namespace

InsertPlan::InsertPlan(RootsMagicDatabase& database, const QString& tableName, const QStringList& given)
    : db(&database), table(tableName), names(given), rules(size_t(given.size())) {
  const std::vector<TableColumn> columns = columnsOf(database, table);
  if (columns.empty()) return;  // not the program's table: written as given
  for (const TableColumn& column : columns) {
    if (column.key) continue;  // left to the database: a new rowid
    int at = indexOf(names, column.name);
    if (at < 0) {
      at = int(names.size());
      names << column.name;
      rules.emplace_back();
    }
    Column& rule = rules[size_t(at)];
    rule.empty = EmptyValues::of(table, column.name);
    if (const Stamp stamp = stampOf(table, column.name); stamp != Stamp::None) {
      rule.rule = Column::Rule::Stamp;
      rule.stamp = stampValue(stamp);
    } else if (isPersonTable(table) && named(column.name, "UniqueID")) {
      rule.rule = Column::Rule::UniqueId;
    } else if (!rule.empty.isNull()) {
      rule.rule = Column::Rule::EmptyValue;
    }
  }
  for (const Follows& follows : kFollows) {
    if (!named(table, follows.table)) continue;
    const int target = indexOf(names, QLatin1String(follows.target));
    const int source = indexOf(names, QLatin1String(follows.source));
    if (target < 0 || source < 0) continue;
    rules[size_t(target)].rule = Column::Rule::Follows;
    rules[size_t(target)].source = source;
    rules[size_t(target)].derive = follows.derive;
  }
  if (named(table, "NameTable")) {
    const int owner = indexOf(names, QStringLiteral("OwnerID"));
    for (const PersonYear& year : kPersonYears) {
      const int target = indexOf(names, QLatin1String(year.column));
      if (target < 0 || owner < 0) continue;
      rules[size_t(target)].rule = Column::Rule::PersonYear;
      rules[size_t(target)].source = owner;
      rules[size_t(target)].eventType = year.eventType;
    }
  }
}

void InsertPlan::complete(SqlValues& values) const {
  values.resize(size_t(names.size()));
  // Sources first: a value that follows another takes that one's final value.
  for (size_t i = 0; i < rules.size(); ++i) {
    const Column& rule = rules[i];
    switch (rule.rule) {
      case Column::Rule::AsGiven:
      case Column::Rule::Follows:
      case Column::Rule::PersonYear:
        break;
      case Column::Rule::Stamp:
        values[i] = rule.stamp;
        break;
      case Column::Rule::EmptyValue:
        if (isEmpty(values[i])) values[i] = rule.empty;
        break;
      case Column::Rule::UniqueId:
        if (isEmpty(values[i])) values[i] = UniqueId::make();
        break;
    }
  }
  for (size_t i = 0; i < rules.size(); ++i) {
    const Column& rule = rules[i];
    if (!isEmpty(values[i])) continue;
    if (rule.rule == Column::Rule::Follows) {
      const QVariant derived = rule.derive(values[size_t(rule.source)]);
      values[i] = derived.isNull() ? rule.empty : derived;
    } else if (rule.rule == Column::Rule::PersonYear) {
      const std::optional<int> year = personYear(*db, values[size_t(rule.source)], rule.eventType);
      values[i] = year ? QVariant(*year) : rule.empty;
    }
  }
}

namespace DerivedValues {
ColumnValues forInsert(RootsMagicDatabase& db, const QString& table, const ColumnValues& typed) {
  QStringList given;
  SqlValues values;
  for (const auto& [name, value] : typed) {
    given << name;
    values.push_back(value);
  }
  const InsertPlan plan(db, table, given);
  plan.complete(values);
  ColumnValues completed;
  for (int i = 0; i < plan.columns().size(); ++i) completed.emplace_back(plan.columns()[i], values[size_t(i)]);
  return completed;
}

ColumnValues forUpdate(RootsMagicDatabase& db, const QString& table, qint64 rowid, const ColumnValues& changed) {
  ColumnValues completed = changed;
  const std::vector<TableColumn> columns = columnsOf(db, table);
  if (columns.empty() || changed.empty()) return completed;
  QStringList tableNames;
  for (const TableColumn& column : columns) tableNames << column.name;
  QStringList changedNames;
  for (const auto& change : changed) changedNames << change.first;
  for (const Follows& follows : kFollows) {
    if (!named(table, follows.table)) continue;
    const int target = indexOf(tableNames, QLatin1String(follows.target));
    const int source = indexOf(tableNames, QLatin1String(follows.source));
    if (target < 0 || source < 0 || indexOf(changedNames, follows.target) >= 0) continue;
    QVariant from;
    if (const int changedSource = indexOf(changedNames, follows.source); changedSource >= 0) {
      from = changed[size_t(changedSource)].second;
    } else {
      // An unchanged source still fills a derived value that is missing, as
      // in rows a conversion from version 7 left without one: the program
      // writes the whole row when it saves it.
      Statement row = db.prepare(
          QStringLiteral("SELECT %1 IS NULL, %2 FROM %3 WHERE rowid = ?1")
              .arg(DatabaseMethods::quoteIdentifier(tableNames[target]),
                   DatabaseMethods::quoteIdentifier(tableNames[source]), DatabaseMethods::quoteIdentifier(table)),
          {rowid});
      if (!row.next() || row.int64(0) == 0 || row.isNull(1)) continue;
      from = row.text(1);
    }
    const QVariant derived = follows.derive(from);
    if (!derived.isNull()) completed.emplace_back(tableNames[target], derived);
  }
  if (named(table, "NameTable")) {
    // The program writes a name's years from its person's events whenever it
    // writes the name; a person without such an event keeps what the name has.
    QVariant owner;
    if (const int changedOwner = indexOf(changedNames, QStringLiteral("OwnerID")); changedOwner >= 0) {
      owner = changed[size_t(changedOwner)].second;
    } else {
      Statement row = db.prepare(QStringLiteral("SELECT OwnerID FROM NameTable WHERE rowid = ?1"), {rowid});
      if (row.next()) owner = row.int64(0);
    }
    for (const PersonYear& year : kPersonYears) {
      const int target = indexOf(tableNames, QLatin1String(year.column));
      if (target < 0 || owner.isNull() || indexOf(changedNames, QLatin1String(year.column)) >= 0) continue;
      if (const std::optional<int> found = personYear(db, owner, year.eventType))
        completed.emplace_back(tableNames[target], *found);
    }
  }
  for (const QString& column : tableNames) {
    const Stamp stamp = stampOf(table, column);
    if (stamp == Stamp::None) continue;
    const int given = indexOf(changedNames, column);
    if (given >= 0)
      completed[size_t(given)].second = stampValue(stamp);
    else
      completed.emplace_back(column, stampValue(stamp));
  }
  return completed;
}

Assignment changeStamp(RootsMagicDatabase& db, const QString& table, int parameter) {
  for (const TableColumn& column : columnsOf(db, table)) {
    const Stamp stamp = stampOf(table, column.name);
    if (stamp == Stamp::None) continue;
    return {
        QStringLiteral(", ") + DatabaseMethods::quoteIdentifier(column.name) + QStringLiteral(" = ?%1").arg(parameter),
        {stampValue(stamp)}};
  }
  return {};
}

qint64 sortDateOf(const QString& dateText) { return ::sortDateOf(QStringView(dateText)); }

double now() { return ModDate::of(GeneralMethods::now()); }

bool changesOtherRows(const QString& table) { return named(table, "EventTable"); }

bool followWrites(RootsMagicDatabase& db, const QString& table, const std::vector<qint64>& rowids) {
  if (!changesOtherRows(table) || rowids.empty()) return true;
  const std::vector<TableColumn> nameColumns = columnsOf(db, QStringLiteral("NameTable"));
  bool stamped = false;
  for (const TableColumn& column : nameColumns)
    stamped = stamped || column.name.compare(kModDate, Qt::CaseInsensitive) == 0;
  // The names of the persons whose events of the type were written, each
  // set to its person's year where it differs; rowids go in as a JSON array,
  // many at a time.
  constexpr size_t kRowsAtATime = 10000;
  for (const PersonYear& year : kPersonYears) {
    bool hasColumn = false;
    for (const TableColumn& column : nameColumns) hasColumn = hasColumn || named(column.name, year.column);
    if (!hasColumn) continue;
    const QString column = DatabaseMethods::quoteIdentifier(QLatin1String(year.column));
    const QString personsYear = QStringLiteral(
        "(SELECT rm_year_of(e.Date) FROM EventTable AS e WHERE e.OwnerType = 0 AND e.OwnerID = NameTable.OwnerID "
        "AND e.EventType = ?2 ORDER BY e.IsPrimary DESC, e.SortDate, e.EventID LIMIT 1)");
    const QString persons =
        QStringLiteral(
            "OwnerID IN (SELECT OwnerID FROM EventTable WHERE rowid IN (SELECT value FROM json_each(?1)) "
            "AND OwnerType = 0 AND EventType = ?2) AND %1 IS NOT %2")
            .arg(column, personsYear);
    // Looked for first: a write that changes no name must not need what
    // changing a name needs (the RMNOCASE collation of its indexes).
    const QString count = QStringLiteral("SELECT count(*) FROM NameTable WHERE ") + persons;
    const QString update =
        QStringLiteral("UPDATE NameTable SET %1 = %2%3 WHERE ")
            .arg(column, personsYear, stamped ? QStringLiteral(", \"UTCModDate\" = ?3") : QString()) +
        persons;
    for (size_t first = 0; first < rowids.size(); first += kRowsAtATime) {
      QStringList keys;
      for (size_t i = first; i < std::min(rowids.size(), first + kRowsAtATime); ++i) keys << QString::number(rowids[i]);
      SqlValues values{QLatin1Char('[') + keys.join(QLatin1Char(',')) + QLatin1Char(']'), year.eventType};
      const QueryResult changing = db.select(count, values);
      if (!changing.ok) return false;
      if (changing.rows.text(0, 0) == QLatin1String("0")) continue;
      if (stamped) values.push_back(now());
      if (!db.sqlExecute(update, values)) return false;
    }
  }
  return true;
}

int yearOf(const QString& dateText) {
  const RmDate date = parseDateText(dateText);
  if (date.kind != DateKind::Ordinary && date.kind != DateKind::Quaker && date.kind != DateKind::Quarter) return 0;
  return date.first.year;
}
}  // namespace DerivedValues
