// The rules the import checks fields by: which columns of the program's
// tables hold what, when SQLite keeps a text as a number (measured on SQLite
// itself), and which refused values have the shape of readable values.

#include "QtPrinters.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/ImportValueCheck.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

// Every text, stored into a column of INTEGER affinity by SQLite itself,
// gets the storage class the check expects of it.
TEST(ImportValueCheck, TellsNumbersFromTextsAsSQLiteStoresThem) {
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connectInMemory());
  ASSERT_TRUE(db.sqlExecute(s("CREATE TABLE t (i INTEGER)")));
  struct Case {
    const char* text;
    StoredAs stored;
  };
  const Case cases[] = {
      {"42", StoredAs::Integer},
      {" 42\t", StoredAs::Integer},
      {"+7", StoredAs::Integer},
      {"-0", StoredAs::Integer},
      {"007", StoredAs::Integer},
      {"4.0", StoredAs::Integer},
      {"4e1", StoredAs::Integer},
      {"1.", StoredAs::Integer},
      {"9223372036854775807", StoredAs::Integer},
      {"-9223372036854775808", StoredAs::Integer},
      {"9223372036854775808", StoredAs::Real},
      {"-9223372036854775809", StoredAs::Real},
      {"4.5", StoredAs::Real},
      {".5", StoredAs::Real},
      {"1E-2", StoredAs::Real},
      {"1e999", StoredAs::Real},
      {"", StoredAs::Text},
      {" ", StoredAs::Text},
      {".", StoredAs::Text},
      {"-", StoredAs::Text},
      {"1e", StoredAs::Text},
      {"0x10", StoredAs::Text},
      {"inf", StoredAs::Text},
      {"1,5", StoredAs::Text},
      {"3 4", StoredAs::Text},
      {"12abc", StoredAs::Text},
      {"no date", StoredAs::Text},
      {"Ashworth, Jöhnny [3]", StoredAs::Text},
      {"D.+19500704..+00000000..", StoredAs::Text},
  };
  const char* const names[] = {"text", "integer", "real"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(storedAsInInteger(QByteArray(c.text)), c.stored);
    ASSERT_TRUE(db.sqlExecute(s("DELETE FROM t")));
    ASSERT_TRUE(db.sqlExecute(s("INSERT INTO t VALUES (?1)"), {s(c.text)}));
    EXPECT_EQ(db.select(s("SELECT typeof(i) FROM t")).rows.text(0, 0), s(names[int(c.stored)]));
  }
}

TEST(ImportValueCheck, ChecksTheColumnsOfTheProgramsTablesOnly) {
  struct Case {
    const char* table;
    const char* column;
    ColumnRule rule;
  };
  const Case cases[] = {
      {"EventTable", "OwnerID", ColumnRule::WholeNumber},
      {"eventtable", "ownerid", ColumnRule::WholeNumber},
      {"EventTable", "SortDate", ColumnRule::SortDate},
      {"EventTable", "Date", ColumnRule::DateText},
      {"TaskTable", "Date2", ColumnRule::DateText},
      {"EventTable", "EditDate", ColumnRule::Number},
      {"HealthTable", "Date", ColumnRule::Number},  // a day number there, not a date text
      {"EventTable", "Details", ColumnRule::None},
      {"EventTable", "EventID", ColumnRule::None},     // the key: the database refuses a text itself
      {"EventTable", "UTCModDate", ColumnRule::None},  // always the time of the write
      {"EventTable", "MyOwnColumn", ColumnRule::None},
      {"MyOwnTable", "OwnerID", ColumnRule::None},
  };
  for (const Case& c : cases) EXPECT_EQ(columnRule(s(c.table), s(c.column)), c.rule) << c.table << "." << c.column;
}

TEST(ImportValueCheck, KnowsTheShapesOfReadableValues) {
  struct Case {
    ColumnRule rule;
    const char* text;
    bool readable;
  };
  const Case cases[] = {
      {ColumnRule::WholeNumber, "Ashworth, Jöhnny [3]", true},
      {ColumnRule::WholeNumber, "Birth of Kennedy, Joseph Patrick [3]", true},
      {ColumnRule::WholeNumber, "(missing 123)", true},
      {ColumnRule::WholeNumber, "No", true},
      {ColumnRule::WholeNumber, "Female", true},
      {ColumnRule::WholeNumber, "color 3", true},
      {ColumnRule::Number, "2025-09-21 14:27:36", true},
      {ColumnRule::SortDate, "no date", true},
      {ColumnRule::SortDate, "before 13 January 1921", true},
      {ColumnRule::DateText, "about 13 January 1921", true},
      {ColumnRule::WholeNumber, "abc", false},
      {ColumnRule::WholeNumber, "no date", false},                // a sort date's words, not an owner's
      {ColumnRule::SortDate, "D.+19500704..+00000000..", false},  // a stored date a column off
      {ColumnRule::DateText, "31/12/1921", false},
      {ColumnRule::None, "No", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksReadable(c.rule, s(c.text)), c.readable) << c.text;
}

TEST(ImportValueCheck, NamesTheFirstFieldRefusedAndWhetherTheRecordLooksReadable) {
  const ImportValueCheck check(s("NameTable"),
                               {{1, s("OwnerID")}, {2, s("Surname")}, {3, s("Date")}, {4, s("IsPrivate")}});
  auto refusalOf = [&](std::vector<QByteArrayView> pieces) { return check.firstRefused(pieces); };
  EXPECT_FALSE(refusalOf({"9", "1", "Smith", "D.+19210113..+00000000..", "0"}));
  EXPECT_FALSE(refusalOf({"9", "", "Smith", "", ""}));  // empty fields get the program's values

  std::optional<ValueRefusal> refused = refusalOf({"9", "1", "Smith", "13/1/1921", "abc"});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->field, 3);
  EXPECT_EQ(refused->column, s("Date"));
  EXPECT_EQ(refused->value, s("13/1/1921"));
  EXPECT_FALSE(refused->readableValues);

  refused = refusalOf({"9", "1", "Smith", "13/1/1921", "No"});  // a later field gives it away
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->field, 3);
  EXPECT_TRUE(refused->readableValues);

  EXPECT_FALSE(ImportValueCheck(s("MyOwnTable"), {{0, s("OwnerID")}}).checksAnything());
}
