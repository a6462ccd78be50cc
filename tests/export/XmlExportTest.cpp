// The XML export read back: the whole document of a small table, escapes
// that survive a round trip, and names and characters XML cannot carry.

#include "ExportSetup.h"
#include "textfiles/XmlExport.h"
#include "textfiles/XmlText.h"

#include <QXmlStreamReader>
#include <utility>
#include <vector>

namespace {
using Row = std::vector<std::pair<QString, QString>>;  // child name, text

struct ReadBack {
  QString tableName;
  QStringList schemaNames;
  std::vector<Row> rows;
  QString error;
};

// Reads a written document with a namespace-aware parser, as any reader would.
ReadBack readBack(const QByteArray& document) {
  ReadBack result;
  QXmlStreamReader xml(document);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    if (name == s("table")) result.tableName = xml.attributes().value(s("Name")).toString();
    if (name == s("field")) result.schemaNames << xml.attributes().value(s("Name")).toString();
    if (name == s("row")) {
      Row row;
      while (xml.readNextStartElement()) {
        const QString child = xml.name().toString();
        row.emplace_back(child, xml.readElementText());
      }
      result.rows.push_back(row);
    }
  }
  if (xml.hasError()) result.error = xml.errorString();
  return result;
}

QStringList childNames(const Row& row) {
  QStringList names;
  for (const auto& [name, text] : row) names << name;
  return names;
}

const QStringList kAll = {s("PriKey"), s("Given"), s("Surname")};

TEST_F(ExportSetup, XmlOfASmallTableIsExactlyThisDocument) {
  tree.exec(s("UPDATE Names SET Surname = NULL WHERE rowid = 2"));
  const ExportOutcome done = exportXml(db(), s("Names"), kAll, {}, root);
  EXPECT_EQ(done.status, ExportStatus::Complete);
  EXPECT_EQ(done.messages, QStringList{s("Export complete: ") + done.filePath});
  EXPECT_EQ(done.filePath, root + s("/XMLData/250314_0932XML_Names"));
  EXPECT_EQ(done.rows, 2);
  EXPECT_EQ(fileBytes(done.filePath),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!--\nSQLiteDatabase\nQuillmoor Database Software - Created: 2025-03-14 09:32:05\n\n"
            "Database: tree.rmtree\n\n-->\n"
            "<sqlite>\n"
            "  <table Name=\"Names\">\n"
            "    <schema>\n"
            "      <field Name=\"rowid\" FieldType=\"Int64\" Primary=\"true\" NotNull=\"true\" "
            "ByteLength=\"Variable, Max 8\"/>\n"
            "      <field Name=\"Given\" FieldType=\"Text or VarChar\" Primary=\"false\" NotNull=\"true\" "
            "ByteLength=\"\"/>\n"
            "      <field Name=\"Surname\" FieldType=\"Text or VarChar\" Primary=\"false\" NotNull=\"false\" "
            "ByteLength=\"25\"/>\n"
            "    </schema>\n"
            "    <data>\n"
            "      <row>\n"
            "        <rowid>1</rowid>\n"
            "        <Given>Ann</Given>\n"
            "        <Surname>Boyd</Surname>\n"
            "      </row>\n"
            "      <row>\n"
            "        <rowid>2</rowid>\n"
            "        <Given>Carl</Given>\n"
            "        <Surname></Surname>\n"
            "      </row>\n"
            "    </data>\n"
            "  </table>\n"
            "</sqlite>\n");
}

TEST_F(ExportSetup, XmlOfAnEmptyTableHasItsSchemaAndAnEmptyData) {
  tree.exec(s("DELETE FROM Names"));
  const ExportOutcome done = exportXml(db(), s("Names"), {s("Surname")}, {}, root);
  ASSERT_TRUE(done.ok());
  const QByteArray document = fileBytes(done.filePath);
  EXPECT_TRUE(document.endsWith("    </schema>\n    <data/>\n  </table>\n</sqlite>\n")) << document.toStdString();
  const ReadBack back = readBack(document);
  EXPECT_EQ(back.error, QString());
  EXPECT_EQ(back.schemaNames, QStringList{s("Surname")});
  EXPECT_TRUE(back.rows.empty());
}

struct ChoiceCase {
  const char* name;
  QStringList chosen;
  QStringList schema;
  QStringList children;
};

class XmlChoice : public ExportSetup, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(XmlChoice, SchemaAndRowsHoldTheChosenColumns) {
  const ChoiceCase& c = GetParam();
  const ExportOutcome done = exportXml(db(), s("Names"), c.chosen, {s("Surname")}, root);
  ASSERT_TRUE(done.ok()) << done.messages.join(s(" | ")).toStdString();
  const ReadBack back = readBack(fileBytes(done.filePath));
  EXPECT_EQ(back.error, QString());
  EXPECT_EQ(back.schemaNames, c.schema);
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(childNames(back.rows[0]), c.children);
  EXPECT_EQ(childNames(back.rows[1]), c.children);
}

