// Dates as people type them, read into the date text the program stores:
// first what the program's own users typed into the real trees (their notes
// keep the words) beside what the program stored for it, then every form
// people write, then the round trip display -> reading over every date the
// real trees hold and over every shape of date in every date format.

#include "RealTrees.h"
#include "format/DateReading.h"
#include "format/RmDate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct TypedCase {
  const char* typed;
  const char* stored;
  int setting = 0;  // the tree's DateFormat
};

// A row passes only if the text reads as a real date, not the text-date fallback, and gives
// exactly the stored form.
void expectReads(const TypedCase& c) {
  SCOPED_TRACE(std::string(c.typed) + " in format " + std::to_string(c.setting));
  // The tree's setting decides how numbers written alone are ordered.
  const DateReading reading = readDate(s(c.typed), dateFormatFromSetting(c.setting));
  EXPECT_EQ(reading.stored, s(c.stored));
  EXPECT_FALSE(reading.textDate);
}

// Events of rm9-sortdates.rmtree whose note holds the date as it was typed,
// with the date text the program stored for it.
const TypedCase kTypedIntoTheRealTrees[] = {
    {"14 Jan 1921", "D.+19210114..+00000000.."},
    {"1923-1924", "D-+19230000..+19240000.."},
    {"12da 2mo 1588", "Q.+15880212..+00000000.."},
    {"2200 -1", "D-+22000000..+00010000.."},
    {"from 2200 to 2300", "DS+22000000..+23000000.."},
    {"2200 or 2300", "DO+22000000..+23000000.."},
    {"between 2200 and 2300", "DR+22000000..+23000000.."},
    {"2200\u20132300", "D-+22000000..+23000000.."},
    {"2200\u2013100", "D-+22000000..+01000000.."},
    {"2200\u20131000", "D-+22000000..+10000000.."},
    {"2200\u20132299", "D-+22000000..+22990000.."},
    {"2000\u20132", "D-+20000000..+00020000.."},
    {"about 2000", "D.+20000000.A+00000000.."},
    {"say 2000", "D.+20000000.S+00000000.."},
    {"circa 2000", "D.+20000000.C+00000000.."},
    {"estimated 2000", "D.+20000000.E+00000000.."},
    {"calculated 2000", "D.+20000000.L+00000000.."},
    {"maybe 2000", "D.+20000000.?+00000000.."},
    {"perhaps 2000", "D.+20000000.1+00000000.."},
    {"apparently 2000", "D.+20000000.2+00000000.."},
    {"likely 2000", "D.+20000000.3+00000000.."},
    {"possibly 2000", "D.+20000000.4+00000000.."},
    {"probably 2000", "D.+20000000.5+00000000.."},
    {"certainly 2000", "D.+20000000.6+00000000.."},
    {"from 2100", "DF+21000000..+00000000.."},
    {"since 2100", "DI+21000000..+00000000.."},
    {"after 2100", "DA+21000000..+00000000.."},
    {"before 2100", "DB+21000000..+00000000.."},
    {"to 2100", "DT+21000000..+00000000.."},
    {"until 2100", "DU+21000000..+00000000.."},
    {"by 2100", "DY+21000000..+00000000.."},
    {"2000", "D.+20000000..+00000000.."},
    {"Q1 1922", "R.+19220100..+00000000.."},
    {"Q4 1922", "R.+19220400..+00000000.."},
};

TEST(DateReading, ReadsWhatTheProgramsUsersTypedAsTheProgramStoredIt) {
  // A second year shorter than the first is taken as written, not completed from the first:
  // "2200–100" stores year 100, and "2000–2" stores year 2.
  for (const TypedCase& c : kTypedIntoTheRealTrees) expectReads(c);
}

