// The export buttons: each writes the current table, with the columns and
// sort order of the field lists, into ExportedData beside the application
// and says so; a refused query is reported in the order the user reads it.

#include "FieldListsSupport.h"
#include "db/GeneralMethods.h"
#include "windows/main/ExportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct ExportButtons : FieldLists {
  // In tests the application's folder is the test program's; what the test
  // writes there goes again.
  const bool rootWasThere = QFileInfo::exists(exportRoot());
  QStringList written;

  void SetUp() override {
    FieldLists::SetUp();
    GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 5)));
  }
  void TearDown() override {
    GeneralMethods::setNowForTesting(std::nullopt);
    if (!rootWasThere) {
      QDir(exportRoot()).removeRecursively();
    } else {
      for (const QString& path : written) QFile::remove(path);
    }
    FieldLists::TearDown();
  }
  QString exported(const char* folder, const char* name) {
    written << QDir(exportRoot()).filePath(s(folder) + QLatin1Char('/') + s(name));
    return written.last();
  }
  void uncheck(int row) { window->lbFieldExport->topLevelItem(row)->setCheckState(0, Qt::Unchecked); }
  void sortBy(const char* name) {
    QMimeData names;
    names.setText(s(name));
    ASSERT_TRUE(dropOn(window->lbSortField, &names, QPoint(10, 10), Qt::CopyAction));
  }
};

const char* kNames = "INSERT INTO Names VALUES ('Carl', 'Dunn'), ('Ann', NULL)";
}  // namespace

TEST_F(ExportButtons, EachDelimitedButtonWritesTheChosenColumnsSortedIntoItsFolder) {
  openTree(kNames);
  choose("Names");
  showTab(2);
  uncheck(0);  // no PriKey
  sortBy("Given");
  struct Case {
    QPushButton* button;
    const char* folder;
    QByteArray delimiter;
  };
  for (const Case& c :
       {Case{window->pbExpTAB, "TabDelimited", "\r"}, Case{window->pbExpTAB_Tilde, "FieldTab_RecordTilde", "~"},
        Case{window->pbExpTAB172, "FieldTab_RecordASCII172", "\xC2\xAC"}}) {
    dialogs->messages.clear();
    QTest::mouseClick(c.button, Qt::LeftButton);
    const QString file = exported(c.folder, "250314_0932Names");
    EXPECT_EQ(dialogs->messages, QStringList{s("Export complete: ") + file}) << c.folder;
    EXPECT_EQ(fileBytes(file), "Ann\t" + c.delimiter + "Carl\tDunn" + c.delimiter) << c.folder;
  }
  EXPECT_EQ(window->asChosenField, (QStringList{s("Given"), s("Surname")}));
  EXPECT_EQ(window->asSortField, QStringList{s("Given")});
}

TEST_F(ExportButtons, TheXmlButtonWritesTheChosenColumnsSortedIntoXmlData) {
  openTree(kNames);
  choose("Names");
  showTab(2);
  uncheck(2);  // no Surname
  sortBy("Given");
  QTest::mouseClick(window->pbXML, Qt::LeftButton);
  const QString file = exported("XMLData", "250314_0932XML_Names");
  EXPECT_EQ(dialogs->messages, QStringList{s("Export complete: ") + file});
  const QByteArray xml = fileBytes(file);
  EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(100).constData();
  EXPECT_TRUE(xml.contains("Database: family.rmtree"));
  EXPECT_TRUE(xml.contains("<table Name=\"Names\">"));
  EXPECT_TRUE(xml.contains("<field Name=\"rowid\""));
  EXPECT_FALSE(xml.contains("Surname"));
  const qsizetype ann = xml.indexOf("<Given>Ann</Given>");
  const qsizetype carl = xml.indexOf("<Given>Carl</Given>");
  EXPECT_GE(ann, 0);
  EXPECT_GT(carl, ann);
  EXPECT_LT(xml.indexOf("<rowid>2</rowid>"), ann);
}

// A sort name left over from another table makes the query fail: the
// database's message comes first, and the delimited export keeps its empty file.
TEST_F(ExportButtons, AFailedExportShowsTheDatabaseMessageFirst) {
  openTree(kNames);
  choose("Tiny");
  sortBy("Code");
  choose("Names");
  window->pbExpTAB_Tilde_Pressed();
  const QString file = exported("FieldTab_RecordTilde", "250314_0932Names");
  EXPECT_EQ(dialogs->messages, (QStringList{s("no such column: Code"), s("Problem with Export: Invalid Record Set"),
                                            s("Export complete: ") + file}));
  EXPECT_EQ(fileBytes(file), QByteArray());

  dialogs->messages.clear();
  window->pbXML_Pressed();
  EXPECT_EQ(dialogs->messages, (QStringList{s("no such column: Code"), s("Problem with Export: Invalid Record Set")}));
  EXPECT_FALSE(QFileInfo::exists(exported("XMLData", "250314_0932XML_Names")));
}

TEST_F(ExportButtons, WithoutATableNothingIsWrittenAndEachButtonSaysWhy) {
  openTree(kNames);
  for (QPushButton* button : {window->pbExpTAB, window->pbExpTAB_Tilde, window->pbExpTAB172, window->pbXML})
    button->click();
  EXPECT_EQ(dialogs->messages,
            QStringList(4, s("No table is chosen. Click a table in the list of tables, then export it.")));
  if (!rootWasThere) {
    EXPECT_FALSE(QFileInfo::exists(exportRoot()));
  }
}
