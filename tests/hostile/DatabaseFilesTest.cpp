// Hostile database files, opened and browsed the way a user does it: through
// the Open button, the table list, the Schema tab and the Verify button, and
// exported through the export cores. Each says what it cannot do and changes
// nothing in the file.

#include "../windows/StartedApp.h"
#include "HostileSupport.h"
#include "QtPrinters.h"
#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "textfiles/DelimitedExport.h"
#include "textfiles/XmlExport.h"
#include "windows/verify/VerifyWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <sys/stat.h>

namespace {
QStringList column(QTreeWidget* list, int col) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(col);
  return texts;
}

void closeVerifyWindows() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<VerifyWindow*>(widget)) widget->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray pseudoRandomBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, '\0');
  for (char& c : bytes) c = char(random.bounded(256));
  return bytes;
}

struct DatabaseFiles : StartedApp {
  TempFolder folder;
  QString exportRoot = folder.file(s("ExportedData"));

  void SetUp() override {
    StartedApp::SetUp();
    GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 5)));
  }
  void TearDown() override {
    GeneralMethods::setNowForTesting(std::nullopt);
    StartedApp::TearDown();
  }

  int rowOf(const QString& table) const { return int(column(window->lbTable, 0).indexOf(table)); }
  QString countShown(const QString& table) const {
    const int row = rowOf(table);
    return row < 0 ? s("<not listed>") : window->lbTable->topLevelItem(row)->text(1);
  }
  // Clicks a table while the Schema tab shows, as a user browsing it does.
  void choose(const QString& table) {
    window->tpField->setCurrentIndex(0);
    const int row = rowOf(table);
    ASSERT_GE(row, 0) << table.toStdString();
    window->lbTable_CellPressed(row, 0);
  }
};
}  // namespace

namespace {
// A tree whose EventTable fills many pages, and the number of a page in the
// middle of them.
QString treeWithManyEvents(const QString& path, qint64* pageSize, qint64* middlePage) {
  RootsMagicFixture tree(path);
  tree.exec(s("INSERT INTO PersonTable (PersonID) VALUES (1), (2);"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
              "INSERT INTO EventTable (EventID, OwnerID, Details) SELECT i, i, printf('%.300c', 'x') FROM n"));
  *pageSize = tree.scalar(s("PRAGMA page_size")).toLongLong();
  const QStringList leaves = tree.scalar(s("SELECT group_concat(pageno) FROM (SELECT pageno FROM dbstat "
                                           "WHERE name = 'EventTable' AND pagetype = 'leaf' ORDER BY pageno)"))
                                 .split(QLatin1Char(','));
  EXPECT_GT(leaves.size(), 10);
  *middlePage = leaves[leaves.size() / 2].toLongLong();
  return path;
}
}  // namespace

// Files the Open button is given that are no RootsMagic tree: the message,
// an empty window, no connection, and the file exactly as it was.
TEST_F(DatabaseFiles, FilesThatAreNoDatabaseAreRefusedAndLeftAsTheyWere) {
  startWithModule();
  QByteArray headerThenGarbage("SQLite format 3\0", 16);
  headerThenGarbage += pseudoRandomBytes(4080, 7);
  // A tree cut off in the middle of its tables, its header still counting every page.
  qint64 pageSize = 0;
  qint64 middle = 0;
  const QString whole = treeWithManyEvents(folder.file(s("whole.rmtree")), &pageSize, &middle);
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const std::vector<Case> files{
      {"cut.rmtree", fileBytes(whole).left((middle - 1) * pageSize)},
      {"text.rmtree", QByteArray("This is not a database\n").repeated(50)},
      {"empty.rmtree", QByteArray()},
      {"binary.rm8", pseudoRandomBytes(8192, 1)},
      {"header.rmgc", headerThenGarbage},
  };
  QStringList paths;
  for (const Case& c : files) paths << folder.write(s(c.name), c.bytes);
  // A folder, and a pipe that nothing writes to, named like trees.
  ASSERT_TRUE(QDir(folder.path()).mkdir(s("folder.rmtree")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(s("pipe.rmtree"))).constData(), 0600), 0);
  paths << folder.file(s("folder.rmtree")) << folder.file(s("pipe.rmtree"));
  const QStringList before = folderItems(folder.path());

  for (int i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i].toStdString());
    dialogs->messages.clear();
    open(paths[i]);
    // The command line's sentence, naming the file.
    ASSERT_EQ(dialogs->messages.size(), 1);
    if (paths[i].endsWith(s("folder.rmtree")))
      EXPECT_EQ(dialogs->messages[0], paths[i] + s(" is a folder, not a tree."));
    else if (paths[i].endsWith(s("empty.rmtree")))
      EXPECT_EQ(dialogs->messages[0], paths[i] + s(" is not a RootsMagic tree: The file is empty."));
    else
      EXPECT_TRUE(dialogs->messages[0].startsWith(paths[i] + s(" is not a RootsMagic tree: ")))
          << dialogs->messages[0].toStdString();
    EXPECT_FALSE(application.rsqlDB->isConnected());
    EXPECT_EQ(window->stDatabaseName->text(), QString());
    EXPECT_EQ(window->lbTable->topLevelItemCount(), 0);
    EXPECT_FALSE(menuItem("ToolsCensusFix")->isEnabled());
    if (i < int(files.size())) {
      EXPECT_EQ(fileBytes(paths[i]), files[size_t(i)].bytes);
    }
  }
  EXPECT_EQ(folderItems(folder.path()), before);  // no journal, nothing new
}