TEST(DateReading, ReadsEveryFormPeopleWrite) {
  // For numbers alone, "1.2.1921" is 1 February under setting 0 but 2 January under setting 3.
  // "13.1.1921" reads as 13 January under both settings because 13 cannot be a month, and
  // "1/13/1921" does the same under setting 0. A leading year is read as year-month-day.
  const TypedCase cases[] = {
      // Day, month and year in their orders; names full, short, any case.
      {"13 January 1921", "D.+19210113..+00000000.."},
      {"13 JANUARY 1921", "D.+19210113..+00000000.."},
      {"13 jan 1921", "D.+19210113..+00000000.."},
      {"13 Jan. 1921", "D.+19210113..+00000000.."},
      {"13 Sept 1921", "D.+19210913..+00000000.."},
      {"13 Sep 1921", "D.+19210913..+00000000.."},
      {"13th January 1921", "D.+19210113..+00000000.."},
      {"13th of January 1921", "D.+19210113..+00000000.."},
      {"Jan 13, 1921", "D.+19210113..+00000000.."},
      {"January 13 1921", "D.+19210113..+00000000.."},
      {"january 13th, 1921", "D.+19210113..+00000000.."},
      {"1921 Jan 13", "D.+19210113..+00000000.."},
      {"  13   January\t1921 ", "D.+19210113..+00000000.."},
      // Numbers alone: a year first, else the tree's order, else the one order that reads.
      {"1921-01-13", "D.+19210113..+00000000.."},
      {"1921-1-13", "D.+19210113..+00000000.."},
      {"13.1.1921", "D.+19210113..+00000000.."},
      {"13.1.1921", "D.+19210113..+00000000..", 3},
      {"1.2.1921", "D.+19210201..+00000000.."},
      {"1.2.1921", "D.+19210102..+00000000..", 3},
      {"1/2/1921", "D.+19210102..+00000000..", 4},
      {"1/13/1921", "D.+19210113..+00000000.."},
      {"13-1-1921", "D.+19210113..+00000000.."},
      {"29.2.1920", "D.+19200229..+00000000.."},
      // Parts of a date.
      {"January 1921", "D.+19210100..+00000000.."},
      {"Jan, 1921", "D.+19210100..+00000000.."},
      {"1921", "D.+19210000..+00000000.."},
      {"13 January", "D.+00000113..+00000000.."},
      {"January 13", "D.+00000113..+00000000.."},
      {"January", "D.+00000100..+00000000.."},
      {"13 ??? 1921", "D.+19210013..+00000000.."},
      {"??? 13, 1921", "D.+19210013..+00000000.."},
      {"300", "D.+03000000..+00000000.."},
      {"5", "D.+00050000..+00000000.."},
      {"January 0030", "D.+00300100..+00000000.."},
      // Before Christ, double years.
      {"1000 BC", "D.-10000000..+00000000.."},
      {"44 B.C.", "D.-00440000..+00000000.."},
      {"15 March 44 bc", "D.-00440315..+00000000.."},
      {"1 January 1588/9", "D.+15880101/.+00000000.."},
      {"12 January 1599/00", "D.+15990112/.+00000000.."},
      {"1599/1600", "D.+15990000/.+00000000.."},
      // Quaker dates and quarters.
      {"12th da 11th mo 1598", "Q.+15981112..+00000000.."},
      {"3rd mo 1601", "Q.+16010300..+00000000.."},
      {"12 day 2 month 1588", "Q.+15880212..+00000000.."},
      {"2nd da 1st mo 1588/9", "Q.+15880102/.+00000000.."},
      {"Q1 1920", "R.+19200100..+00000000.."},
      {"q3 1920", "R.+19200300..+00000000.."},
      {"March Quarter 1920", "R.+19200100..+00000000.."},
      {"Jun Qtr 1920", "R.+19200200..+00000000.."},
      {"DECEMBER QUARTER 1920", "R.+19200400..+00000000.."},
      // Modifiers and their abbreviations.
      {"bef 1921", "DB+19210000..+00000000.."},
      {"BEF. 13 JAN 1921", "DB+19210113..+00000000.."},
      {"aft 1921", "DA+19210000..+00000000.."},
      {"till 1921", "DU+19210000..+00000000.."},
      {"abt 1850", "D.+18500000.A+00000000.."},
      {"abt. 1850", "D.+18500000.A+00000000.."},
      {"ca 1850", "D.+18500000.C+00000000.."},
      {"c. 1850", "D.+18500000.C+00000000.."},
      {"c1850", "D.+18500000.C+00000000.."},
      {"est 1850", "D.+18500000.E+00000000.."},
      {"cal 1850", "D.+18500000.L+00000000.."},
      {"before about 1921", "DB+19210000.A+00000000.."},
      // Two dates joined.
      {"between 13 January 1921 and 25 January 1922", "DR+19210113..+19220125.."},
      {"bet 1921 and 1922", "DR+19210000..+19220000.."},
      {"BET 1921 & 1922", "DR+19210000..+19220000.."},
      {"between abt 1921 and est 1922", "DR+19210000.A+19220000.E"},
      {"from 13 January 1921 to 25 January 1922", "DS+19210113..+19220125.."},
      {"13 January 1921 or 25 January 1922", "DO+19210113..+19220125.."},
      {"13 January 1921\u201325 January 1922", "D-+19210113..+19220125.."},
      {"13 January 1921-25 January 1922", "D-+19210113..+19220125.."},
      {"13 January 1921 \u2014 25 January 1922", "D-+19210113..+19220125.."},
      {"1921-01-13\u20131922-01-25", "D-+19210113..+19220125.."},
      {"January\u2013March", "D-+00000100..+00000300.."},
      {"estimated 13 January 1921\u20131", "D-+19210113.E+00010000.."},
      {"between 12th da 11th mo 1588 and 1st da 12th mo 1588", "QR+15881112..+15881201.."},
      {"Q1 1920\u20131921", "R-+19200100..+19210000.."},
      // The stored form itself, and nothing.
      {"D.+19210113.A+00000000..", "D.+19210113.A+00000000.."},
      {"R.+19220100..+00000000..", "R.+19220100..+00000000.."},
      {"", "."},
      {"  ", "."},
      {".", "."},
  };
  // Empty text, blanks and "." all store as ".", the form for no date; a lone number such as "5"
  // or "300" is a year.
  for (const TypedCase& c : cases) expectReads(c);
}

