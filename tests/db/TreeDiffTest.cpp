// The comparison of two trees row by row: which rows a change to a copy
// makes added, changed (and in which columns) or removed, with the real
// module loaded, where RMNOCASE would call a name and its capitals equal.

#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "db/TreeDiff.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

// "EventTable +7; NameTable ~1 (Surname); PersonTable -2" for every table that differs.
std::string describe(const TreeDiff& diff) {
  QStringList tables;
  for (const TableDiff& table : diff.tables) {
    if (!table.differs()) continue;
    QStringList parts;
    for (const qint64 key : table.added) parts << QStringLiteral("+%1").arg(key);
    for (size_t row = 0; row < table.changed.size(); ++row) {
      QStringList columns;
      for (const int column : table.changedColumns(row)) columns << table.columns[column];
      parts << QStringLiteral("~%1 (%2)").arg(table.changed[row]).arg(columns.join(QLatin1Char(',')));
    }
    for (const qint64 key : table.removed) parts << QStringLiteral("-%1").arg(key);
    tables << table.table + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
  }
  return tables.join(QStringLiteral("; ")).toStdString();
}

// Two trees built alike with the same rows; the tests change the second.
struct TreeAndCopy : ::testing::Test {
  TempFolder folder;
  QString treePath = folder.file(s("tree.rmtree"));
  QString copyPath = folder.file(s("copy.rmtree"));
  std::unique_ptr<RootsMagicFixture> copy;

  void SetUp() override {
    RootsMagicFixture tree(treePath);
    fill(tree);
    makeCopy();
  }

  static void fill(RootsMagicFixture& tree) {
    tree.exec(s(
        "INSERT INTO PersonTable (PersonID, Sex) VALUES (1, 0), (2, 1), (3, 0);"
        "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES "
        "  (1, 1, 'Ashworth', 'Ann', 1), (2, 2, 'Ashworth', 'Bert', 1), (3, 3, 'Brook', 'Cora', 1);"
        "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date) VALUES "
        "  (1, 1, 0, 1, 'D.+19010203..+00000000..'), (2, 2, 0, 2, '');"
        "INSERT INTO SourceTable (SourceID, Name, Fields) VALUES (1, 'Parish register', '<Root/>'), (2, 'Census', 7)"));
  }

  void makeCopy() {
    copy.reset();
    QFile::remove(copyPath);
    copy = std::make_unique<RootsMagicFixture>(copyPath);
    fill(*copy);
  }

  TreeDiff compare(const QString& changeToCopy) {
    if (!changeToCopy.isEmpty()) copy->exec(changeToCopy);
    copy->close();
    RootsMagicDatabase tree;
    RootsMagicDatabase other;
    EXPECT_TRUE(tree.connect(treePath, RootsMagicDatabase::Access::ReadOnly));
    EXPECT_TRUE(other.connect(copyPath, RootsMagicDatabase::Access::ReadOnly));
    EXPECT_TRUE(tree.loadModule(rmnocaseModulePath()));
    EXPECT_TRUE(other.loadModule(rmnocaseModulePath()));
    return diffTrees(tree, other);
  }
};
}  // namespace

TEST_F(TreeAndCopy, EachChangeShowsAsTheRowsItAddedChangedOrRemoved) {
  struct Case {
    const char* change;
    const char* found;
  };
  const std::vector<Case> cases{
      {"", ""},
      // Letter case alone is a change, though RMNOCASE sorts both alike.
      {"UPDATE NameTable SET Surname = 'ASHWORTH' WHERE NameID = 2", "NameTable ~2 (Surname)"},
      {"UPDATE NameTable SET Surname = 'Ashworth' WHERE NameID = 2", ""},
      {"INSERT INTO PersonTable (PersonID) VALUES (9); DELETE FROM PersonTable WHERE PersonID = 2;"
       "UPDATE PersonTable SET Sex = 1, Living = 1 WHERE PersonID = 3",
       "PersonTable +9 ~3 (Sex,Living) -2"},
      {"UPDATE EventTable SET Date = NULL WHERE EventID = 2", "EventTable ~2 (Date)"},
      // As SQLite compares values: 7 is 7.0, but a blob is never the text of its bytes.
      {"UPDATE SourceTable SET Fields = 7.0 WHERE SourceID = 2", ""},
      {"UPDATE SourceTable SET Fields = CAST(Fields AS BLOB) WHERE SourceID = 1", "SourceTable ~1 (Fields)"},
      // A table or column one tree lacks: empty there, NULL there.
      {"CREATE TABLE Extra (ExtraID INTEGER PRIMARY KEY, Word TEXT); INSERT INTO Extra VALUES (4, 'x')", "Extra +4"},
      {"ALTER TABLE PersonTable ADD COLUMN Mark TEXT", ""},
      {"ALTER TABLE PersonTable ADD COLUMN Mark TEXT; UPDATE PersonTable SET Mark = 'm' WHERE PersonID = 1",
       "PersonTable ~1 (Mark)"},
      {"DROP TABLE EventTable", "EventTable -1 -2"},
  };
  for (const Case& c : cases) {
    makeCopy();
    const TreeDiff diff = compare(s(c.change));
    EXPECT_EQ(diff.end, TreeDiff::End::Done) << c.change << ": " << diff.problem.toStdString();
    EXPECT_EQ(describe(diff), c.found) << c.change;
    EXPECT_EQ(diff.differs(), *c.found != '\0') << c.change;
  }
}

