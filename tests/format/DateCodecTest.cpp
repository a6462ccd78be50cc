// The program's date texts and sort dates: how they read, and the sort date
// the program writes for each date text, checked against the pairs the
// program itself wrote into the real trees.

#include "RealTrees.h"
#include "format/DateStyle.h"
#include "format/RmDate.h"
#include "format/SortDate.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// One written form: the stored date text, the sort date the program wrote for it, and the text
// that format 0 shows for it.
struct DateCase {
  const char* stored;
  qint64 sortDate;    // what the program wrote beside it (rm9-sortdates.rmtree)
  const char* shown;  // day-month-year, full month names (the trees' DateFormat 0)
};

// Every form the program writes; the sort dates are the program's own.
const DateCase kDates[] = {
    {"D.+19210113..+00000000..", 6710968743111950348LL, "13 January 1921"},
    {"DB+19210113..+00000000..", 6710968743111950336LL, "before 13 January 1921"},
    {"DY+19210113..+00000000..", 6710968743111950339LL, "by 13 January 1921"},
    {"DT+19210113..+00000000..", 6710968743111950342LL, "to 13 January 1921"},
    {"DU+19210113..+00000000..", 6710968743111950345LL, "until 13 January 1921"},
    {"DF+19210113..+00000000..", 6710968743112997915LL, "from 13 January 1921"},
    {"DI+19210113..+00000000..", 6710968743112997918LL, "since 13 January 1921"},
    {"DA+19210113..+00000000..", 6710968743112997919LL, "after 13 January 1921"},
    {"D.+19210113.A+00000000..", 6710968743111950348LL, "about 13 January 1921"},
    {"D.+19210113.E+00000000..", 6710968743111950348LL, "estimated 13 January 1921"},
    {"D.+19210113.L+00000000..", 6710968743111950348LL, "calculated 13 January 1921"},
    {"D.+19210113.C+00000000..", 6710968743111950348LL, "circa 13 January 1921"},
    {"D.+19210113.S+00000000..", 6710968743111950348LL, "say 13 January 1921"},
    {"D.+20000000.?+00000000..", 6755399458234564620LL, "maybe 2000"},
    {"D.+20000000.1+00000000..", 6755399458234564620LL, "perhaps 2000"},
    {"D.+20000000.2+00000000..", 6755399458234564620LL, "apparently 2000"},
    {"D.+20000000.3+00000000..", 6755399458234564620LL, "likely 2000"},
    {"D.+20000000.4+00000000..", 6755399458234564620LL, "possibly 2000"},
    {"D.+20000000.5+00000000..", 6755399458234564620LL, "probably 2000"},
    {"D.+20000000.6+00000000..", 6755399458234564620LL, "certainly 2000"},
    {"DR+19210113..+19220125..", 6710968738434343951LL, "between 13 January 1921 and 25 January 1922"},
    {"DS+19210113..+19220125..", 6710968738434343954LL, "from 13 January 1921 to 25 January 1922"},
    {"D-+19210113..+19220125..", 6710968738434343957LL, "13 January 1921\u201325 January 1922"},
    {"DO+19210113..+19220125..", 6710968738434343960LL, "13 January 1921 or 25 January 1922"},
    {"D-+19210113.E+00010000..", 6710968736419938325LL, "estimated 13 January 1921\u20131"},
    {".", kNoSortDate, ""},
    {"", kNoSortDate, ""},
    {"TText date", kNoSortDate, "Text date"},
    {"D.+15830101/.+00000000..", 6521248011739201548LL, "1 January 1583/4"},
    {"Q.+15881112..+00000000..", 6524068808820260876LL, "12th da 11th mo 1588"},
    {"QR+15881112..+15881201..", 6524068803793519631LL, "between 12th da 11th mo 1588 and 1st da 12th mo 1588"},
    {"Q.+15880212..+00000000..", 6523611411983106060LL, "12th da 2nd mo 1588"},
    {"Q.+17520101..+00000000..", 6615823603913981964LL, "1st da 1st mo 1752"},
    {"Q.+17511031..+00000000..", 6615664174727954444LL, "31st da 10th mo 1751"},
    {"Q.+15880102/.+00000000..", 6524133680006299660LL, "2nd da 1st mo 1588/9"},
    {"Q.+15881102/.+00000000..", 6524626261215543308LL, "2nd da 11th mo 1588/9"},
    {"R.+19220100..+00000000..", 6711524546239791116LL, "Q1 1922"},
    {"R.+19220200..+00000000..", 6711630099356057612LL, "Q2 1922"},
    {"R.+19220300..+00000000..", 6711735652472324108LL, "Q3 1922"},
    {"R.+19220400..+00000000..", 6711841205588590604LL, "Q4 1922"},
    {"D.+19210013..+00000000..", 6710933558739861516LL, "13 ??? 1921"},
    {"D.+19210100..+00000000..", 6710961596286369804LL, "January 1921"},
    {"D.+19210000..+00000000..", 6710926411914280972LL, "1921"},
    {"D.+00000113..+00000000..", 9222851435277844492LL, "13 January"},
    {"D.+00000100..+00000000..", 9222844288452263948LL, "January"},
    {"D-+00000100..+00000300..", 9222844288452460565LL, "January\u2013March"},
    {"D.+00010000..+00000000..", 5630062501345361932LL, "1"},
    {"D.+03000000..+00000000..", 5798384537418334220LL, "300"},
    {"D.-10000000..+00000000..", 5066549597970628620LL, "1000 BC"},
    {"D-+19210000..+00100000..", 6710926405231706133LL, "1921\u201310"},
    {"D-+19210113..+49990000..", 6710968741660721173LL, "13 January 1921\u20134999"},
    {"D-+19210113..+99990000..", 4548115008679051285LL, "13 January 1921\u20139999"},
    {"D-+19210113..+90000000..", 4548115007631523861LL, "13 January 1921\u20139000"},
    {"D.+99991231..+00000000..", -7187868683162615796LL, "31 December 9999"},
    {"D--10000000..-09000000..", 5066549590333849621LL, "1000 BC\u2013900 BC"},
    {"DF+21000000..+00000000..", 6812256853775350811LL, "from 2100"},
    {"DA+21000000..+00000000..", 6812256853775350815LL, "after 2100"},
    {"DB+21000000..+00000000..", 6811694453576695808LL, "before 2100"},
};