TEST(DateReading, AnythingElseBecomesATextDateAndSaysSo) {
  // None of these reads as a date. The list covers: 31 and 29 February 1921, which are not days
  // (29.2.1920 reads above); extra words; a foreign month name; a year with '?'; a five-digit
  // second year; month 13; a backwards double year ("1588/7"); numbers split only by spaces; year
  // 0; an unfinished join; and a non-ASCII word.
  for (const char* typed : {"Christmas 1921",
                            "31 February 1921",
                            "29 February 1921",
                            "13 Jan 1921 (baptised)",
                            "13 Janvier 1921",
                            "1921?",
                            "2200\u201310000",
                            "13/13/1921",
                            "1588/7",
                            "Q5 1920",
                            "January Quarter 1920",
                            "about",
                            "between 1921",
                            "from 1921 to",
                            "13 1 1921",
                            "0",
                            "D.+19211313..+00000000..",
                            "TText date",
                            "1921 or",
                            "12th da 13th mo 1598",
                            "Müller"}) {
    SCOPED_TRACE(typed);
    const DateReading reading = readDate(s(typed));
    EXPECT_TRUE(reading.textDate);
    // The text date keeps the trimmed input behind a 'T', so even "TText date" stores as "TTText
    // date" rather than being taken as a stored form.
    EXPECT_EQ(reading.stored, QLatin1Char('T') + s(typed).trimmed());
    // The stored text must itself parse as a Text date, so it shows back as it was typed.
    EXPECT_EQ(parseDateText(reading.stored).kind, DateKind::Text);
  }
}

// Every date text of every Date column of every real tree, shown in each of
// the six date formats and read back in the same format, is what was stored.
TEST(DateReading, ReadsBackEveryDateOfTheRealTreesAsShownInEveryFormat) {
  int checked = 0;
  for (const RealTree& tree : realTrees()) {
    const QByteArray path = QByteArray(TARNWICK_REAL_TREES_DIR "/") + tree.file;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* columns = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                                 "WHERE m.type = 'table' AND p.type = 'TEXT' AND (p.name = 'Date' OR p.name GLOB "
                                 "'Date[1-3]')",
                                 -1, &columns, nullptr),
              SQLITE_OK);
    while (sqlite3_step(columns) == SQLITE_ROW) {
      // Table and column names come from the schema and are put in double quotes so SQLite reads
      // them as identifiers.
      const QByteArray sql = "SELECT \"" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(columns, 1))) +
                             "\" FROM \"" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0))) +
                             "\"";
      sqlite3_stmt* dates = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &dates, nullptr), SQLITE_OK) << sql.constData();
      while (sqlite3_step(dates) == SQLITE_ROW) {
        const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(dates, 0)));
        for (int setting = 0; setting <= 5; ++setting) {
          const DateFormat format = dateFormatFromSetting(setting);
          const QString shown = displayDateText(stored, format);
          // readDate must undo displayDateText in the same setting for every stored value.
          EXPECT_EQ(readDate(shown, format).stored, stored)
              << tree.file << ": " << sql.constData() << " shows \"" << shown.toStdString() << "\"";
          ++checked;
        }
      }
      sqlite3_finalize(dates);
    }
    sqlite3_finalize(columns);
    sqlite3_close(db);
  }
  // At least 300 values, each read in six settings.
  EXPECT_GE(checked, 6 * 300);
}

