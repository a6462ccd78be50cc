// The delimited export read back byte for byte: the three variants, which
// columns and rows a file holds, and the messages of a refused query.

#include "ExportSetup.h"
#include "textfiles/DelimitedExport.h"

namespace {
const QStringList kAll = {s("PriKey"), s("Given"), s("Surname")};

struct VariantCase {
  DelimitedVariant variant;
  const char* folder;
  QByteArray delimiter;
};

class DelimitedVariants : public ExportSetup, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(DelimitedVariants, TwoRowsGiveRowidAndBothColumnsWithADelimiterAfterEachRecord) {
  const VariantCase& c = GetParam();
  const ExportOutcome done = exportDelimitedText(db(), s("Names"), kAll, {}, c.variant, root);

  EXPECT_EQ(done.status, ExportStatus::Complete);
  EXPECT_EQ(done.fileName, s("250314_0932Names"));
  EXPECT_EQ(done.filePath, root + s("/") + s(c.folder) + s("/250314_0932Names"));
  EXPECT_EQ(done.messages, QStringList{s("Export complete: ") + done.filePath});
  EXPECT_EQ(done.rows, 2);
  EXPECT_EQ(fileBytes(done.filePath), "1\tAnn\tBoyd" + c.delimiter + "2\tCarl\tDunn" + c.delimiter);
  EXPECT_EQ(folderItems(root + s("/") + s(c.folder)), QStringList{s("250314_0932Names")});
}

INSTANTIATE_TEST_SUITE_P(Export, DelimitedVariants,
                         ::testing::Values(VariantCase{DelimitedVariant::TabDelimited, "TabDelimited", "\r"},
                                           VariantCase{DelimitedVariant::TabTilde, "FieldTab_RecordTilde", "~"},
                                           VariantCase{DelimitedVariant::TabAscii172, "FieldTab_RecordASCII172",
                                                       "\xC2\xAC"}));

struct ContentCase {
  const char* name;
  const char* rows;  // SQL run on Names before the export
  QStringList chosen;
  QStringList sort;
  QByteArray expected;  // the Tab Tilde file
};

class DelimitedContent : public ExportSetup, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(DelimitedContent, WritesTheChosenColumnsInTheSortOrder) {
  const ContentCase& c = GetParam();
  tree.exec(s(c.rows));
  const ExportOutcome done = exportDelimitedText(db(), s("Names"), c.chosen, c.sort, DelimitedVariant::TabTilde, root);
  ASSERT_EQ(done.messages, QStringList{s("Export complete: ") + done.filePath});
  EXPECT_EQ(fileBytes(done.filePath), c.expected);
}

const char* const kNoChange = "SELECT 1";

INSTANTIATE_TEST_SUITE_P(
    Export, DelimitedContent,
    ::testing::Values(
        ContentCase{"NullsAreEmptyFields", "INSERT INTO Names VALUES ('Eve', NULL); UPDATE Names SET Surname = NULL "
                    "WHERE rowid = 1", kAll, {}, "1\tAnn\t~2\tCarl\tDunn~3\tEve\t~"},
        ContentCase{"NullInTheMiddleKeepsTheTabs", "DROP TABLE Names; "
                    "CREATE TABLE Names (Given, Middle, Surname); INSERT INTO Names VALUES ('A', NULL, 'C')",
                    {s("PriKey"), s("Given"), s("Middle"), s("Surname")}, {}, "1\tA\t\tC~"},
        ContentCase{"ATabInAValueIsWrittenAsItIs", "UPDATE Names SET Given = 'An' || char(9) || 'n~' || char(13) "
                    "|| 'x¬' WHERE rowid = 1", kAll, {}, "1\tAn\tn~\rx\xC2\xAC\tBoyd~2\tCarl\tDunn~"},
        ContentCase{"UnicodeIsUtf8WithoutAByteOrderMark", "UPDATE Names SET Given = 'Zoë 日本' WHERE rowid = 1", kAll,
                    {}, "1\tZo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC\tBoyd~2\tCarl\tDunn~"},
        ContentCase{"NumbersAsSqliteGivesThem", "UPDATE Names SET Surname = 2.5 WHERE rowid = 1; UPDATE Names SET "
                    "Surname = 42 WHERE rowid = 2", kAll, {}, "1\tAnn\t2.5~2\tCarl\t42~"},
        ContentCase{"WithoutPriKeyNoRowid", kNoChange, {s("Given"), s("Surname")}, {}, "Ann\tBoyd~Carl\tDunn~"},
        ContentCase{"OneColumn", kNoChange, {s("Surname")}, {}, "Boyd~Dunn~"},
        ContentCase{"PriKeyAloneIsTheRowid", kNoChange, {s("PriKey")}, {}, "1~2~"},
        ContentCase{"NothingCheckedWritesOnlyTheRowid", kNoChange, {}, {}, "1~2~"},
        ContentCase{"SortedByAColumn", "INSERT INTO Names VALUES ('Abe', 'Adams')", kAll, {s("Surname")},
                    "3\tAbe\tAdams~1\tAnn\tBoyd~2\tCarl\tDunn~"},
        ContentCase{"SortedByTwoColumns", "INSERT INTO Names VALUES ('Abe', 'Dunn')", kAll,
                    {s("Surname"), s("Given")}, "1\tAnn\tBoyd~3\tAbe\tDunn~2\tCarl\tDunn~"},
        ContentCase{"SortedByPriKey", "DELETE FROM Names; INSERT INTO Names (rowid, Given, Surname) VALUES "
                    "(9, 'Zed', 'A'), (4, 'Amy', 'B')", kAll, {s("PriKey"), s("Surname")}, "4\tAmy\tB~9\tZed\tA~"},
        ContentCase{"AnEmptyTableGivesAnEmptyFile", "DELETE FROM Names", kAll, {}, ""}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST_F(ExportSetup, ARealTableSortsThroughRmnocase) {
  tree.exec(s("INSERT INTO TagTable (TagID, TagType, TagName) VALUES (1, 0, 'beta'), (2, 0, 'Alpha'), "
              "(3, 0, 'Ärger'), (4, 0, 'gamma')"));
  const ExportOutcome done = exportDelimitedText(db(), s("TagTable"), {s("PriKey"), s("TagName")}, {s("TagName")},
                                                 DelimitedVariant::TabTilde, root);
  ASSERT_TRUE(done.ok()) << done.messages.join(s(" | ")).toStdString();
  EXPECT_EQ(fileBytes(done.filePath), "2\tAlpha~3\t\xC3\x84rger~1\tbeta~4\tgamma~");
}

TEST_F(ExportSetup, ASortNameTheTableLacksGivesTheDatabaseMessageThenInvalidRecordSetThenCompleteAndAnEmptyFile) {
  const ExportOutcome done =
      exportDelimitedText(db(), s("Names"), kAll, {s("BirthYear")}, DelimitedVariant::TabDelimited, root);
  EXPECT_EQ(done.status, ExportStatus::QueryFailed);
  EXPECT_EQ(done.messages, (QStringList{s("no such column: BirthYear"), s("Problem with Export: Invalid Record Set"),
                                        s("Export complete: ") + done.filePath}));
  EXPECT_TRUE(QFile::exists(done.filePath));
  EXPECT_EQ(fileBytes(done.filePath), QByteArray());
  EXPECT_EQ(folderItems(root + s("/TabDelimited")), QStringList{s("250314_0932Names")});
}

TEST_F(ExportSetup, TwoExportsInOneMinuteLeaveOnlyTheSecond) {
  const QStringList chosen = {s("Given")};
  ASSERT_TRUE(exportDelimitedText(db(), s("Names"), chosen, {}, DelimitedVariant::TabAscii172, root).ok());
  tree.exec(s("UPDATE Names SET Given = 'Second' WHERE rowid = 1"));
  GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 59)));
  const ExportOutcome second = exportDelimitedText(db(), s("Names"), chosen, {}, DelimitedVariant::TabAscii172, root);
  ASSERT_TRUE(second.ok());
  const QString variantFolder = root + s("/FieldTab_RecordASCII172");
  EXPECT_EQ(folderItems(variantFolder), QStringList{s("250314_0932Names")});
  EXPECT_EQ(fileBytes(second.filePath), "Second\xC2\xAC" "Carl\xC2\xAC");

  GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 33, 0)));
  ASSERT_TRUE(exportDelimitedText(db(), s("Names"), chosen, {}, DelimitedVariant::TabAscii172, root).ok());
  EXPECT_EQ(folderItems(variantFolder), (QStringList{s("250314_0932Names"), s("250314_0933Names")}));
}
}  // namespace