// The schema is whole, so the tree opens and every table is listed; what
// reads the damaged page says so with the database's message, and nothing
// writes to the file.
TEST_F(DatabaseFiles, APageOfGarbageInATableSaysSoWhereverItIsReadAndTheFileStaysAsItWas) {
  startWithModule();
  qint64 pageSize = 0;
  qint64 middle = 0;
  const QString path = treeWithManyEvents(folder.file(s("damaged.rmtree")), &pageSize, &middle);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek((middle - 1) * pageSize);
    file.write(pseudoRandomBytes(int(pageSize), 3));
  }
  const QByteArray damaged = fileBytes(path);
  const QString malformed = s("database disk image is malformed");

  open(path);
  EXPECT_TRUE(window->stDatabaseName->text().startsWith(s("damaged.rmtree Version 10.000")));
  EXPECT_EQ(window->lbTable->topLevelItemCount(), 31);
  EXPECT_EQ(countShown(s("PersonTable")), s("2"));
  // SQLite counts the rows in an index, whose pages are whole.
  EXPECT_EQ(countShown(s("EventTable")), s("400"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();

  choose(s("EventTable"));
  EXPECT_EQ(window->stTableDisplayed->text(), s("EventTable"));
  EXPECT_EQ(column(window->lbSchema, 0).value(0), s("EventID"));
  EXPECT_EQ(window->totField, window->asFieldName.size());
  EXPECT_GT(window->totField, 5);

  dialogs->messages.clear();
  window->pbVerify->click();
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(s("The verification stopped at a check of ")))
      << dialogs->messages[0].toStdString();
  EXPECT_TRUE(dialogs->messages[0].endsWith(s("\n\n") + malformed)) << dialogs->messages[0].toStdString();
  closeVerifyWindows();

  // An export that meets the damage part-way leaves no half file, and an
  // earlier export of the same name stays as it was.
  const QStringList fields{s("PriKey"), s("EventID"), s("Details")};
  for (bool xml : {false, true}) {
    const QString variantFolder = QDir(exportRoot).filePath(xml ? s("XMLData") : s("FieldTab_RecordTilde"));
    const QString earlier =
        QDir(variantFolder).filePath(xml ? s("250314_0932XML_EventTable") : s("250314_0932EventTable"));
    ASSERT_TRUE(QDir().mkpath(variantFolder));
    folder.write(QDir(folder.path()).relativeFilePath(earlier), "an earlier export");
    const ExportOutcome done = xml ? exportXml(*application.rsqlDB, s("EventTable"), fields, {}, exportRoot)
                                   : exportDelimitedText(*application.rsqlDB, s("EventTable"), fields, {},
                                                         DelimitedVariant::TabTilde, exportRoot);
    EXPECT_EQ(done.status, ExportStatus::QueryFailed) << xml;
    EXPECT_EQ(done.messages, (QStringList{malformed, s("Problem with Export: Invalid Record Set")})) << xml;
    EXPECT_EQ(fileBytes(earlier), "an earlier export");
    EXPECT_EQ(folderItems(variantFolder), QStringList{QFileInfo(earlier).fileName()});
  }
  EXPECT_EQ(fileBytes(path), damaged);
}