// Every shape of date the program writes: each kind, each modifier, each
// confidence, dates whole and in part, BC and double years.
std::vector<RmDate> everyShapeOfDate() {
  // Each part is year, month and day, with 0 for an unknown piece: {1921, 0, 13} has no month and
  // {0, 1, 13} has no year. A negative year is BC, and true marks the double-year form shown as
  // 1583/4.
  const DatePart ordinaryParts[] = {{1921, 1, 13},      {1921, 1, 0},         {1921, 0, 0},  {0, 1, 13},
                                    {0, 3, 0},          {1921, 0, 13},        {-1000, 0, 0}, {-44, 3, 15},
                                    {1583, 1, 1, true}, {1599, 12, 31, true}, {1, 0, 0},     {9999, 12, 31}};
  const DatePart quakerParts[] = {{1588, 11, 12}, {1601, 3, 0}, {1588, 1, 2, true}, {0, 12, 1}};
  // A quarter part puts the quarter number, 1 to 4, where the month goes, as the stored
  // "R.+19220400.." does for Q4.
  const DatePart quarterParts[] = {{1920, 1, 0}, {1920, 4, 0}, {0, 2, 0}};
  std::vector<RmDate> dates;
  // Builds the cross product of every modifier from None to Or, every confidence from None to
  // Certainly, and every part. This counts on both enums running without gaps between those ends.
  const auto add = [&](DateKind kind, const DatePart* parts, size_t count) {
    for (int m = int(DateModifier::None); m <= int(DateModifier::Or); ++m)
      for (int c = int(Confidence::None); c <= int(Confidence::Certainly); ++c)
        for (size_t i = 0; i < count; ++i) {
          RmDate date;
          date.kind = kind;
          date.modifier = DateModifier(m);
          date.first = parts[i];
          // Only the first half carries the confidence being varied.
          date.first.confidence = Confidence(c);
          // Two-date modifiers take the next part as the second date, wrapping at the end, so with
          // 12 ordinary parts the twelfth pairs with the first. Other modifiers leave second as it
          // was default-constructed.
          if (joinsTwoDates(date.modifier)) date.second = parts[(i + 1) % count];
          dates.push_back(date);
        }
  };
  add(DateKind::Ordinary, ordinaryParts, std::size(ordinaryParts));
  add(DateKind::Quaker, quakerParts, std::size(quakerParts));
  add(DateKind::Quarter, quarterParts, std::size(quarterParts));
  return dates;
}

TEST(DateReading, ReadsBackEveryShapeOfDateAsShownInEveryFormat) {
  const std::vector<RmDate> dates = everyShapeOfDate();
  for (const RmDate& date : dates) {
    const QString stored = storedDateText(date);
    // Guards storedDateText: if the written text did not parse to the same kind, the round trip
    // below would test the wrong thing.
    ASSERT_EQ(parseDateText(stored).kind, date.kind) << stored.toStdString();
    for (int setting = 0; setting <= 5; ++setting) {
      const DateFormat format = dateFormatFromSetting(setting);
      // Shown from the RmDate itself, not from the stored text, so the writer and the reader are
      // both exercised.
      const QString shown = displayDate(date, format);
      const DateReading reading = readDate(shown, format);
      EXPECT_EQ(reading.stored, stored) << "shown as \"" << shown.toStdString() << "\" in format " << setting;
    }
  }
}

TEST(DateReading, WritesTheStoredFormOfEveryKindOfDate) {
  RmDate text;
  // A text date stores as 'T' plus its text, and a default RmDate stores as ".", the form for no
  // date.
  text.kind = DateKind::Text;
  text.text = s("Christmas 1921");
  EXPECT_EQ(storedDateText(text), s("TChristmas 1921"));
  EXPECT_EQ(storedDateText(RmDate()), s("."));
  // Parsing then writing must give back the same text for a range with confidences, a BC year, a
  // Quaker double year and a quarter range.
  for (const char* stored : {"D.+19210113..+00000000..", "DR+19210113.A+19220125.E", "D.-10000000..+00000000..",
                             "Q.+15880102/.+00000000..", "R-+19200100..+19210000.."}) {
    EXPECT_EQ(storedDateText(parseDateText(s(stored))), s(stored));
  }
}
}  // namespace