INSTANTIATE_TEST_SUITE_P(
    Export, XmlChoice,
    ::testing::Values(ChoiceCase{"All", kAll, {s("rowid"), s("Given"), s("Surname")},
                                 {s("rowid"), s("Given"), s("Surname")}},
                      ChoiceCase{"PriKeyUnchecked", {s("Given"), s("Surname")}, {s("Given"), s("Surname")},
                                 {s("Given"), s("Surname")}},
                      ChoiceCase{"PriKeyAlone", {s("PriKey")}, {s("rowid")}, {s("rowid")}},
                      // The query selects rowid,*; the schema describes what was chosen: nothing.
                      ChoiceCase{"NothingChecked", {}, {}, {s("rowid"), s("Given"), s("Surname")}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(ExportSetup, XmlMarkupCharactersAreEscapedAndReadBackUnchanged) {
  const QStringList values = {s("a < b & c > d"), s("]]> <!-- --> <?pi?>"), s("\"quoted\" and 'single'"),
                              s("tab\there"), s("line\nfeed"), s("carriage\rreturn"), s("Zoë 日本 😀"), s("&amp;")};
  tree.exec(s("DELETE FROM Names"));
  for (const QString& value : values) {
    QString quoted = value;
    quoted.replace(s("'"), s("''"));
    quoted.replace(s("\r"), s("' || char(13) || '"));
    tree.exec(s("INSERT INTO Names VALUES ('%1', NULL)").arg(quoted));
  }
  const ExportOutcome done = exportXml(db(), s("Names"), kAll, {}, root);
  ASSERT_TRUE(done.ok());
  const QByteArray document = fileBytes(done.filePath);
  EXPECT_TRUE(document.contains("<Given>a &lt; b &amp; c &gt; d</Given>")) << document.toStdString();
  EXPECT_TRUE(document.contains("<Given>carriage&#13;return</Given>")) << document.toStdString();
  const ReadBack back = readBack(document);
  ASSERT_EQ(back.error, QString());
  ASSERT_EQ(back.rows.size(), size_t(values.size()));
  for (int i = 0; i < values.size(); ++i) {
    EXPECT_EQ(back.rows[size_t(i)][1].second, values[i]);
    EXPECT_EQ(back.rows[size_t(i)][2].second, QString());
  }
}

TEST_F(ExportSetup, XmlCharactersXmlCannotCarryBecomeReplacementCharacters) {
  tree.exec(s("CREATE TABLE \"Odd\x01Table\" (v TEXT);"
              "INSERT INTO \"Odd\x01Table\" VALUES ('a' || char(1) || 'b' || char(27) || char(65534) || 'c'),"
              "(CAST(x'610062' AS TEXT));"));
  const ExportOutcome done = exportXml(db(), s("Odd\x01Table"), {s("v")}, {}, root);
  ASSERT_TRUE(done.ok()) << done.messages.join(s(" | ")).toStdString();
  const ReadBack back = readBack(fileBytes(done.filePath));
  ASSERT_EQ(back.error, QString());
  EXPECT_EQ(back.tableName, s("Odd\uFFFDTable"));
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(back.rows[0][0].second, s("a\uFFFDb\uFFFD\uFFFDc"));
  EXPECT_EQ(back.rows[1][0].second, s("a\uFFFDb"));  // a NUL inside a text
}

// A value whose escaped text outgrows the output block, bytes that are no
// UTF-8 and a leading byte order mark, which reading as UTF-8 drops.
TEST_F(ExportSetup, XmlLongValuesAndBytesThatAreNoUtf8AreWrittenAsTheyRead) {
  QString longValue;
  for (int i = 0; i < 60000; ++i) longValue += s("a\"<&\r\u00e9\n");
  tree.exec(s("CREATE TABLE Odd (v TEXT);"
              "INSERT INTO Odd VALUES (CAST(x'61FF62C3' AS TEXT)), (CAST(x'EFBBBF626f6d' AS TEXT)), ('%1');"
              "UPDATE Odd SET v = replace(v, char(1), char(13));")
                .arg(QString(longValue).replace(u'\r', u'\x01')));
  const ExportOutcome done = exportXml(db(), s("Odd"), {s("v")}, {}, root);
  ASSERT_TRUE(done.ok()) << done.messages.join(s(" | ")).toStdString();
  const QByteArray document = fileBytes(done.filePath);
  EXPECT_TRUE(document.contains("<v>a\xEF\xBF\xBD" "b\xEF\xBF\xBD</v>")) << document.left(2000).toStdString();
  EXPECT_TRUE(document.contains("<v>bom</v>"));
  EXPECT_TRUE(document.contains("<v>a&quot;&lt;&amp;&#13;\xC3\xA9\na&quot;"));
  const ReadBack back = readBack(document);
  ASSERT_EQ(back.error, QString());
  ASSERT_EQ(back.rows.size(), 3u);
  EXPECT_EQ(back.rows[2][0].second, longValue);
}

TEST_F(ExportSetup, XmlColumnNamesThatAreNoXmlNamesAreMappedAndTheSchemaKeepsTheRealOnes) {
  tree.exec(s("CREATE TABLE Odd (\"2nd name\" TEXT, \"a b\" TEXT, \"x:y\" TEXT, \"Ünïcode\" TEXT, \"-dash\" TEXT);"
              "INSERT INTO Odd VALUES ('second', 'ab', 'xy', 'u', 'd');"));
  const QStringList columns = {s("2nd name"), s("a b"), s("x:y"), s("Ünïcode"), s("-dash")};
  const ExportOutcome done = exportXml(db(), s("Odd"), QStringList{s("PriKey")} + columns, {}, root);
  ASSERT_TRUE(done.ok()) << done.messages.join(s(" | ")).toStdString();
  const ReadBack back = readBack(fileBytes(done.filePath));
  ASSERT_EQ(back.error, QString());
  EXPECT_EQ(back.schemaNames, QStringList{s("rowid")} + columns);
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.rows[0], (Row{{s("rowid"), s("1")}, {s("_2nd_name"), s("second")}, {s("a_b"), s("ab")},
                               {s("x_y"), s("xy")}, {s("Ünïcode"), s("u")}, {s("_-dash"), s("d")}}));
}

TEST_F(ExportSetup, XmlWithASortNameTheTableLacksShowsTheDatabaseMessageAndWritesNothing) {
  ASSERT_TRUE(QDir().mkpath(root + s("/XMLData")));
  const QString target = root + s("/XMLData/250314_0932XML_Names");
  folder.write(s("ExportedData/XMLData/250314_0932XML_Names"), "an earlier export");
  const ExportOutcome done = exportXml(db(), s("Names"), kAll, {s("BirthYear")}, root);
  EXPECT_EQ(done.status, ExportStatus::QueryFailed);
  EXPECT_EQ(done.messages,
            (QStringList{s("no such column: BirthYear"), s("Problem with Export: Invalid Record Set")}));
  EXPECT_EQ(fileBytes(target), "an earlier export");
  EXPECT_EQ(folderItems(root + s("/XMLData")), QStringList{s("250314_0932XML_Names")});
}

TEST_F(ExportSetup, TwoXmlExportsInOneMinuteLeaveOnlyTheSecond) {
  ASSERT_TRUE(exportXml(db(), s("Names"), kAll, {}, root).ok());
  tree.exec(s("UPDATE Names SET Given = 'Second' WHERE rowid = 1"));
  GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 59)));
  const ExportOutcome second = exportXml(db(), s("Names"), kAll, {}, root);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(folderItems(root + s("/XMLData")), QStringList{s("250314_0932XML_Names")});
  const QByteArray document = fileBytes(second.filePath);
  EXPECT_TRUE(document.contains("<Given>Second</Given>"));
  EXPECT_TRUE(document.contains("Created: 2025-03-14 09:32:59"));
}