TEST(DateText, ReadsEveryFormAsTheProgramShowsItAndSortsItAsTheProgramDoes) {
  // Each row checks both readings of one text. In the table, before, by, to and until sort just
  // below the plain date (…336, …339, …342, …345 against …348), and from, since and after sort
  // above it. About, estimated, calculated, circa and say share the plain date's sort date, and
  // the seven confidence words on 2000 all share one sort date. Empty text, "." and text dates get
  // kNoSortDate.
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.stored);
    // dateFormatFromSetting(0) is the format the shown column was taken in.
    EXPECT_EQ(displayDateText(s(c.stored), dateFormatFromSetting(0)), s(c.shown));
    // This is the QString overload; later tests call the RmDate overload on dates already parsed.
    EXPECT_EQ(sortDateOf(s(c.stored)), c.sortDate);
  }
}

TEST(DateText, FollowsTheTreesDateFormat) {
  struct FormatCase {
    int setting;
    const char* stored;
    const char* shown;
  };
  const FormatCase cases[] = {
      {0, "D.+19210113..+00000000..", "13 January 1921"},
      {1, "D.+19210113..+00000000..", "13 Jan 1921"},
      {2, "D.+19210113..+00000000..", "13 JAN 1921"},
      {3, "D.+19210113..+00000000..", "January 13, 1921"},
      {4, "D.+19210113..+00000000..", "Jan 13, 1921"},
      {5, "D.+19210113..+00000000..", "JAN 13, 1921"},
      {3, "D.+19210100..+00000000..", "January 1921"},
      {3, "D.+00000113..+00000000..", "January 13"},
      {3, "D.+19210013..+00000000..", "??? 13, 1921"},
      {4, "DR+19210113.A+19220125..", "between about Jan 13, 1921 and Jan 25, 1922"},
      {5, "D.-10000000..+00000000..", "1000 BC"},
      {4, "D.+15830101/.+00000000..", "Jan 1, 1583/4"},
      {1, "D.+16990101/.+00000000..", "1 Jan 1699/00"},
      {3, "Q.+15881112..+00000000..", "12th da 11th mo 1588"},
      {5, "R.+19220300..+00000000..", "Q3 1922"},
      {4, "TText date", "Text date"},
      {99, "D.+19210113..+00000000..", "13 January 1921"},
  };
  for (const FormatCase& c : cases) {
    // The same stored text recurs under several settings, so the trace names both the text and the
    // setting.
    SCOPED_TRACE(std::string(c.stored) + " in format " + std::to_string(c.setting));
    EXPECT_EQ(displayDateText(s(c.stored), dateFormatFromSetting(c.setting)), s(c.shown));
  }
}

