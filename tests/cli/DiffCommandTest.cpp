// `tarnwick diff TREE OTHER`: real trees written by the genealogy program
// compared against a comparison made by SQL alone, the lines of a small
// pair of trees, its exit statuses, and both files left as they were.

#include "CommandLineRun.h"
#include "RealTrees.h"
#include "db/RootsMagicDatabase.h"

namespace {
// The fixture adds only bothFiles; joining the two files' bytes lets one comparison catch a change
// to either tree after diff has run.
struct DiffCommand : CommandLine {
  // Both trees, byte for byte, to be compared after a run.
  QByteArray bothFiles(const QString& tree, const QString& other) { return fileBytes(tree) + fileBytes(other); }
};

// Holds one table's column names in one attached schema; an empty list is read below as the table
// being absent from that schema.
struct Columns {
  QStringList names;  // without the INTEGER PRIMARY KEY
};

Columns columnsOf(RootsMagicDatabase& db, const QString& schema, const QString& table) {
  Columns columns;
  const QueryResult info = db.select(
      s("SELECT name FROM pragma_table_info(?1, ?2) WHERE NOT (pk = 1 AND type = 'INTEGER')"), {table, schema});
  for (const QStringList& row : info.rows.rows) columns.names << row[0];
  return columns;
}

// One side's SELECT of every column of both sides, NULL where it lacks one,
// each value compared byte for byte.
QString sideSelect(const QString& schema, const QString& table, const QStringList& all, const Columns& own) {
  // The rowid leads each row so that EXCEPT matches rows on key and values together; with all =
  // {A, B} and own = {A} this gives SELECT rowid, "A" COLLATE BINARY, NULL FROM main."T".
  QStringList values{s("rowid")};
  for (const QString& name : all)
    values << (own.names.contains(name, Qt::CaseInsensitive) ? s("\"%1\" COLLATE BINARY").arg(name) : s("NULL"));
  return s("SELECT %1 FROM %2.\"%3\"").arg(values.join(s(", ")), schema, table);
}

// Counts the rows of any query by wrapping it as a subquery; a failing query fails the test with
// its SQL and error and returns -1, which is nonzero, so the table's line is still printed and the
// mismatch shows.
qint64 count(RootsMagicDatabase& db, const QString& sql) {
  const QueryResult result = db.select(s("SELECT count(*) FROM (%1)").arg(sql));
  EXPECT_TRUE(result.ok) << sql.toStdString() << ": " << result.error.toStdString();
  return result.ok ? result.rows.text(0, 0).toLongLong() : -1;
}

// The summary the command must print, worked out by SQL alone with both
// trees attached to one connection: EXCEPT both ways for each table.
QByteArray summaryBySql(const QString& treePath, const QString& otherPath) {
  RootsMagicDatabase db;
  EXPECT_TRUE(db.connect(treePath, RootsMagicDatabase::Access::ReadOnly));
  EXPECT_TRUE(db.loadModule(rmnocaseModulePath()));
  // Attaching the other tree as schema "other" puts both files on one connection, so a single
  // EXCEPT can compare across them.
  EXPECT_TRUE(db.sqlExecute(s("ATTACH ?1 AS other"), {otherPath})) << db.errorMessage().toStdString();
  // NOCASE on the name lets UNION merge one table spelled with different case in each tree into a
  // single line; the underscore is escaped because it is a LIKE wildcard, so only names starting
  // with "sqlite_" are skipped.
  const QString tablesOf =
      s("SELECT name COLLATE NOCASE AS name FROM %1.sqlite_master "
        "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  const QueryResult tables =
      db.select(tablesOf.arg(s("main")) + s(" UNION ") + tablesOf.arg(s("other")) + s(" ORDER BY 1"));
  QByteArray lines;
  for (const QStringList& row : tables.rows.rows) {
    const QString table = row[0];
    const Columns inTree = columnsOf(db, s("main"), table);
    const Columns inOther = columnsOf(db, s("other"), table);
    // Columns of the tree come first, then those only the other tree has, so both sides select the
    // same column list for EXCEPT.
    QStringList all = inTree.names;
    for (const QString& name : inOther.names)
      if (!all.contains(name, Qt::CaseInsensitive)) all << name;
    const bool treeHas = !inTree.names.isEmpty();
    const bool otherHas = !inOther.names.isEmpty();
    const QString treeKeys = s("SELECT rowid FROM main.\"%1\"").arg(table);
    const QString otherKeys = s("SELECT rowid FROM other.\"%1\"").arg(table);
    // Rows whose rowid is in other but not in the tree; if the tree lacks the table every row of
    // other counts. Other rowids {1,2,3} against tree {1,3} give 1 added.
    const qint64 added = !otherHas ? 0
                         : treeHas ? count(db, otherKeys + s(" EXCEPT ") + treeKeys)
                                   : count(db, otherKeys);
    // The mirror of added: rowids only in the tree, or all of the tree's rows when other lacks the
    // table.
    const qint64 removed = !treeHas   ? 0
                           : otherHas ? count(db, treeKeys + s(" EXCEPT ") + otherKeys)
                                      : count(db, treeKeys);
    // The tree's rows whose rowid other also has, minus other's rows: a shared row survives if any
    // column differs. Rows only in the tree are cut by IN so they count as removed, not changed; a
    // column one side lacks is NULL there, and EXCEPT treats NULLs as equal.
    const qint64 changed = treeHas && otherHas
                               ? count(db, sideSelect(s("main"), table, all, inTree) + s(" WHERE rowid IN (") +
                                               otherKeys + s(") EXCEPT ") + sideSelect(s("other"), table, all, inOther))
                               : 0;
    // Tables without differences print nothing, so identical trees give an empty result.
    if (added || changed || removed)
      lines += s("%1: %2 added, %3 changed, %4 removed\n").arg(table).arg(added).arg(changed).arg(removed).toUtf8();
  }
  return lines;
}
}  // namespace

TEST_F(DiffCommand, TheSummaryOfTwoRealTreesIsWhatSqlFinds) {
  const std::vector<std::pair<const char*, const char*>> pairs{
      {"rm7-sortdates.rmgc", "rm8-converted-from-rm7.rmtree"},     // a tree and its conversion
      {"rm8-converted-from-rm7.rmtree", "rm9-sortdates.rmtree"}};  // the same family's tree later on
  for (const auto& [first, second] : pairs) {
    const QString tree = copyRealTree(work, {first, ""});
    const QString other = copyRealTree(work, {second, ""});
    // Snapshot of the work directory's file names, checked after both runs to show diff leaves no
    // file behind.
    const QString files = filesInWork();
    const QByteArray expected = summaryBySql(tree, other);
    // The pairs must differ; an empty expectation would make the comparisons below pass without
    // testing anything.
    ASSERT_FALSE(expected.isEmpty()) << first << " " << second;
    const QByteArray before = bothFiles(tree, other);
    // Bare file names here and full paths in the next run exercise both ways of naming a tree.
    const Ran ran = run({s("diff"), s("--summary"), QFileInfo(tree).fileName(), QFileInfo(other).fileName()});
    // Status 1 means differences were found; the test below expects 0 for none and 2 for an error.
    EXPECT_EQ(ran.status, 1) << ran.err.toStdString();
    EXPECT_EQ(ran.out, expected) << first << " " << second;
    EXPECT_EQ(ran.err, QByteArray());
    // The whole listing has the same tables' lines, each followed by its rows.
    const Ran whole = run({s("diff"), tree, other});
    EXPECT_EQ(whole.status, 1) << whole.err.toStdString();
    QByteArray headings;
    // Row lines of the full listing are indented two spaces, so the unindented lines are the table
    // headings, which must equal the summary.
    for (const QByteArray& line : whole.out.split('\n'))
      if (!line.isEmpty() && !line.startsWith("  ")) headings += line + '\n';
    EXPECT_EQ(headings, expected);
    EXPECT_EQ(bothFiles(tree, other), before) << "diff changed a tree";
    EXPECT_EQ(filesInWork(), files);
    // Removing both copies keeps the next pair's filesInWork snapshot free of this pair's trees.
    QFile::remove(tree);
    QFile::remove(other);
  }
}

TEST_F(DiffCommand, ListsTheRowsReadableOrStored) {
  // Both trees start from these rows; after.rmtree then adds, changes and deletes rows so each
  // table shows a different mix of kinds.
  const QString rows =
      s("INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 1, 'Ashworth', 'Ann', 1);"
        "INSERT INTO TaskTable (TaskID, Name, Date1) VALUES (1, 'Find the will', 'D.+19010203..+00000000..'),"
        "  (2, 'Ask \"Aunt\" May', NULL);");
  RootsMagicFixture(work.file(s("before.rmtree"))).exec(rows);
  // The surname change differs only in case, so it counts as changed only because values are
  // compared byte for byte.
  RootsMagicFixture(work.file(s("after.rmtree")))
      .exec(rows +
            s("INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (2, 2, 'Dale', 'Dora', 1);"
              "INSERT INTO TaskLinkTable (LinkID, TaskID, OwnerType, OwnerID) VALUES (1, 1, 0, 2);"
              "UPDATE NameTable SET Surname = 'ASHWORTH' WHERE NameID = 1;"
              "DELETE FROM TaskTable WHERE TaskID = 2;"
              "UPDATE TaskTable SET Date1 = 'D.+19010204..+00000000..', Details = 'line one\nline two' "
              "WHERE TaskID = 1;"));
  const QByteArray before = bothFiles(work.file(s("before.rmtree")), work.file(s("after.rmtree")));
  // The removed task has only text or NULL values, so its line reads the same with and without
  // --stored; the quotes inside its name are escaped with backslashes.
  const QByteArray removedTask =
      "  removed TaskID 2: TaskType: NULL; RefNumber: NULL; Name: \"Ask \\\"Aunt\\\" May\"; Status: NULL; "
      "Priority: NULL; Date1: NULL; Date2: NULL; Date3: NULL; SortDate1: NULL; SortDate2: NULL; SortDate3: NULL; "
      "Filename: NULL; Details: NULL; Results: NULL; UTCModDate: NULL; Exclude: NULL\n";
  // Every column after OwnerID of the added name is the same in both modes, so only OwnerID is
  // spelled out per run.
  const QByteArray addedNameRest =
      "Surname: \"Dale\"; Given: \"Dora\"; Prefix: NULL; Suffix: NULL; Nickname: NULL; NameType: NULL; "
      "Date: NULL; SortDate: NULL; IsPrimary: 1; IsPrivate: NULL; Proof: NULL; Sentence: NULL; Note: NULL; "
      "BirthYear: NULL; DeathYear: NULL; Display: NULL; Language: NULL; UTCModDate: NULL; SurnameMP: NULL; "
      "GivenMP: NULL; NicknameMP: NULL\n";

  // Links read as names in the tree that has the row: Dale is only in after.rmtree.
  const Ran readable = run({s("diff"), s("before.rmtree"), s("after.rmtree")});
  EXPECT_EQ(readable.status, 1) << readable.err.toStdString();
  // Readable mode shows links as a name with its ID in brackets, an owner type as a word, dates as
  // text and a newline inside a value as \n.
  EXPECT_EQ(
      readable.out,
      "NameTable: 1 added, 1 changed, 0 removed\n"
      "  added NameID 2: OwnerID: \"Dale, Dora [2]\"; " +
          addedNameRest +
          "  changed NameID 1: Surname: \"Ashworth\" -> \"ASHWORTH\"\n"
          "TaskLinkTable: 1 added, 0 changed, 0 removed\n"
          "  added LinkID 1: TaskID: \"Find the will [1]\"; OwnerType: \"person\"; OwnerID: \"Dale, Dora [2]\"; "
          "UTCModDate: NULL\n"
          "TaskTable: 0 added, 1 changed, 1 removed\n"
          "  changed TaskID 1: Date1: \"3 Feb 1901\" -> \"4 Feb 1901\"; Details: NULL -> \"line one\\nline two\"\n" +
          removedTask)
      << readable.out.toStdString();
  const Ran stored = run({s("diff"), s("--stored"), s("before.rmtree"), s("after.rmtree")});
  EXPECT_EQ(stored.status, 1) << stored.err.toStdString();
  // With --stored the same rows show their values as stored: integers unquoted and dates in their
  // stored form.
  EXPECT_EQ(stored.out,
            "NameTable: 1 added, 1 changed, 0 removed\n"
            "  added NameID 2: OwnerID: 2; " +
                addedNameRest +
                "  changed NameID 1: Surname: \"Ashworth\" -> \"ASHWORTH\"\n"
                "TaskLinkTable: 1 added, 0 changed, 0 removed\n"
                "  added LinkID 1: TaskID: 1; OwnerType: 0; OwnerID: 2; UTCModDate: NULL\n"
                "TaskTable: 0 added, 1 changed, 1 removed\n"
                "  changed TaskID 1: Date1: \"D.+19010203..+00000000..\" -> \"D.+19010204..+00000000..\"; "
                "Details: NULL -> \"line one\\nline two\"\n" +
                removedTask)
      << stored.out.toStdString();
  const Ran summary = run({s("diff"), s("--summary"), s("before.rmtree"), s("after.rmtree")});
  EXPECT_EQ(summary.out,
            "NameTable: 1 added, 1 changed, 0 removed\n"
            "TaskLinkTable: 1 added, 0 changed, 0 removed\n"
            "TaskTable: 0 added, 1 changed, 1 removed\n");
  // None of the three runs may write to either tree.
  EXPECT_EQ(bothFiles(work.file(s("before.rmtree")), work.file(s("after.rmtree"))), before);
}

TEST_F(DiffCommand, ExitsZeroForTheSameRowsAndTwoWithTheReason) {
  const QString copy = work.file(s("copy.rmtree"));
  ASSERT_TRUE(QFile::copy(sample, copy));
  // A byte-for-byte copy and a tree compared with itself must both report no differences with
  // status 0.
  for (const QStringList& same : {QStringList{s("diff"), s("Sample.rmtree"), s("copy.rmtree")},
                                  QStringList{s("diff"), s("--summary"), s("Sample.rmtree"), s("Sample.rmtree")}}) {
    const Ran ran = run(same);
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QByteArray("No differences.\n"));
  }

