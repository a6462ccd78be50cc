// Every way Tarnwick writes into a real tree, through its windows, leaves the
// rows as the genealogy program would have written them: sort dates, reversed
// place names and name match forms follow their sources, UTCModDate is the
// time of the write, and a new row holds no NULL.

#include "../windows/main/DataTab.h"
#include "RealTrees.h"
#include "db/GeneralMethods.h"
#include "format/ModDate.h"
#include "format/UniqueId.h"
#include "windows/batch/BatchImport.h"
#include "windows/batch/BatchList.h"
#include "windows/tools/CensusFixWindow.h"

#include <QDir>
#include <cmath>

namespace {
const QString kComplete = QStringLiteral("Importation complete");

struct RealTreeWrites : DataTab, ::testing::WithParamInterface<RealTree> {
  const double stamp = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 13))) + 0.25;

  void SetUp() override {
    DataTab::SetUp();
    GeneralMethods::setNowForTesting(QDateTime(QDate(2026, 12, 13), QTime(6, 0), Qt::UTC));
    startWithModule();
    open(copyRealTree(folder, GetParam()));
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  }
  void TearDown() override {
    GeneralMethods::setNowForTesting(std::nullopt);
    DataTab::TearDown();
  }

  bool keepsModDates() {
    return sql(s("SELECT count(*) FROM pragma_table_info('EventTable') WHERE name = 'UTCModDate'")) == s("1");
  }
  int column(const char* heading) {
    const int found = oneLineHeadings().indexOf(s(heading));
    EXPECT_GE(found, 0) << heading;
    return found;
  }
  void editFirstRow(const char* table, const char* heading, const char* text) {
    window->tpField->setCurrentIndex(1);
    choose(s(table));
    selectRow(0);
    window->pbEdit->click();
    type(column(heading), s(text));
    window->pbAccept->click();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  }
  void newRecord(const char* table, const std::vector<std::pair<const char*, const char*>>& cells) {
    window->tpField->setCurrentIndex(1);
    choose(s(table));
    window->pbNewRecord->click();
    for (const auto& [heading, text] : cells) type(column(heading), s(text));
    window->pbAccept->click();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  }
  QString newest(const char* table, const char* what) {
    return sql(s("SELECT %1 FROM %2 ORDER BY rowid DESC LIMIT 1").arg(s(what), s(table)));
  }
  // The columns of a table's newest row that hold NULL.
  QStringList nullsInNewest(const char* table) {
    QStringList nulls;
    for (const QString& name : sqlColumn(s("SELECT name FROM pragma_table_info('%1')").arg(s(table))))
      if (newest(table, ("\"" + name + "\" IS NULL").toUtf8().constData()) == s("1")) nulls << name;
    return nulls;
  }
  // The time the newest row was written, or "none" where the table keeps none.
  QString newestStamp(const char* table) {
    if (!keepsModDates()) return s("none");
    return newest(table, "UTCModDate");
  }
  QString expectedStamp() { return keepsModDates() ? QString::number(stamp, 'g', 17) : s("none"); }
  static QString stampText(double value) { return QString::number(value, 'g', 17); }
};
}  // namespace

TEST_P(RealTreeWrites, AnEditedDateNameAndPlaceBringTheirDerivedValuesAndTheTime) {
  const QString before = sql(s("SELECT quote(UTCModDate) FROM EventTable WHERE EventID = 2"));
  editFirstRow("EventTable", "Date", "DA+21000000..+00000000..");
  EXPECT_EQ(sql(s("SELECT SortDate FROM EventTable WHERE EventID = 1")), s("6812256853775350815"));
  if (keepsModDates()) {
    EXPECT_EQ(sql(s("SELECT UTCModDate FROM EventTable WHERE EventID = 1")).toDouble(), stamp);
    EXPECT_EQ(sql(s("SELECT quote(UTCModDate) FROM EventTable WHERE EventID = 2")), before);  // untouched
    editFirstRow("NameTable", "Surname", "\xC3\x89vora-Smith");
    EXPECT_EQ(
        sql(s("SELECT SurnameMP || '|' || GivenMP || '|' || UTCModDate FROM NameTable ORDER BY rowid LIMIT 1")),
        s("Evora-Smith|") + sql(s("SELECT Given FROM NameTable ORDER BY rowid LIMIT 1")) + s("|") + stampText(stamp));
    editFirstRow("PlaceTable", "Name", "Hull, Plymouth, Massachusetts, United States");
    EXPECT_EQ(sql(s("SELECT Reverse FROM PlaceTable ORDER BY rowid LIMIT 1")),
              s("United States, Massachusetts, Plymouth, Hull"));
  }
  if (!keepsModDates()) {
    // Version 7: the moment of an event's change, the day of a person's, local time.
    const double moment = ModDate::localOf(GeneralMethods::now());
    EXPECT_EQ(sql(s("SELECT EditDate FROM EventTable WHERE EventID = 1")).toDouble(), moment);
    editFirstRow("PersonTable", "Color", "5");
    EXPECT_EQ(sql(s("SELECT EditDate FROM PersonTable ORDER BY rowid LIMIT 1")).toDouble(), std::floor(moment));
  }
  EXPECT_EQ(sql(s("PRAGMA integrity_check")), s("ok"));
}