// View > Date Style over the tree's setting: what is chosen replaces the
// tree's order or month names, the rest stays the tree's; quarters read as
// chosen, named after their last month.
TEST(DateStyle, ChoicesReplaceTheTreesFormatWhereMade) {
  struct StyleCase {
    const char* style;
    int setting;
    const char* stored;
    const char* shown;
  };
  // An empty style leaves the tree's format as it is. "full" over setting 4 keeps the month-day
  // order but spells the months out. "q1" leaves quarters as the tree shows them, while
  // "march-quarter" names each quarter after its last month, so quarter 4 reads "December
  // Quarter".
  const StyleCase cases[] = {
      {"", 1, "D.+19210113..+00000000..", "13 Jan 1921"},
      {"month-day", 1, "D.+19210113..+00000000..", "Jan 13, 1921"},
      {"full", 4, "D.+19210113..+00000000..", "January 13, 1921"},
      {"day-month,capitals", 3, "DA+19210113..+00000000..", "after 13 JAN 1921"},
      {"q1", 0, "R.+19220300..+00000000..", "Q3 1922"},
      {"march-quarter", 0, "R.+19200100..+00000000..", "March Quarter 1920"},
      {"short,march-quarter", 4, "R.+19220400..+00000000..", "December Quarter 1922"},
      {"march-quarter", 0, "RR+19200100..+19200200..", "between March Quarter 1920 and June Quarter 1920"},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " over format " + std::to_string(c.setting));
    const std::optional<DateStyle> style = parseDateStyle(QString::fromLatin1(c.style));
    // Every style in these cases is valid, so a refusal here would leave the checks below with
    // nothing to test.
    ASSERT_TRUE(style);
    // over() starts from the tree's format and replaces only what the style chose.
    EXPECT_EQ(displayDateText(s(c.stored), style->over(dateFormatFromSetting(c.setting))), s(c.shown));
    // Writing a style back leaves "q1" out, so the expected text strips it. ",q1" is removed first
    // so that a comma before it goes too; then a lone "q1" becomes the empty text, which is what
    // the "q1" case expects.
    EXPECT_EQ(dateStyleText(*style), s(c.style).remove(s(",q1")).remove(s("q1")));
  }
}

TEST(DateStyle, WordsAreReadInAnyOrderAndCaseAndOthersAreRefused) {
  // Words are trimmed and case-folded, then written back in one fixed order (order word, name
  // word, quarter word), whatever order they were typed in.
  EXPECT_EQ(dateStyleText(parseDateStyle(u" March-Quarter , SHORT,Month-Day ").value()),
            s("month-day,short,march-quarter"));
  // Empty text is not a refusal: it parses to the default style.
  EXPECT_EQ(parseDateStyle(u""), DateStyle());
  // Refused here: an unknown word, two choices of the same sort (names, order or quarters), and a
  // separator other than a comma.
  for (const char* refused : {"sideways", "full,short", "day-month,month-day", "q1,march-quarter", "full;short"})
    EXPECT_FALSE(parseDateStyle(QString::fromLatin1(refused))) << refused;
}

