// Exports of the real trees imported back: what the program wrote passes the
// import's checks, and readable values never reach a number or date column.

#include "QtPrinters.h"
#include "RealTrees.h"
#include "db/RootsMagicDatabase.h"
#include "format/EmptyValues.h"
#include "textfiles/BatchRun.h"
#include "textfiles/DelimitedExport.h"
#include "textfiles/DelimitedImport.h"
#include "textfiles/ImportMapping.h"
#include "textfiles/ImportValueCheck.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kReadableReason = QStringLiteral(
    " The file looks like a file of readable values (names for links, words for codes and dates): choose "
    "\"Readable values\" to import it as such. Nothing was imported.");

struct RealTreeImport : ::testing::Test {
  TempFolder folder;
  RootsMagicDatabase db;

  void open(const RealTree& tree) {
    ASSERT_TRUE(db.connect(copyRealTree(folder, tree)));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    // A copy thrown away after the test: no need to wait for the disk at each import.
    ASSERT_TRUE(db.sqlExecute(s("PRAGMA synchronous = OFF")));
  }
  QStringList columnsOf(const QString& table) {
    QStringList names;
    for (const QStringList& row : db.fieldSchema(table).rows.rows) names << row[0];
    return names;
  }
  // The table as the Export tab writes it with its defaults: PriKey, then every column.
  QString exportTable(const QString& table, DelimitedVariant variant, bool readable) {
    const QString path = folder.file(table + (readable ? s(".readable") : s(".plain")));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    const StreamedExport done =
        streamDelimitedText(db, table, QStringList{s("PriKey")} + columnsOf(table), {}, variant, file, {}, readable);
    EXPECT_EQ(done.status, ExportStatus::Complete) << done.problem.toStdString();
    return path;
  }
  std::vector<QStringList> rowsOf(const QString& table) {
    return db.select(s("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)).rows.rows;
  }
  QStringList programTablesWithRows() {
    QStringList tables;
    for (const QStringList& row : db.tableList().rows.rows) {
      const QString count = db.select(s("SELECT count(*) FROM \"%1\"").arg(row[0])).rows.text(0, 0);
      if (EmptyValues::knowsTable(row[0]) && count != s("0")) tables << row[0];
    }
    return tables;
  }
};
}  // namespace

// NameTable exported with "Readable values" and imported back, by the Import
// tab's defaults and by the batch import: refused with the reason, the table
// as it was.
TEST_F(RealTreeImport, AReadableExportIsRefusedWithTheReasonAndTheTableStaysAsItWas) {
  open(realTrees()[2]);
  const QString table = s("NameTable");
  const std::vector<QStringList> before = rowsOf(table);
  const QString tilde = exportTable(table, DelimitedVariant::TabTilde, true);
  QStringList rows;
  for (const QStringList& column : db.fieldSchema(table).rows.rows)
    rows << ImportMapping::importFieldRow(column[0], column[2] == s("True"));
  const QStringList mapping =
      ImportMapping::importMapping(ImportMapping::layoutRows(ImportMapping::FileLayout::PriKeyFirst, rows));
  const ImportOutcome single = importDelimitedFile(db, table, tilde, DelimitedVariant::TabTilde, mapping);
  EXPECT_EQ(single.stop, ImportOutcome::Stop::FileRefused);
  EXPECT_TRUE(single.fatalError.startsWith(s("Record 1, field 3 (OwnerID) holds \"")))
      << single.fatalError.toStdString();
  EXPECT_TRUE(single.fatalError.endsWith(s("\", which is not a whole number.") + kReadableReason))
      << single.fatalError.toStdString();

  QDir(folder.path()).mkdir(s("batch"));
  QFile::copy(exportTable(table, DelimitedVariant::TabAscii172, true), folder.file(s("batch/NameTable")));
  const BatchRunResult batch = runBatchImport(db, folder.file(s("batch")), {{table, s("NameTable")}});
  EXPECT_EQ(batch.ending, BatchRunResult::Ending::Completed);
  ASSERT_EQ(batch.messages.size(), 1);
  EXPECT_TRUE(batch.messages[0].startsWith(s("NameTable: Record 1, field 3 (OwnerID) holds \"")));
  EXPECT_TRUE(batch.messages[0].endsWith(kReadableReason));
  EXPECT_EQ(rowsOf(table), before);
}

// Every table of the program's with rows, in a real tree of version 7 and
// one of version 8: its plain export goes back in without a value refused,
// and its readable export is either refused as readable values or leaves no
// text in a number column.
TEST_F(RealTreeImport, EveryExportOfTheProgramsTablesComesBackOrIsRefusedAsReadable) {
  for (const RealTree& tree : {realTrees()[0], realTrees()[2]}) {
    SCOPED_TRACE(tree.file);
    open(tree);
    QStringList tables = programTablesWithRows();
    // Hundreds of the program's own templates, whose numbers read as numbers
    // in readable values too: slow to import twice and nothing to learn.
    tables.removeAll(s("SourceTemplateTable"));
    ASSERT_GT(tables.size(), 5);
    for (const QString& table : tables) {
      SCOPED_TRACE(table.toStdString());
      const ImportOutcome plain = importBatchFile(db, table, exportTable(table, DelimitedVariant::TabAscii172, false));
      EXPECT_TRUE(plain.completed()) << plain.fatalError.toStdString();

      const ImportOutcome readable =
          importBatchFile(db, table, exportTable(table, DelimitedVariant::TabAscii172, true));
      if (readable.completed()) {
        for (const QString& column : columnsOf(table)) {
          const ColumnRule rule = columnRule(table, column);
          if (rule == ColumnRule::None || rule == ColumnRule::DateText) continue;
          const QString texts =
              db.select(s("SELECT count(*) FROM \"%1\" WHERE typeof(\"%2\") = 'text'").arg(table, column))
                  .rows.text(0, 0);
          EXPECT_EQ(texts, s("0")) << column.toStdString();
        }
      } else {
        EXPECT_EQ(readable.stop, ImportOutcome::Stop::FileRefused);
        EXPECT_TRUE(readable.fatalError.endsWith(kReadableReason)) << readable.fatalError.toStdString();
      }
    }
  }
}