TEST_P(RealTreeWrites, NewRecordsHoldNoNullAndWhatTheProgramWritesForEmptyFields) {
  newRecord("PlaceTable", {{"Name", "Hull, Plymouth, Massachusetts"}});
  newRecord("EventTable", {{"EventType", "1"}, {"OwnerID", "1"}, {"Date", "D.+19210113..+00000000.."}});
  newRecord("NameTable", {{"OwnerID", "1"}, {"Surname", "M\xC3\xBCller"}, {"Given", "Anna"}});
  newRecord("PersonTable", {{"Living", "1"}});
  for (const char* table : {"PlaceTable", "EventTable", "NameTable", "PersonTable"}) {
    EXPECT_EQ(nullsInNewest(table), QStringList()) << table;
    EXPECT_EQ(newestStamp(table), expectedStamp()) << table;
  }
  EXPECT_EQ(newest("EventTable", "SortDate || '|' || PlaceID || '|' || quote(Details)"), s("6710968743111950348|0|''"));
  EXPECT_EQ(newest("NameTable", "Date || '|' || SortDate || '|' || IsPrimary || '|' || NameType"),
            s(".|9223372036854775807|0|0"));
  if (keepsModDates()) {
    EXPECT_EQ(newest("PlaceTable", "Reverse || '|' || PlaceType || '|' || Latitude || '|' || fsID"),
              s("Massachusetts, Plymouth, Hull|0|0|0"));
    EXPECT_EQ(newest("NameTable", "SurnameMP || '|' || GivenMP"), s("Muller|Anna"));
  }
  const QString id = newest("PersonTable", "UniqueID");
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(UniqueId::checkOf(QByteArray::fromHex(id.left(32).toLatin1())), id.mid(32));
  EXPECT_EQ(newest("PersonTable", "Sex || '|' || Living"), s("2|1"));
  EXPECT_EQ(sql(s("PRAGMA integrity_check")), s("ok"));
}

TEST_P(RealTreeWrites, AnImportCompletesEveryRowItWrites) {
  const QString path = folder.write(s("events.txt"), "1\t1\tD.+19210113..+00000000..~2\t1\t\t~");
  choose(s("EventTable"));
  dialogs->answerPath(path);
  window->pbImpTAB_Tilde->click();
  dialogs->messages.clear();
  const char* mapping[] = {"EventType", "OwnerID", "Date"};
  for (int field = 0; field < 3; ++field) window->lbSample->topLevelItem(field)->setText(0, s(mapping[field]));
  window->pbDoImport->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("Importation complete: 2 records were imported.")});
  EXPECT_EQ(
      sqlColumn(s("SELECT EventType || '|' || Date || '|' || SortDate FROM EventTable ORDER BY rowid DESC LIMIT 2")),
      (QStringList{s("2|.|9223372036854775807"), s("1|D.+19210113..+00000000..|6710968743111950348")}));
  EXPECT_EQ(nullsInNewest("EventTable"), QStringList());
  EXPECT_EQ(newestStamp("EventTable"), expectedStamp());
}

// A birth typed in and a death imported set the years of every name of the
// person, as the program keeps them; the names are stamped as changed.
TEST_P(RealTreeWrites, ABirthTypedAndADeathImportedSetTheYearsOfThePersonsNames) {
  newRecord("EventTable",
            {{"EventType", "1"}, {"OwnerID", "1"}, {"Date", "D.+18500101..+00000000.."}, {"IsPrimary", "1"}});
  EXPECT_EQ(sqlColumn(s("SELECT DISTINCT BirthYear FROM NameTable WHERE OwnerID = 1")), QStringList{s("1850")});
  if (keepsModDates()) {
    EXPECT_EQ(sqlColumn(s("SELECT DISTINCT UTCModDate FROM NameTable WHERE OwnerID = 1")),
              QStringList{stampText(stamp)});
  }
  const QString path = folder.write(s("deaths.txt"), "2\t1\tD.+19990101..+00000000..\t1~");
  choose(s("EventTable"));
  dialogs->answerPath(path);
  window->pbImpTAB_Tilde->click();
  dialogs->messages.clear();
  const char* mapping[] = {"EventType", "OwnerID", "Date", "IsPrimary"};
  for (int field = 0; field < 4; ++field) window->lbSample->topLevelItem(field)->setText(0, s(mapping[field]));
  window->pbDoImport->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("Importation complete: 1 record was imported.")});
  EXPECT_EQ(sqlColumn(s("SELECT DISTINCT DeathYear FROM NameTable WHERE OwnerID = 1")), QStringList{s("1999")});
  EXPECT_EQ(sql(s("PRAGMA integrity_check")), s("ok"));
}