// Rows read for showing come from each tree: a link to a person only the
// copy has reads as that person's name, and the readable form of a value
// that reads alike on both sides gives way to what is stored.
TEST_F(TreeAndCopy, RowsAreShownFromTheTreeThatHasThem) {
  const TreeDiff diff =
      compare(s("INSERT INTO PersonTable (PersonID) VALUES (4);"
                "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (4, 4, 'Dale', 'Dora', 1);"
                "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, Date) VALUES (3, 1, 0, 4, "
                "'D.+19200101..+00000000..');"
                "UPDATE SourceTable SET Fields = CAST(Fields AS BLOB) WHERE SourceID = 1"));
  ASSERT_EQ(diff.end, TreeDiff::End::Done) << diff.problem.toStdString();
  const auto tableNamed = [&diff](const char* name) {
    return std::find_if(diff.tables.begin(), diff.tables.end(),
                        [name](const TableDiff& table) { return table.table == s(name); });
  };
  const auto event = tableNamed("EventTable");
  const auto source = tableNamed("SourceTable");
  ASSERT_NE(event, diff.tables.end());
  ASSERT_NE(source, diff.tables.end());
  ASSERT_EQ(event->added, std::vector<qint64>{3});
  ASSERT_EQ(source->changed, std::vector<qint64>{1});
  const int owner = int(event->columns.indexOf(s("OwnerID")));
  const int fields = int(source->columns.indexOf(s("Fields")));

  RootsMagicDatabase tree;
  RootsMagicDatabase other;
  ASSERT_TRUE(tree.connect(treePath, RootsMagicDatabase::Access::ReadOnly));
  ASSERT_TRUE(other.connect(copyPath, RootsMagicDatabase::Access::ReadOnly));
  const DiffRows added = readDiffRows(other, *event, DiffSide::Other, event->added, DiffValues::Readable);
  ASSERT_EQ(added.rows.size(), 1u) << added.problem.toStdString();
  EXPECT_EQ(added.rows[0].values[size_t(owner)].text, s("Dale, Dora [4]"));
  const DiffRows missing = readDiffRows(tree, *event, DiffSide::Tree, event->added, DiffValues::Readable);
  EXPECT_FALSE(missing.rows[0].found);

  // rm_text reads the text and the blob alike.
  const ChangedRowValues changed = readChangedRows(tree, other, *source, 0, 1, DiffValues::Readable);
  ASSERT_EQ(changed.before.size(), 1u) << changed.problem.toStdString();
  const DiffValue before = changed.before[0].values[size_t(fields)];
  const DiffValue after = changed.after[0].values[size_t(fields)];
  EXPECT_EQ(before.kind, DiffValue::Kind::Text);
  EXPECT_EQ(before.text, s("<Root/>"));
  EXPECT_EQ(after.kind, DiffValue::Kind::Blob);
  EXPECT_EQ(after.text, s("3C526F6F742F3E"));
}

TEST_F(TreeAndCopy, AComparisonStopsWhenItsProgressSaysSo) {
  copy->close();
  RootsMagicDatabase tree;
  RootsMagicDatabase other;
  ASSERT_TRUE(tree.connect(treePath, RootsMagicDatabase::Access::ReadOnly));
  ASSERT_TRUE(other.connect(copyPath, RootsMagicDatabase::Access::ReadOnly));
  const TreeDiff stopped = diffTrees(tree, other, [](qint64, qint64) { return false; });
  EXPECT_EQ(stopped.end, TreeDiff::End::Cancelled);
  EXPECT_FALSE(tree.inTransaction());
  EXPECT_FALSE(other.inTransaction());
}