// A version record that is missing or cannot be read leaves the version at 0
// (shown as .000): the tree still opens, and the window says what is wrong
// with the record and what follows from it. Verify then runs no check of a
// version the tree may not be.
TEST_F(DatabaseFiles, AMissingOrUnreadableVersionRecordIsSaidAtOpenAndVerifyRunsNoCheck) {
  startWithModule();
  struct Case {
    const char* what;
    const char* sql;
    const char* shownStVersion;
    const char* state;
  };
  const std::vector<Case> cases{
      {"no ConfigTable", "DROP TABLE ConfigTable", "", "is missing"},
      {"no record of type 1", "DELETE FROM ConfigTable", "", "is missing"},
      {"a NULL record", "UPDATE ConfigTable SET DataRec = NULL", "", "is missing"},
      {"not XML", "UPDATE ConfigTable SET DataRec = CAST('Version=8000; STVersion=3' AS BLOB)", "",
       "is unreadable (it gives no version number)"},
      {"cut off", "UPDATE ConfigTable SET DataRec = CAST('<Root><Version>8000</Version><STVer' AS BLOB)", "",
       "is unreadable (it gives no version number)"},
      {"an empty Version",
       "UPDATE ConfigTable SET DataRec = '<Root><Version></Version><STVersion>3</STVersion></Root>'", "3",
       "is unreadable (it gives no version number)"},
      {"a Version that is no number",
       "UPDATE ConfigTable SET DataRec = '<Root><Version>eight</Version><STVersion>3</STVersion></Root>'", "3",
       "is unreadable (it gives no version number)"},
      {"a Version too large for a number",
       "UPDATE ConfigTable SET DataRec = '<Root><Version>99999999999999999999</Version></Root>'", "",
       "is unreadable (it gives no version number)"},
  };
  const QString original = RootsMagicFixture(folder.file(s("original.rmtree"))).path();
  const QString path = folder.file(s("tree.rmtree"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QFile::copy(original, path));
    {
      RootsMagicDatabase editor;
      ASSERT_TRUE(editor.connect(path));
      ASSERT_TRUE(editor.sqlExecute(s(c.sql))) << editor.errorMessage().toStdString();
    }
    const QByteArray before = fileBytes(path);
    dialogs->messages.clear();
    open(path);
    const QString record = s("The version record of tree.rmtree (ConfigTable, RecType 1) ") + s(c.state);
    EXPECT_EQ(dialogs->messages,
              QStringList{record + s(". The tree is open, but Tarnwick cannot tell which RootsMagic version wrote "
                                     "it, so Verify runs none of its checks on it.")});
    EXPECT_EQ(application.rmVersion, 0);
    EXPECT_EQ(window->stDatabaseName->text(), s("tree.rmtree Version .000 St Version ") + s(c.shownStVersion));
    EXPECT_TRUE(menuItem("ToolsCensusFix")->isEnabled());
    EXPECT_TRUE(window->pbVerify->isEnabled());

    dialogs->messages.clear();
    window->pbVerify->click();
    EXPECT_EQ(dialogs->messages,
              QStringList{record + s(", so Tarnwick cannot tell which checks fit the tree; no check was run.")});
    EXPECT_EQ(window->findChild<QWidget*>(s("VerifyWindow")), nullptr) << "a Verify window opened";
    EXPECT_EQ(fileBytes(path), before);
    application.rsqlDB = std::make_unique<RootsMagicDatabase>();  // lets the next case replace the file
    QFile::remove(path);
  }
}

namespace {
// Names a user cannot type into SQL unquoted, and one longer than a file name
// may be (120 CJK letters: 360 bytes of UTF-8). Columns may also have the
// empty name; a table may not, as the window means "no table" by it.
QStringList oddNames() {
  return {s("it's"),          s("a \"quoted\" name"), s("semi;colon; DROP TABLE PersonTable"),
          s("with  spaces "), s("Ελληνικά 表"),       QString(120, QChar(0x540D))};
}
}  // namespace