  struct Case {
    QStringList arguments;
    const char* reason;
  };
  // Each bad invocation must exit 2 with only its reason on standard error and nothing on standard
  // output.
  const std::vector<Case> cases{
      {{s("diff"), s("Sample.rmtree"), s("gone.rmtree")}, "tarnwick: The tree gone.rmtree does not exist.\n"},
      {{s("diff"), s("Sample.rmtree")}, "tarnwick: diff takes two trees: tarnwick diff TREE OTHER\n"},
      {{s("verify"), s("Sample.rmtree"), s("--summary")}, "tarnwick: --summary is only for diff.\n"},
      {{s("diff"), s("Sample.rmtree"), s("copy.rmtree"), s("--readable")},
       "tarnwick: --readable is only for export.\n"},
      {{s("diff"), s("Sample.rmtree"), s("copy.rmtree"), s("--module"), s("gone.so")},
       "tarnwick: The module gone.so does not load: there is no such file\n"},
  };
  const QByteArray sampleBytes = fileBytes(sample);
  for (const Case& c : cases) {
    const Ran ran = run(c.arguments);
    EXPECT_EQ(ran.status, 2) << c.arguments.join(s(" ")).toStdString();
    EXPECT_EQ(ran.err, QByteArray(c.reason)) << c.arguments.join(s(" ")).toStdString();
    EXPECT_EQ(ran.out, QByteArray());
  }

  // Standard output that refuses the listing: said, and status 2.
  {
    RootsMagicDatabase changed;
    ASSERT_TRUE(changed.connect(copy));
    ASSERT_TRUE(changed.loadModule(rmnocaseModulePath()));
    // Emptying EventTable gives the copy rows that differ from the sample, so diff has a listing
    // to write.
    ASSERT_TRUE(changed.sqlExecute(s("DELETE FROM EventTable"))) << changed.errorMessage().toStdString();
  }
  // Writes to /dev/full fail because the device is always full, so the command must report the
  // failed write and exit 2 rather than 1.
  standardOutputFile = s("/dev/full");
  const Ran full = run({s("diff"), s("Sample.rmtree"), s("copy.rmtree")});
  EXPECT_EQ(full.status, 2);
  EXPECT_TRUE(full.err.startsWith("tarnwick: Cannot write to standard output: ")) << full.err.toStdString();
  // The failed runs must leave the sample's bytes as they were.
  EXPECT_EQ(fileBytes(sample), sampleBytes);
  // The work directory must hold only the two trees, so the missing tree and module named above
  // were not created.
  EXPECT_EQ(filesInWork(), s("Sample.rmtree, copy.rmtree"));
}
