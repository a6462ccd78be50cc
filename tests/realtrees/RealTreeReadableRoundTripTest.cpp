// A readable export read back by a readable import gives every stored value
// again, on the trees the genealogy program wrote: each table written with
// every field, as stored and as readable values, both imported into the same
// tree with new keys, and the new rows compared column by column (all but the
// key and the modification times, which show to the second). The readable
// rows must be the stored import's rows exactly, and those the rows they came
// from, but where a NULL went out as an empty field and came back as the
// program fills one. The tables go in one after another into one copy of the
// tree, the places first: once the places are imported again every place's
// name is shared, and the events that follow must name their places exactly
// all the same.

#include "RealTrees.h"
#include "db/ReadableColumns.h"
#include "db/RootsMagicDatabase.h"
#include "db/Statement.h"
#include "history/TreeChange.h"
#include "textfiles/DelimitedExport.h"
#include "textfiles/DelimitedImport.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// The main tables, then the tables of links that readable values name.
const char* const kTables[] = {"PlaceTable",         "PersonTable",       "NameTable",        "EventTable",
                               "FamilyTable",        "ChildTable",        "SourceTable",      "CitationTable",
                               "FactTypeTable",      "RoleTable",         "AddressTable",     "MultimediaTable",
                               "WitnessTable",       "CitationLinkTable", "MediaLinkTable",   "AddressLinkTable",
                               "TaskLinkTable",      "URLTable",          "GroupTable",       "FANTable"};

struct Columns {
  QString key;
  QStringList rest;  // every column after the key but the modification times, in the table's order
  QStringList all;   // in the table's order
};

Columns columnsOf(RootsMagicDatabase& db, const QString& table) {
  Columns columns;
  Statement info = db.prepare(s("SELECT name, pk FROM pragma_table_info(?1) ORDER BY cid"), {table});
  const std::vector<TableColumn> described = tableColumnsOf(db, table);
  while (info.next()) {
    columns.all << info.text(0);
    if (info.int64(1) > 0) columns.key = info.text(0);
    else columns.rest << info.text(0);
  }
  // A modification time shows to the second and an import sets its own.
  for (const TableColumn& column : described)
    if (readableKindOf(table, column, described).kind == ReadableKind::Time) columns.rest.removeAll(column.name);
  return columns;
}

qint64 lastRowid(RootsMagicDatabase& db, const QString& table) {
  Statement last = db.prepare(s("SELECT ifnull(max(rowid), 0) FROM \"%1\"").arg(table));
  return last.next() ? last.int64(0) : -1;
}

// The stored values of the rows with from < rowid <= to, in rowid order, each
// value quoted as SQLite quotes it (so 1 and '1' and 1.0 differ).
QStringList storedRows(RootsMagicDatabase& db, const QString& table, const QStringList& columns, qint64 from,
                       qint64 to) {
  QStringList quoted;
  for (const QString& column : columns) quoted << s("quote(\"%1\")").arg(column);
  Statement rows = db.prepare(s("SELECT %1 FROM \"%2\" WHERE rowid > ?1 AND rowid <= ?2 ORDER BY rowid")
                                  .arg(quoted.join(s(" || '|' || ")), table),
                              {from, to});
  QStringList found;
  while (rows.next()) found << rows.text(0);
  EXPECT_FALSE(rows.failed()) << rows.errorMessage().toStdString();
  return found;
}

// The stored row equals the row it came from but where that held NULL: a
// delimited file writes NULL as an empty field, which an import fills as the
// program fills an empty field.
bool sameButNulls(const QString& original, const QString& stored) {
  const QStringList was = original.split(QLatin1Char('|'));
  const QStringList got = stored.split(QLatin1Char('|'));
  if (was.size() != got.size()) return original == stored;
  for (qsizetype k = 0; k < was.size(); ++k)
    if (was[k] != got[k] && was[k] != s("NULL")) return false;
  return true;
}

struct RealTreeReadableRoundTrip : ::testing::TestWithParam<RealTree> {
  TempFolder folder;

