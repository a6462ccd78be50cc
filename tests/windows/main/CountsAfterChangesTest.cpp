// The record count label and the table list's counts stay true after the
// changes made in other windows: Census Fix and the batch import. (New
// Record, Delete, Delete All and Do Import are checked with their own tests.)

#include "DataTab.h"
#include "windows/batch/BatchImport.h"
#include "windows/batch/BatchList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {
const char* kCensus =
    "INSERT INTO EventTable (EventID, EventType, OwnerID, Note, Details) VALUES"
    " (1, 29, 1, '', 'Age: 40'), (2, 29, 2, 'moved', 'farm');";

struct CountsAfterChanges : DataTab {};
}  // namespace

// Census Fix changes EventTable while the grid shows it: the grid and the
// counts show the table as it now is.
TEST_F(CountsAfterChanges, CensusFixRefreshesTheShownTable) {
  openTreeWith(s(kCensus), s("EventTable"));
  const int type = int(gridHeadings().indexOf(s("EventType")));
  ASSERT_GT(type, 0);
  EXPECT_EQ(gridColumn(type), (QStringList{s("29"), s("29")}));
  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* fix = modal->findChild<QPushButton*>(s("pbRESI"))) fix->click();
    modal->close();
  });
  menuItem("ToolsCensusFix")->trigger();
  EXPECT_EQ(gridColumn(type), (QStringList{s("18"), s("29")}));
  EXPECT_EQ(window->stNumRecords->text(), s("2 records"));
  EXPECT_EQ(listedCount(s("EventTable")), s("2"));
}

// A batch import into the table the grid shows: its rows and count, and the
// other paired table's count.
TEST_F(CountsAfterChanges, ABatchImportRecountsItsTablesAndRefillsTheShownOne) {
  openTreeWith(s("CREATE TABLE Alpha (id INTEGER PRIMARY KEY, a TEXT); INSERT INTO Alpha VALUES (1, 'old');"
                 "CREATE TABLE Beta (id INTEGER PRIMARY KEY, a TEXT);"),
               s("Alpha"));
  EXPECT_EQ(window->stNumRecords->text(), s("one record"));
  const QString dir = folder.file(s("files"));
  ASSERT_TRUE(QDir().mkpath(dir));
  for (const auto& [name, bytes] : {std::pair{"alpha.txt", QByteArray("2\tx\xC2\xAC"
                                                                      "3\ty\xC2\xAC")},
                                    std::pair{"beta.txt", QByteArray("7\tz\xC2\xAC")}}) {
    QFile file(dir + QLatin1Char('/') + s(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  window->pbBatch->click();
  auto* batch = window->findChild<BatchImport*>();
  ASSERT_TRUE(batch);
  dialogs->answerPath(dir);
  batch->pbSelectFolder->click();
  auto rowOf = [&](const char* table) {
    for (int r = 0; r < batch->lbTableFile->topLevelItemCount(); ++r)
      if (batch->lbTableFile->topLevelItem(r)->text(0) == s(table)) return batch->lbTableFile->topLevelItem(r);
    return static_cast<QTreeWidgetItem*>(nullptr);
  };
  ASSERT_TRUE(rowOf("Alpha") && rowOf("Beta"));
  rowOf("Alpha")->setText(1, s("alpha.txt"));
  rowOf("Beta")->setText(1, s("beta.txt"));
  batch->pbImport->click();
  EXPECT_EQ(dialogs->messages.last(), s("Importation complete"));
  EXPECT_EQ(listedCount(s("Alpha")), s("3"));
  EXPECT_EQ(listedCount(s("Beta")), s("1"));
  EXPECT_EQ(gridColumn(2), (QStringList{s("old"), s("x"), s("y")}));
  EXPECT_EQ(window->stNumRecords->text(), s("3 records"));
}
