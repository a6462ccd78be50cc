// Cutting records into fields and the mapping texts of the preview.

#include "QtPrinters.h"
#include "textfiles/FieldSplitter.h"
#include "textfiles/ImportMapping.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(FieldSplitter, GivesExactlyTheFirstRecordsFieldCount) {
  struct Case {
    QByteArray record;
    qsizetype count;
    QStringList expected;
  };
  // fieldTexts pads with empty texts or cuts extra fields to reach exactly count fields. A count
  // of 0 gives an empty list whatever the record holds.
  const Case cases[] = {
      {"a\tb\tc", 3, {s("a"), s("b"), s("c")}},
      {"a\tb", 3, {s("a"), s("b"), s("")}},         // missing fields are empty
      {"a\tb\tc\td", 2, {s("a"), s("b")}},          // extra fields are dropped
      {"", 1, {s("")}},
      {"\t", 2, {s(""), s("")}},
      {"a\t\tc\t", 4, {s("a"), s(""), s("c"), s("")}},
      {"x", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldTexts(c.record, c.count), c.expected) << c.record.toStdString();
  // fieldCount is the number of tabs plus one. A trailing tab adds an empty field, and an empty
  // record is one field.
  EXPECT_EQ(fieldCount("a\tb\t"), 3);
  EXPECT_EQ(fieldCount(""), 1);
}

TEST(FieldSplitter, ReadsUtf8AndTurnsBrokenBytesIntoReplacementCharacters) {
  EXPECT_EQ(fieldTexts("Zo\xC3\xAB\t\xC2\xAC", 2), (QStringList{s("Zoë"), s("¬")}));
  // The broken sequences are a lone 0xFF and a lead byte cut off at the end of each field. Only
  // the start and the presence of a replacement character are tested, not how many there are.
  const QStringList broken = fieldTexts("a\xFF\xC2\tb\xC3", 2);
  ASSERT_EQ(broken.size(), 2);
  EXPECT_TRUE(broken[0].startsWith(s("a")));
  EXPECT_TRUE(broken[0].contains(QChar::ReplacementCharacter));
  EXPECT_TRUE(broken[1].startsWith(s("b")));
  EXPECT_TRUE(broken[1].contains(QChar::ReplacementCharacter));
}

TEST(ImportMapping, NotImportedInAnyCaseLeavesTheFieldUnmapped) {
  // "NOT imported" and "not Imported" are both matched, so case does not count.
  const QStringList rows{s("*pkEventID"), s("NOT imported"), s("Details")};
  // previewColumnZero pads with empty texts or cuts to the field count, and turns a not-imported
  // row into an empty text.
  EXPECT_EQ(ImportMapping::previewColumnZero(rows, 5),
            (QStringList{s("*pkEventID"), s(""), s("Details"), s(""), s("")}));
  EXPECT_EQ(ImportMapping::previewColumnZero(rows, 2), (QStringList{s("*pkEventID"), s("")}));
  // paddedImportFieldRows pads with "Not Imported" but never shortens the list.
  EXPECT_EQ(ImportMapping::paddedImportFieldRows(rows, 5),
            (QStringList{s("*pkEventID"), s("NOT imported"), s("Details"), s("Not Imported"), s("Not Imported")}));
  EXPECT_EQ(ImportMapping::paddedImportFieldRows(rows, 1), rows);  // never loses a row
  EXPECT_EQ(ImportMapping::importMapping({s("Date"), s("not Imported"), s("")}),
            (QStringList{s("Date"), s(""), s("")}));
}

// The one rule that lays a file out against a table's columns, for the
// Import tab's first mapping and the batch import alike.
TEST(ImportMapping, AFileIsLaidOutByItsFieldCountAgainstTheTablesColumns) {
  using ImportMapping::FileLayout;
  struct Case {
    qsizetype fields;
    qsizetype columns;
    FileLayout layout;
  };
  // Equal counts give TableColumns, and one field more than the columns gives PriKeyFirst. Any
  // other pair is Unmatched, including 1 field against 0 columns.
  const Case cases[] = {{3, 3, FileLayout::TableColumns}, {4, 3, FileLayout::PriKeyFirst},
                        {2, 3, FileLayout::Unmatched},    {5, 3, FileLayout::Unmatched},
                        {1, 1, FileLayout::TableColumns}, {1, 0, FileLayout::Unmatched}};
  for (const Case& c : cases)
    EXPECT_EQ(ImportMapping::fileLayout(c.fields, c.columns), c.layout) << c.fields << " fields, " << c.columns;

  // Passing true prefixes the name with "*pk", as the first row shows.
  const QStringList rows{ImportMapping::importFieldRow(s("EventID"), true),
                         ImportMapping::importFieldRow(s("EventType"), false), s("Details")};
  EXPECT_EQ(rows.first(), s("*pkEventID"));
  // The key takes new values in both layouts; PriKey goes nowhere.
  EXPECT_EQ(ImportMapping::importMapping(ImportMapping::layoutRows(FileLayout::TableColumns, rows)),
            (QStringList{QString(), s("EventType"), s("Details")}));
  // PriKeyFirst adds a leading row that maps to nothing, ahead of the key row, which also maps to
  // nothing.
  EXPECT_EQ(ImportMapping::importMapping(ImportMapping::layoutRows(FileLayout::PriKeyFirst, rows)),
            (QStringList{QString(), QString(), s("EventType"), s("Details")}));
}