struct NameCase {
  QString column;
  QString element;
};

TEST(XmlElementName, MapsEveryColumnNameToAValidName) {
  const std::vector<NameCase> cases = {
      {s("Surname"), s("Surname")},   {s("rowid"), s("rowid")},       {s("2nd name"), s("_2nd_name")},
      {s("a b"), s("a_b")},           {s("a:b"), s("a_b")},           {s(""), s("_")},
      {s(".x"), s("_.x")},            {s("x.y-z_1"), s("x.y-z_1")},   {s("é1 日本"), s("é1_日本")},
      {s("😀x"), s("_x")},             {s("a<b>&\"'"), s("a_b____")},  {s("\xC2\xB7" "x"), s("_\xC2\xB7x")},
  };
  for (const NameCase& c : cases) {
    const QString name = XmlText::elementName(c.column);
    EXPECT_EQ(name, c.element) << c.column.toStdString();
    QXmlStreamReader xml(QStringLiteral("<%1/>").arg(name));
    xml.readNextStartElement();
    EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
  }
}

TEST(XmlCharacters, KeepsWhatXmlCarriesAndReplacesTheRest) {
  EXPECT_EQ(XmlText::characters(s("tab\tlf\ncr\r ok 😀")), s("tab\tlf\ncr\r ok 😀"));
  QString broken = s("a");
  broken += QChar(0xD800);  // a high surrogate without its partner
  broken += s("b");
  broken += QChar(0xDC00);  // a low surrogate alone
  broken += QChar(0xFFFF);
  broken += QChar(0);
  EXPECT_EQ(XmlText::characters(broken), s("a\uFFFDb\uFFFD\uFFFD\uFFFD"));
}

TEST(XmlComment, IsTheFixedTextAndNeverHoldsADoubleHyphen) {
  const QDateTime moment(QDate(2025, 3, 4), QTime(7, 8, 9));
  EXPECT_EQ(XmlText::exportComment(moment, s("MyTree.rmtree")),
            s("\nSQLiteDatabase\nQuillmoor Database Software - Created: 2025-03-04 07:08:09\n\n"
              "Database: MyTree.rmtree\n\n"));
  const QString odd = XmlText::exportComment(moment, s("my--tree---x.rmtree"));
  EXPECT_FALSE(odd.contains(s("--")));
  EXPECT_TRUE(odd.contains(s("Database: my- -tree- - -x.rmtree\n\n")));
}
}  // namespace