TEST_P(RealTreeWrites, ABatchImportCompletesEveryRowItWrites) {
  const QString dir = folder.file(s("batch"));
  ASSERT_TRUE(QDir().mkpath(dir));
  QFile file(dir + s("/places.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // PlaceID, PlaceType and Name, then one empty field for each other column:
  // a batch file holds every column of its table.
  const QByteArray rest(application.rsqlDB->fieldSchema(s("PlaceTable")).rows.rowCount() - 3, '\t');
  file.write("\t0\tLondon, England" + rest + "\xC2\xAC\t0\tWindsor, Berkshire, England" + rest + "\xC2\xAC");
  file.close();
  window->pbBatch->click();
  BatchImport* batch = window->findChild<BatchImport*>();
  ASSERT_TRUE(batch);
  dialogs->answerPath(dir);
  batch->pbSelectFolder->click();
  batch->lbFileInFolder->setCurrentItem(batch->lbFileInFolder->topLevelItem(0));
  for (int row = 0; row < batch->lbTableFile->topLevelItemCount(); ++row)
    if (batch->lbTableFile->topLevelItem(row)->text(0) == s("PlaceTable"))
      batch->lbTableFile->setCurrentItem(batch->lbTableFile->topLevelItem(row));
  batch->pbPair->click();
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages, QStringList{kComplete});
  EXPECT_EQ(newest("PlaceTable", "Name"), s("Windsor, Berkshire, England"));
  EXPECT_EQ(nullsInNewest("PlaceTable"), QStringList());
  EXPECT_EQ(newestStamp("PlaceTable"), expectedStamp());
  if (keepsModDates()) {
    EXPECT_EQ(sqlColumn(s("SELECT Reverse FROM PlaceTable ORDER BY rowid DESC LIMIT 2")),
              (QStringList{s("England, Berkshire, Windsor"), s("England, London")}));
  }
}

TEST_P(RealTreeWrites, CensusFixStampsTheRowsItRepairsAndNoOther) {
  RootsMagicDatabase& db = *application.rsqlDB;
  ASSERT_TRUE(
      db.sqlExecute(s("INSERT INTO EventTable (EventID, EventType, OwnerID, Date, SortDate, Note, Details) "
                      "VALUES (9001, 29, 1, '.', 9223372036854775807, 'Age: 34', '')")));
  const QString before = sql(s("SELECT quote(UTCModDate) FROM EventTable WHERE EventID = 1"));
  if (keepsModDates()) {
    ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET UTCModDate = 1.5 WHERE EventID = 9001")));
  }
  auto fix = std::make_unique<CensusFixWindow>();
  fix->findChild<QPushButton*>(s("pbRESI"))->click();
  EXPECT_EQ(sql(s("SELECT EventType FROM EventTable WHERE EventID = 9001")), s("18"));
  if (keepsModDates()) {
    EXPECT_EQ(sql(s("SELECT UTCModDate FROM EventTable WHERE EventID = 9001")).toDouble(), stamp);
    ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET UTCModDate = 1.5 WHERE EventID = 9001")));
  }
  fix->findChild<QPushButton*>(s("pbNote"))->click();
  EXPECT_EQ(sql(s("SELECT quote(Note) || '|' || Details FROM EventTable WHERE EventID = 9001")), s("''|Age: 34"));
  if (keepsModDates()) {
    EXPECT_EQ(sql(s("SELECT UTCModDate FROM EventTable WHERE EventID = 9001")).toDouble(), stamp);
  }
  EXPECT_EQ(sql(s("SELECT quote(UTCModDate) FROM EventTable WHERE EventID = 1")), before);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryGeneration, RealTreeWrites, ::testing::ValuesIn(realTrees()),
                         [](const ::testing::TestParamInfo<RealTree>& info) {
                           QString name = QString::fromUtf8(info.param.file).section(QLatin1Char('.'), 0, 0);
                           return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });
