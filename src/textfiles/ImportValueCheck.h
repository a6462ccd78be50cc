#pragma once
// What an import checks in the fields of a record before it writes it into
// one of the genealogy program's tables. A value its column cannot hold as
// the program stores it refuses the whole file, so that nothing of a file
// laid out for other columns, or of a file of readable values, reaches the
// tree:
// - an INTEGER column (OwnerID, IsPrivate, SortDate...) takes a whole number,
//   as SQLite stores one (" 42", "4.0" and "4e1" are whole numbers too);
// - a REAL column (EditDate...) takes any number;
// - a date column (Date, Date1 to Date3) takes a date text the program
//   writes (format/RmDate): "", ".", "T" and words, "D.+19210113..+00000000..".
// An empty field is not checked: it gets the program's value for an empty
// field. A table's key, the columns the program does not have and every
// column of the user's own tables are written as given.
//
//   const ImportValueCheck check("EventTable", {{1, "OwnerID"}, {7, "Date"}});
//   if (const std::optional<ValueRefusal> bad = check.firstRefused(pieces)) refuse(*bad);

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

enum class ColumnRule { None, WholeNumber, Number, SortDate, DateText };

// The rule of a column of the program's tables (format/EmptyValues): sort
// dates are whole numbers too. None for every other column.
ColumnRule columnRule(const QString& table, const QString& column);

// The storage class SQLite gives a text stored into a column of INTEGER
// affinity: Integer for a whole number in range, Real for another number,
// Text for anything else (hexadecimal, "inf", a number with words around it).
enum class StoredAs { Text, Integer, Real };
StoredAs storedAsInInteger(QByteArrayView text);

// True when the text has the shape of a value Tarnwick's readable values
// write into a column of the rule: a link ("Ashworth, Ann [3]", "(missing
// 12)"), a code word ("No", "Female"), a local time ("2025-09-21 14:27:36");
// in a date or sort date column also "no date" and a date as people write it
// ("about 13 January 1921").
bool looksReadable(ColumnRule rule, QStringView text);

struct ValueRefusal {
  qsizetype field = 0;  // the field's place in the record, from 0
  QString column;
  ColumnRule rule = ColumnRule::None;
  QString value;                // the field as read
  bool readableValues = false;  // some refused field of the record looks like a readable value
};

class ImportValueCheck {
public:
  struct MappedColumn {
    qsizetype field;  // the field's place in the record
    QString column;
  };
  ImportValueCheck(const QString& table, const std::vector<MappedColumn>& columns);

  // False when no column of the mapping has a rule: nothing to check.
  bool checksAnything() const { return !checked.empty(); }
  // The first field of the record (cut into pieces) its column refuses.
  std::optional<ValueRefusal> firstRefused(const std::vector<QByteArrayView>& pieces) const;

private:
  struct Checked {
    qsizetype field;
    QString column;
    ColumnRule rule;
  };
  std::vector<Checked> checked;
};