// Each text breaks the written form in one place: free wording, a seven-digit date, a modifier or
// confidence letter the table never uses, month 13, quarter 5, a '*' where a sign belongs, or a
// lone letter.
TEST(DateText, TextTheProgramWouldNotWriteShowsAsStoredAndHasNoSortDate) {
  for (const char* stored :
       {"13 Jan 1921", "D.+1921011..+00000000..", "DX+19210113..+00000000..", "D.+19211313..+00000000..",
        "D.+19210113.Z+00000000..", "R.+19220500..+00000000..", "DR+19210113..*19220125..", "X"}) {
    SCOPED_TRACE(stored);
    const RmDate date = parseDateText(s(stored));
    // Such text is kept as Unreadable rather than dropped, so it shows exactly as stored and sorts
    // with no date.
    EXPECT_EQ(date.kind, DateKind::Unreadable);
    EXPECT_EQ(displayDate(date), s(stored));
    EXPECT_EQ(sortDateOf(date), kNoSortDate);
  }
}

// A sort date read on its own loses the date's kind. A quarter reads as a month ("July 1922" for
// Q3 1922), and Quaker and double-year dates read as plain dates (1583/4 as 1 January 1584).
// Numbers that do not decode, whether small, negative or with unused bits set, show as their
// decimal digits, and kNoSortDate shows "no date".
TEST(SortDate, ReadsAsTheDateOrRangeItEncodes) {
  struct SortCase {
    qint64 sortDate;
    int setting;
    const char* shown;
  };
  // Sort dates from the real trees, with how the program shows them there;
  // some were set by hand, which is why a sort date is read on its own.
  const SortCase cases[] = {
      {kNoSortDate, 0, "no date"},
      {6710968743111950348LL, 0, "13 January 1921"},
      {6710968743111950336LL, 0, "before 13 January 1921"},
      {6710968743112997919LL, 0, "after 13 January 1921"},
      {6812256853775350811LL, 0, "from 2100"},
      {6710968738434343951LL, 0, "between 13 January 1921 and 25 January 1922"},
      {6524068803793519631LL, 0, "between 12 January 1589 and 1 February 1589"},
      {6524626261215543308LL, 0, "2 January 1590"},
      {6521248011739201548LL, 0, "1 January 1584"},
      {6710968736419938325LL, 0, "13 January 1921\u20131"},
      {5635129050926153740LL, 0, "10"},
      {5066549597970628620LL, 0, "1000 BC"},
      {4548072677481381909LL, 0, "1921\u20136385 BC"},
      {4548115007631523861LL, 0, "13 January 1921\u20137384 BC"},
      {6710926415705931797LL, 0, "1921\u20136385 BC"},  // version 7's form of the same range
      {5066549590333849621LL, 0, "1000\u2013900 BC"},
      {6710968741661769749LL, 0, "13 January 1921"},  // a second year of 5000 is not shown
      {-7187868683162615796LL, 0, "31 December 9999"},
      {9222844288452460565LL, 0, "January\u2013March"},
      {6710933558739861516LL, 0, "13 ??? 1921"},
      {6711735652472324108LL, 0, "July 1922"},
      {6710968743111950348LL, 4, "Jan 13, 1921"},
      {12345, 0, "12345"},
      {-5, 0, "-5"},
      {6710968743111950348LL + (1LL << 34), 0, "6710968760291819532"},  // the unused bits set
      {6710926415705931797LL + (1LL << 35), 0, "6710926450065670165"},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.sortDate);
    // The setting still applies here: under setting 4 the same number shows as "Jan 13, 1921".
    EXPECT_EQ(displaySortDate(c.sortDate, dateFormatFromSetting(c.setting)), s(c.shown));
  }
}

TEST(SortDate, EveryDateThatDecodesEncodesBackToItsSortDate) {
  // Encoding must invert decoding for every sort date the program wrote. The kind is set to
  // Ordinary even for the Quaker and quarter rows, so the test requires that the kind plays no
  // part in the number.
  for (const DateCase& c : kDates) {
    const auto parts = decodeSortDate(c.sortDate);
    // Decoding must succeed for every row, the no-date rows included.
    ASSERT_TRUE(parts) << c.stored;
    // Parts marked empty have no date to rebuild, so they are skipped.
    if (parts->empty) continue;
    RmDate date;
    date.kind = DateKind::Ordinary;
    date.modifier = parts->modifier;
    date.first = parts->first;
    date.second = parts->second;
    EXPECT_EQ(sortDateOf(date), c.sortDate) << c.stored;
  }
}