  // The readable row is the stored import's row, but for one thing a readable
  // sort date cannot say: a sort date an older program wrote otherwise than
  // its date gives now, shown as the same date (the second year of 5000 or
  // later left out, as RootsMagic shows it), comes back as its date gives it.
  bool sameReadable(RootsMagicDatabase& db, const QStringList& columns, const QString& storedRow,
                    const QString& readableRow) {
    const QStringList stored = storedRow.split(QLatin1Char('|'));
    const QStringList readable = readableRow.split(QLatin1Char('|'));
    if (stored.size() != columns.size() || readable.size() != columns.size()) return storedRow == readableRow;
    for (qsizetype k = 0; k < columns.size(); ++k) {
      if (stored[k] == readable[k]) continue;
      const qsizetype date = columns.indexOf(s("Date"));
      if (columns[k] != s("SortDate") || date < 0) return false;
      Statement shown = db.prepare(s("SELECT rm_sortdate(%1) = rm_sortdate(%2) AND %2 = rm_sortdate_of(%3)")
                                       .arg(stored[k], readable[k], stored[date]));
      if (!shown.next() || shown.int64(0) != 1) return false;
    }
    return true;
  }

  // Every field of the table, PriKey first, as the Export tab writes them.
  QString exported(RootsMagicDatabase& db, const QString& table, const Columns& columns, bool readable) {
    const QString path = folder.file(table + (readable ? s("-readable.txt") : s("-stored.txt")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    const StreamedExport done = streamDelimitedText(db, table, QStringList{s("PriKey")} + columns.all, {},
                                                    DelimitedVariant::TabTilde, file, {}, readable);
    EXPECT_EQ(done.status, ExportStatus::Complete) << done.problem.toStdString();
    return path;
  }
  // PriKey and the key take no value: each record gets a new key.
  void imported(RootsMagicDatabase& db, const QString& table, const Columns& columns, const QString& path,
                bool readable) {
    QStringList mapping{QString(), QString()};
    for (const QString& column : columns.all)
      if (column != columns.key) mapping << column;
    TreeChange change(ChangeTarget(db), s("Import into ") + table, TreeChange::Reach::WholeTable);
    const ImportOutcome done = importDelimitedFile(change, table, path, DelimitedVariant::TabTilde, mapping, {},
                                                   ImportLimits::kBlockSize, readable);
    EXPECT_TRUE(done.completed()) << done.fatalError.toStdString();
    EXPECT_EQ(done.recordsRefused, 0) << done.firstRefusal.toStdString();
  }
};
}  // namespace

TEST_P(RealTreeReadableRoundTrip, AReadableExportImportsBackToEveryStoredValue) {
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(copyRealTree(folder, GetParam())));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  int tables = 0;
  for (const char* name : kTables) {
    const QString table = s(name);
    const Columns columns = columnsOf(db, table);
    const qint64 last = lastRowid(db, table);
    if (columns.key.isEmpty() || last <= 0) continue;  // not in this version, or empty
    SCOPED_TRACE(name);
    ++tables;

    // The table as stored and as readable values, both before either goes back in.
    const QString storedFile = exported(db, table, columns, false);
    const QString readableFile = exported(db, table, columns, true);
    ASSERT_FALSE(storedFile.isEmpty() || readableFile.isEmpty());
    imported(db, table, columns, storedFile, false);
    const qint64 afterStored = lastRowid(db, table);
    imported(db, table, columns, readableFile, true);

    const QStringList before = storedRows(db, table, columns.rest, 0, last);
    const QStringList stored = storedRows(db, table, columns.rest, last, afterStored);
    const QStringList readable = storedRows(db, table, columns.rest, afterStored, lastRowid(db, table));
    ASSERT_EQ(stored.size(), before.size());
    ASSERT_EQ(readable.size(), before.size());
    QStringList differing;  // the first few rows that came back otherwise
    for (qsizetype row = 0; row < before.size() && differing.size() < 3; ++row)
      if (!sameReadable(db, columns.rest, stored[row], readable[row]) || !sameButNulls(before[row], stored[row]))
        differing << s("row %1\n  was      %2\n  stored   %3\n  readable %4")
                         .arg(row + 1)
                         .arg(before[row], stored[row], readable[row]);
    EXPECT_TRUE(differing.isEmpty()) << columns.rest.join(s("|")).toStdString() << "\n"
                                     << differing.join(s("\n")).toStdString();
  }
  EXPECT_GE(tables, 6);
}

INSTANTIATE_TEST_SUITE_P(Trees, RealTreeReadableRoundTrip, ::testing::ValuesIn(realTrees()),
                         [](const ::testing::TestParamInfo<RealTree>& info) {
                           QString name = QString::fromLatin1(info.param.file);
                           name.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                           return name.toStdString();
                         });