TEST_F(DatabaseFiles, OddTableAndColumnNamesAreListedShownAndExported) {
  startWithModule();
  const QStringList names = oddNames();
  const QStringList columnNames = names + QStringList{QString()};
  RootsMagicFixture tree(folder.file(s("odd.rmtree")));
  QStringList columns;
  for (const QString& name : columnNames) columns << DatabaseMethods::quoteIdentifier(name) + s(" TEXT");
  for (const QString& name : names) {
    tree.exec(s("CREATE TABLE ") + DatabaseMethods::quoteIdentifier(name) + s(" (") + columns.join(s(", ")) +
              s("); INSERT INTO ") + DatabaseMethods::quoteIdentifier(name) +
              s(" VALUES ('a', 'b', 'c', 'd', 'e', 'f', 'g')"));
  }
  tree.close();

  open(tree.path());
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(countShown(s("PersonTable")), s("0"));
  QStringList chosen{s("PriKey")};
  chosen << columnNames;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(countShown(name), s("1"));
    choose(name);
    EXPECT_EQ(window->CurrentTable, name);
    EXPECT_EQ(column(window->lbSchema, 0), columnNames);
    EXPECT_EQ(window->asFieldName, columnNames);

    const ExportOutcome text = exportDelimitedText(*application.rsqlDB, name, chosen, {names.last()},
                                                   DelimitedVariant::TabDelimited, exportRoot);
    ASSERT_TRUE(text.ok()) << text.messages.join(s(" | ")).toStdString();
    EXPECT_LE(text.fileName.toUtf8().size(), 255);
    EXPECT_EQ(QFileInfo(text.filePath).path(), QDir(exportRoot).filePath(s("TabDelimited")));
    EXPECT_EQ(fileBytes(text.filePath), "1\ta\tb\tc\td\te\tf\tg\r");

    const ExportOutcome xml = exportXml(*application.rsqlDB, name, chosen, {}, exportRoot);
    ASSERT_TRUE(xml.ok()) << xml.messages.join(s(" | ")).toStdString();
    EXPECT_LE(xml.fileName.toUtf8().size(), 255);
    QXmlStreamReader reader(fileBytes(xml.filePath));
    QStringList fieldNames;
    QString tableName;
    int values = 0;
    while (!reader.atEnd()) {
      reader.readNext();
      if (!reader.isStartElement()) continue;
      if (reader.name() == QLatin1String("table")) tableName = reader.attributes().value(s("Name")).toString();
      if (reader.name() == QLatin1String("field")) fieldNames << reader.attributes().value(s("Name")).toString();
      if (reader.name() == QLatin1String("row")) {
        while (reader.readNextStartElement()) {
          reader.readElementText();
          ++values;
        }
      }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(tableName, name);
    EXPECT_EQ(fieldNames, QStringList{s("rowid")} + columnNames);
    EXPECT_EQ(values, 8);
  }
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(application.rsqlDB->tableList().rows.rowCount(), 31 + names.size());  // PersonTable among them
}

TEST_F(DatabaseFiles, ATableOfSeventyColumnsIsListedAndShownWhole) {
  startWithModule();
  QStringList columns;
  QStringList values;
  for (int i = 1; i <= 70; ++i) {
    columns << s("C%1").arg(i);
    values << QString::number(i);
  }
  RootsMagicFixture tree(folder.file(s("wide.rmtree")));
  tree.exec(s("CREATE TABLE Wide (") + columns.join(s(" INTEGER, ")) + s(" INTEGER); INSERT INTO Wide VALUES (") +
            values.join(s(", ")) + s(")"));
  tree.close();
  open(tree.path());
  EXPECT_EQ(countShown(s("Wide")), s("1"));
  choose(s("Wide"));
  EXPECT_EQ(column(window->lbSchema, 0), columns);
  EXPECT_EQ(window->asFieldName, columns);
  EXPECT_EQ(window->totField, 70);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}

// A BLOB is exported as SQLite's text of it, its bytes as they are: unchanged
// in a delimited file; in XML read as UTF-8, where a byte that is no UTF-8 and
// a character XML cannot carry become U+FFFD, so the document stays valid.
TEST(HostileBlobs, ExportTheirBytesAndValidXml) {
  QByteArray everyByte;
  for (int b = 0; b < 256; ++b) everyByte += char(b);
  TempFolder folder;
  const QString exportRoot = folder.file(s("ExportedData"));
  RootsMagicFixture tree(folder.file(s("tree.rmtree")));
  tree.exec(s("CREATE TABLE Blobs (ID INTEGER PRIMARY KEY, Data BLOB);"
              "INSERT INTO Blobs VALUES (1, X'%1'), (2, X'C328090D7E'), (3, X''), (4, NULL)")
                .arg(QString::fromLatin1(everyByte.toHex())));
  tree.close();
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(tree.path()));
  const QStringList chosen{s("PriKey"), s("Data")};

  const ExportOutcome text = exportDelimitedText(db, s("Blobs"), chosen, {}, DelimitedVariant::TabTilde, exportRoot);
  ASSERT_TRUE(text.ok()) << text.messages.join(s(" | ")).toStdString();
  EXPECT_EQ(fileBytes(text.filePath), "1\t" + everyByte + "~2\t\xC3\x28\t\r~~3\t~4\t~");

  const ExportOutcome xml = exportXml(db, s("Blobs"), chosen, {}, exportRoot);
  ASSERT_TRUE(xml.ok()) << xml.messages.join(s(" | ")).toStdString();
  QXmlStreamReader reader(fileBytes(xml.filePath));
  QStringList data;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("Data")) data << reader.readElementText();
  }
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  QString expectedFirst;
  for (int b = 0; b < 256; ++b) {
    const bool carried = b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x80);
    expectedFirst += carried ? QChar(b) : QChar(0xFFFD);
  }
  EXPECT_EQ(data, (QStringList{expectedFirst, s("\uFFFD(\t\r~"), QString(), QString()}));
}