// Rows of the real trees whose sort date the program did not derive from the
// date text: set by hand (the notes of those events say so), or written by
// version 7 for a second year beyond 6383, which it encoded differently from
// later versions.
struct HandSet {
  // The file name of a real tree, matched against RealTree::file.
  const char* file;
  // An EventID only; this list is never applied to NameTable rows.
  qint64 eventId;
};
// Listed per file: rm9-sortdates.rmtree lacks 48 and 59 but adds 103.
const HandSet kNotFromTheDate[] = {
    {"rm7-sortdates.rmgc", 38},
    {"rm7-sortdates.rmgc", 39},
    {"rm7-sortdates.rmgc", 40},
    {"rm7-sortdates.rmgc", 41},
    {"rm7-sortdates.rmgc", 42},
    {"rm7-sortdates.rmgc", 48},
    {"rm7-sortdates.rmgc", 59},
    {"rm8-converted-from-rm7.rmtree", 38},
    {"rm8-converted-from-rm7.rmtree", 39},
    {"rm8-converted-from-rm7.rmtree", 40},
    {"rm8-converted-from-rm7.rmtree", 41},
    {"rm8-converted-from-rm7.rmtree", 42},
    {"rm8-converted-from-rm7.rmtree", 48},
    {"rm8-converted-from-rm7.rmtree", 59},
    {"rm9-sortdates.rmtree", 38},
    {"rm9-sortdates.rmtree", 39},
    {"rm9-sortdates.rmtree", 40},
    {"rm9-sortdates.rmtree", 41},
    {"rm9-sortdates.rmtree", 42},
    {"rm9-sortdates.rmtree", 103},
};

TEST(SortDate, ReproducesEverySortDateTheProgramDerivedInTheRealTrees) {
  int checked = 0;
  // For each real tree, every event and name row is checked. Its date text must parse, and its
  // sort date must decode unless it is hand-set. A row that is not hand-set must have exactly the
  // sort date computed from its text.
  for (const RealTree& tree : realTrees()) {
    QSet<qint64> handSet;
    for (const HandSet& h : kNotFromTheDate)
      if (qstrcmp(h.file, tree.file) == 0) handSet.insert(h.eventId);
    // The directory macro is a string literal that ends without a separator, hence the "/" joined
    // to it at compile time.
    const QByteArray path = QByteArray(TARNWICK_REAL_TREES_DIR "/") + tree.file;
    sqlite3* db = nullptr;
    // Opened read-only because the trees are opened in place here, not copied.
    ASSERT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const char* sql :
         {"SELECT EventID, Date, SortDate FROM EventTable", "SELECT NameID, Date, SortDate FROM NameTable"}) {
      sqlite3_stmt* statement = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
      // One loop serves both tables; only EventTable rows can match the hand-set list, since its
      // ids are EventIDs.
      const bool events = QByteArray(sql).contains("EventTable");
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(statement, 0);
        const QString date = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        const qint64 sortDate = sqlite3_column_int64(statement, 2);
        const RmDate parsed = parseDateText(date);
        EXPECT_NE(parsed.kind, DateKind::Unreadable) << tree.file << " " << id;
        // The sort date of a hand-set event need not decode at all.
        EXPECT_TRUE(decodeSortDate(sortDate) || (events && handSet.contains(id))) << tree.file << " " << id;
        if (events && handSet.contains(id)) {
          // A listed row must differ from the derived sort date. An entry that no longer needs
          // listing therefore fails here instead of hiding a row from the check.
          EXPECT_NE(sortDateOf(parsed), sortDate) << tree.file << " " << id << " is listed but matches";
          continue;
        }
        EXPECT_EQ(sortDateOf(parsed), sortDate) << tree.file << " " << id << " " << date.toStdString();
        ++checked;
      }
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
  }
  // A floor on the number of rows compared, so a missing or empty tree list cannot pass unnoticed.
  EXPECT_GE(checked, 300);
}

}  // namespace
