// The installed program's command line, run as a script runs it: a separate
// process with no display at all (no DISPLAY, no WAYLAND_DISPLAY, no Qt
// platform), a fresh home with no preferences, so the module is Tarnwick's
// own found beside the program in the build.

#include "CommandLineRun.h"
#include "QtPrinters.h"
#include "RootsMagicFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(CommandLine, VerifyPrintsTheSampleTreesFiveLinesAndExitsOneWithoutADisplay) {
  const QByteArray before = fileBytes(sample);
  const Ran ran = run({s("verify"), sample});
  EXPECT_EQ(ran.status, 1) << ran.err.toStdString();
  EXPECT_EQ(ran.out, QByteArray("CitationLinkTable - LinkId 6 for Citation 6 points to invalid EventId 999\n"
                                "CitationTable - CitationId 6 points to invalid SourceId 5\n"
                                "EventTable - EventId 52 points to invalid PersonId 16\n"
                                "PlaceTable St Peter's Churchyard (9) for MasterId 2 points to invalid PlaceId \n"
                                "PlaceTable - Place Detail 9 for Place St Peter's Churchyard for MasterId (2) "
                                "points to invalid PlaceId \n"));
  EXPECT_EQ(ran.err, QByteArray());
  EXPECT_EQ(fileBytes(sample), before) << "verify changed the tree";
  EXPECT_EQ(filesInWork(), s("Sample.rmtree"));
}

TEST_F(CommandLine, VerifyAndCheckOfACleanTreeExitZero) {
  RootsMagicFixture tree(work.file(s("clean.rmtree")));
  tree.exec(
      s("INSERT INTO PersonTable (PersonID) VALUES (1);"
        "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 1, 'Ashworth', 'Ann', 1)"));
  tree.close();
  const Ran verify = run({s("verify"), tree.path()});
  EXPECT_EQ(verify.status, 0) << verify.out.toStdString() << verify.err.toStdString();
  // As the window says it beside an empty list.
  EXPECT_EQ(verify.out, QByteArray("No broken links were found.\n"));
  const Ran check = run({s("check"), tree.path()});
  EXPECT_EQ(check.status, 0) << check.err.toStdString();
  EXPECT_EQ(check.out, QByteArray("ok\n"));
}

// An index whose stored order no longer matches its definition, as after a
// program sorted it differently: check lists what is wrong and exits 1.
TEST_F(CommandLine, CheckListsAnIndexOutOfStepWithItsTable) {
  RootsMagicFixture tree(work.file(s("damaged.rmtree")));
  tree.exec(
      s("CREATE TABLE Loose (A TEXT); CREATE INDEX LooseA ON Loose (A);"
        "INSERT INTO Loose VALUES ('x'), ('y'), ('z');"
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET sql = 'CREATE INDEX LooseA ON Loose (A DESC)' WHERE name = 'LooseA';"));
  tree.close();
  const Ran check = run({s("check"), tree.path()});
  EXPECT_EQ(check.status, 1) << check.out.toStdString() << check.err.toStdString();
  EXPECT_TRUE(check.out.contains("LooseA")) << check.out.toStdString();
  EXPECT_EQ(check.err, QByteArray());
}

// An RMNOCASE index rebuilt by another program's collation of that name, in
// an order no locale has: check says so on a line of its own and exits 3,
// whatever SQLite's own check finds besides; export still reads the table;
// the file is left as it was.
TEST_F(CommandLine, CheckNamesAnIndexInAnOrderTarnwickDoesNotKnow) {
  RootsMagicFixture tree(work.file(s("other.rmtree")));
  tree.exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Adams'), (2, 'Baker'), (3, 'Clark')"));
  tree.close();
  // Another program's RMNOCASE rebuilds the index in an order of its own.
  reindexBackwards(tree.path(), "REINDEX idxSourceName");
  const QByteArray before = fileBytes(tree.path());

  const Ran check = run({s("check"), tree.path()});
  EXPECT_EQ(check.status, 3) << check.out.toStdString() << check.err.toStdString();
  EXPECT_TRUE(
      check.out.endsWith("The index idxSourceName of SourceTable is sorted in an order Tarnwick does not "
                         "know; changing it could damage the tree.\n"))
      << check.out.toStdString();
  EXPECT_EQ(check.err, QByteArray());
  const Ran exported =
      run({s("export"), tree.path(), s("SourceTable"), s("--format"), s("tilde"), s("--fields"), s("Name")});
  EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
  // In whatever order the index gives them: the names are all there.
  for (const char* name : {"Adams~", "Baker~", "Clark~"}) EXPECT_TRUE(exported.out.contains(name)) << name;
  EXPECT_EQ(exported.out.size(), 18);
  EXPECT_EQ(fileBytes(tree.path()), before);

  const Ran help = run({s("--help")});
  EXPECT_TRUE(help.out.contains("3 check found an index in an order\nTarnwick does not know"))
      << help.out.toStdString();
}

TEST_F(CommandLine, ExportToStandardOutputAndToAFileGiveTheSameBytes) {
  const QString file = work.file(s("names.txt"));
  const QStringList choice{s("NameTable"),     s("--format"), s("tilde"),        s("--fields"),
                           s("Given,surname"), s("--sort"),   s("Surname,Given")};
  const Ran toOutput = run(QStringList{s("export"), sample} + choice);
  ASSERT_EQ(toOutput.status, 0) << toOutput.err.toStdString();
  const Ran toFile = run(QStringList{s("export"), sample} + choice + QStringList{s("--output"), file});
  ASSERT_EQ(toFile.status, 0) << toFile.err.toStdString();
  EXPECT_EQ(toFile.out, QByteArray());
  EXPECT_EQ(fileBytes(file), toOutput.out);
  // Surname before Given, in the table's order as the Export tab's list has them, sorted as asked.
  EXPECT_TRUE(toOutput.out.startsWith("Ashworth\tAlice~Ashworth\tArthur~")) << toOutput.out.left(80).toStdString();
}

TEST_F(CommandLine, HelpAndVersionNeedNoDisplay) {
  const Ran help = run({s("--help")});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("tarnwick verify TREE")) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("--format tab|tilde|ascii172|xml"));
  const Ran version = run({s("--version")});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, QByteArray("Tarnwick 1.1.0\n"));
}

TEST_F(CommandLine, BadInputIsRefusedWithItsReasonAndStatusTwoAndWritesNothing) {
  const QString text = work.file(s("notes.txt"));
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("This is a note about the family, not a tree.\n");
  notes.close();
  const QString out = work.file(s("out.txt"));
  const QStringList exportNames{s("export"), sample, s("NameTable"), s("--format"), s("tab"), s("--output"), out};
  struct Case {
    QStringList arguments;
    const char* reason;
  };
  const std::vector<Case> cases{
      {{s("verify"), work.file(s("missing.rmtree"))}, "does not exist"},
      {{s("check"), text}, "is not a RootsMagic tree"},
      {{s("verify"), work.path()}, "is a folder, not a tree"},
      {{s("export"), sample, s("NoSuchTable"), s("--format"), s("tab"), s("--output"), out},
       "has no table NoSuchTable"},
      {exportNames + QStringList{s("--fields"), s("Given,Shoesize")}, "has no field Shoesize"},
      {exportNames + QStringList{s("--sort"), s("Birthday")}, "has no field Birthday to sort by"},
      {{s("export"), sample, s("NameTable"), s("--format"), s("csv"), s("--output"), out}, "Unknown format csv"},
      {{s("export"), sample, s("NameTable"), s("--output"), out}, "export needs --format"},
      {{s("verify"), sample, s("--module"), text}, "does not load"},
      {{s("check"), sample, s("--module"), work.file(s("nowhere.so"))}, "does not load"},
      {{s("verify"), sample, s("--format"), s("tab")}, "--format is only for export"},
      {exportNames + QStringList{s("--readable"), s("--date-style"), s("sideways")}, "Unknown date style \"sideways\""},
      {exportNames + QStringList{s("--readable"), s("--date-style"), s("full,short")}, "Unknown date style"},
      {exportNames + QStringList{s("--date-style"), s("short")}, "--date-style is only for --readable"},
      {{s("verify"), sample, s("--date-style"), s("short")}, "--date-style is only for export"},
      {{s("verify"), sample, s("extra")}, "verify takes one tree"},
      {{s("verify"), sample, s("--colour")}, "Unknown option 'colour'"},
      {{s("--module"), text}, "Name a command"},
      {{s("export"), sample, s("NameTable"), s("--format"), s("tab"), s("--output"), work.file(s("no/such/dir/x"))},
       "Cannot create the file"},
  };
  const QByteArray before = fileBytes(sample);
  for (const Case& c : cases) {
    const Ran ran = run(c.arguments);
    const std::string what = c.arguments.join(s(" ")).toStdString();
    EXPECT_EQ(ran.status, 2) << what;
    EXPECT_TRUE(ran.err.contains(c.reason)) << what << "\n" << ran.err.toStdString();
    EXPECT_TRUE(ran.err.startsWith("tarnwick: ")) << what;
    EXPECT_EQ(ran.out, QByteArray()) << what;
    EXPECT_EQ(filesInWork(), s("Sample.rmtree, notes.txt")) << what;
  }
  EXPECT_EQ(fileBytes(sample), before);
}

// A fault only the deep checks look for: without --deep the tree passes,
// with it the deep part (its heading, its line) follows and the exit is 1.
TEST_F(CommandLine, VerifyDeepAddsTheDeepChecksAndExitsOneForWhatOnlyTheyFind) {
  RootsMagicFixture tree(work.file(s("family.rmtree")));
  tree.exec(
      s("INSERT INTO PersonTable (PersonID) VALUES (1);"
        "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 1, 'Ashworth', 'Ann', 1)"));
  tree.close();
  const Ran sound = run({s("verify"), s("--deep"), tree.path()});
  EXPECT_EQ(sound.status, 0) << sound.out.toStdString() << sound.err.toStdString();
  EXPECT_EQ(sound.out, QByteArray("Deep checks: 0 lines\n"));

  tree.exec(s("INSERT INTO FamilyTable (FamilyID, FatherID, MotherID, ChildID) VALUES (1, 1, 1, 0)"));
  tree.close();
  const QByteArray before = fileBytes(tree.path());
  const Ran plain = run({s("verify"), tree.path()});
  EXPECT_EQ(plain.status, 0) << plain.out.toStdString() << plain.err.toStdString();
  EXPECT_EQ(plain.out, QByteArray("No broken links were found.\n"));
  const Ran deep = run({s("verify"), tree.path(), s("--deep")});
  EXPECT_EQ(deep.status, 1) << deep.err.toStdString();
  EXPECT_EQ(deep.out,
            QByteArray("Deep checks: 1 line\nFamilyTable - FamilyId 1 has PersonId 1 as both father and mother\n"));
  EXPECT_EQ(deep.err, QByteArray());
  EXPECT_EQ(fileBytes(tree.path()), before) << "verify --deep changed the tree";

  const Ran misplaced = run({s("check"), tree.path(), s("--deep")});
  EXPECT_EQ(misplaced.status, 2);
  EXPECT_EQ(misplaced.err, QByteArray("tarnwick: --deep is only for verify.\n"));
}

// What cannot start the window is answered by the command line, before any
// window code runs: without a display the toolkit would abort the program.
TEST_F(CommandLine, WhatCannotStartTheWindowIsAnsweredWithItsReasonAndStatusTwo) {
  struct Case {
    QStringList arguments;
    const char* reason;
    QString display = QString();
  };
  const std::vector<Case> cases{
      {{s("verfy"), sample},
       "tarnwick: Unknown command verfy. Commands: verify, export, import, check, history, undo, diff, mend.\n"},
      {{s("verfy")},
       "tarnwick: Unknown command verfy. Commands: verify, export, import, check, history, undo, diff, mend.\n"},
      {{s("--frob")}, "tarnwick: Unknown option --frob (see tarnwick --help).\n"},
      {{s("Sample.rmtree"), s("--frob")}, "tarnwick: Unknown option --frob (see tarnwick --help).\n"},
      {{s("Sample.rmtree")}, "The window needs a display, and there is none here."},
      {{}, "The window needs a display, and there is none here."},
      {{s("-platform"), s("xcb"), s("Sample.rmtree")}, "The window needs a display, and there is none here."},
      // A display named but with no server behind it.
      {{s("Sample.rmtree")}, "The window needs a display, and there is none here.", s(":9173")},
      {{s("Sample.rmtree")}, "The window needs a display, and there is none here.", s("unix:9173.0")},
  };
  for (const Case& c : cases) {
    const Ran ran = run(c.arguments, c.display);
    const std::string what = c.arguments.join(s(" ")).toStdString();
    EXPECT_EQ(ran.status, 2) << what << "\n" << ran.err.toStdString();
    EXPECT_TRUE(ran.err.startsWith("tarnwick: ")) << what << "\n" << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(c.reason)) << what << "\n" << ran.err.toStdString();
    EXPECT_FALSE(ran.err.contains("display ")) << what << ": the toolkit was started\n" << ran.err.toStdString();
    EXPECT_EQ(ran.out, QByteArray()) << what;
  }
}

// Files are named as the user gave them, never as a name the program made up.
TEST_F(CommandLine, MessagesNameTheFilesAsGiven) {
  QFile notes(work.file(s("notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("A note, not a module.\n");
  notes.close();
  const Ran module = run({s("verify"), s("Sample.rmtree"), s("--module"), s("notes.txt")});
  EXPECT_EQ(module.status, 2);
  EXPECT_EQ(module.err,
            QByteArray("tarnwick: The module notes.txt does not load: it is not a loadable SQLite module\n"));
  const Ran missing = run({s("check"), s("Sample.rmtree"), s("--module"), s("gone.so")});
  EXPECT_EQ(missing.err, QByteArray("tarnwick: The module gone.so does not load: there is no such file\n"));
  const Ran tree = run({s("verify"), s("./missing.rmtree")});
  EXPECT_EQ(tree.err, QByteArray("tarnwick: The tree ./missing.rmtree does not exist.\n"));
}

// --output is replaced whole by a rename: the tree, a folder, a device, a
// pipe, a link or a kept file are refused, and nothing is changed.
TEST_F(CommandLine, ExportOutputRefusesWhatItWouldDestroyAndReplacesAFileOnlyWithForce) {
  const QByteArray treeBytes = fileBytes(sample);
  const QString kept = work.file(s("kept.txt"));
  QFile keptFile(kept);
  ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
  keptFile.write("kept\n");
  keptFile.close();
  ASSERT_TRUE(QFile::link(sample, work.file(s("tree-link.rmtree"))));
  ASSERT_TRUE(QFile::link(kept, work.file(s("kept-link.txt"))));
  ASSERT_EQ(::link(QFile::encodeName(sample).constData(), QFile::encodeName(work.file(s("hard.rmtree"))).constData()),
            0);
  ASSERT_TRUE(QDir(work.path()).mkdir(s("folder")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(work.file(s("pipe"))).constData(), 0600), 0);
  const QString before = filesInWork();

  struct Case {
    QString output;
    const char* reason;
  };
  const std::vector<Case> cases{
      {s("Sample.rmtree"), "tarnwick: Sample.rmtree is the tree being exported; name another file with --output.\n"},
      {s("./folder/../Sample.rmtree"), "./folder/../Sample.rmtree is the tree being exported"},
      {s("hard.rmtree"), "hard.rmtree is the tree being exported"},
      {s("tree-link.rmtree"), "tree-link.rmtree is the tree being exported"},
      {s("kept-link.txt"), "tarnwick: kept-link.txt is a link; name the file itself or a new file with --output.\n"},
      {s("folder"), "tarnwick: folder is a folder; name a file with --output.\n"},
      {s("pipe"), "pipe is not a regular file (a device or a pipe)"},
      {s("kept.txt"), "tarnwick: kept.txt exists; add --force to replace it.\n"},
  };
  for (const Case& c : cases) {
    for (const bool force : {false, true}) {
      if (force && c.output == s("kept.txt")) continue;
      QStringList arguments{s("export"), s("Sample.rmtree"), s("NameTable"), s("--format"),
                            s("tab"),    s("--output"),      c.output};
      if (force) arguments << s("--force");
      const Ran ran = run(arguments);
      const std::string what = arguments.join(s(" ")).toStdString();
      EXPECT_EQ(ran.status, 2) << what;
      EXPECT_TRUE(ran.err.contains(c.reason)) << what << "\n" << ran.err.toStdString();
      EXPECT_EQ(fileBytes(sample), treeBytes) << what;
      EXPECT_EQ(fileBytes(kept), QByteArray("kept\n")) << what;
      EXPECT_EQ(filesInWork(), before) << what;
      EXPECT_TRUE(QFileInfo(work.file(s("pipe"))).isSymLink() == false && !QFileInfo(work.file(s("pipe"))).isFile())
          << what << ": the pipe was replaced";
      EXPECT_TRUE(QFileInfo(work.file(s("kept-link.txt"))).isSymLink()) << what;
    }
  }

  const Ran expected = run({s("export"), s("Sample.rmtree"), s("NameTable"), s("--format"), s("tab")});
  const Ran forced = run({s("export"), s("Sample.rmtree"), s("NameTable"), s("--format"), s("tab"), s("--output"),
                          s("kept.txt"), s("--force")});
  EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
  EXPECT_EQ(fileBytes(kept), expected.out);
  const Ran forceAlone = run({s("export"), s("Sample.rmtree"), s("NameTable"), s("--format"), s("tab"), s("--force")});
  EXPECT_EQ(forceAlone.status, 2);
  EXPECT_TRUE(forceAlone.err.contains("--force is only for replacing the file --output names"));
}

// The genealogy program stores an ordinance's temple as the event's place
// (PlaceType 1): a temple is a place an event or a FAN record may name.
TEST_F(CommandLine, VerifyTakesATempleForAPlaceOfAnEventAndAFanRecord) {
  const QString tree = work.file(s("rm9.rmtree"));
  ASSERT_TRUE(QFile::copy(s(TARNWICK_REAL_TREES_DIR "/rm9-sortdates.rmtree"), tree));
  QFile::setPermissions(tree, QFile::ReadOwner | QFile::WriteOwner);
  const Ran before = run({s("verify"), tree});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(tree).constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE EventTable SET PlaceID = (SELECT MIN(PlaceID) FROM PlaceTable WHERE PlaceType = 1) "
                         "WHERE EventID = 1;"
                         "UPDATE EventTable SET PlaceID = 9999 WHERE EventID = 2;"
                         "INSERT INTO FANTable (FanID, ID1, ID2, FanTypeID, PlaceID, SiteID) VALUES "
                         "(1, 1, 1, 1, (SELECT MAX(PlaceID) FROM PlaceTable WHERE PlaceType = 1), 0),"
                         "(2, 1, 1, 1, 9998, 0);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);

  const Ran after = run({s("verify"), tree});
  EXPECT_EQ(after.status, 1) << after.err.toStdString();
  EXPECT_EQ(after.out, QByteArray("EventTable - EventId 2 points to invalid PlaceId 9999\n") + before.out +
                           "FANTable - FANId 2 points to invalid PlaceId 9998\n");
}

// A full disk under standard output (the system's /dev/full refuses every
// write with "No space left on device"): every command says so and exits 2,
// never 0 with a report cut short.
TEST_F(CommandLine, AStandardOutputThatCannotBeWrittenIsAFailureWithItsReason) {
  if (!QFileInfo::exists(s("/dev/full"))) GTEST_SKIP() << "this system has no /dev/full";
  const std::vector<QStringList> commands{
      {s("export"), sample, s("EventTable"), s("--format"), s("tab")},
      {s("export"), sample, s("NameTable"), s("--format"), s("xml"), s("--readable")},
      {s("verify"), sample},
      {s("verify"), sample, s("--deep")},
      {s("check"), sample},
      {s("--help")},
      {s("--version")},
  };
  const QByteArray before = fileBytes(sample);
  for (const QStringList& arguments : commands) {
    const Ran ran = run(arguments, QString(), s("/dev/full"));
    const std::string what = arguments.join(s(" ")).toStdString();
    EXPECT_EQ(ran.status, 2) << what << "\n" << ran.err.toStdString();
    EXPECT_TRUE(ran.err.startsWith("tarnwick: Cannot write to standard output: ")) << what << "\n"
                                                                                   << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains("No space left on device")) << what << "\n" << ran.err.toStdString();
  }
  EXPECT_EQ(fileBytes(sample), before);
  EXPECT_EQ(filesInWork(), s("Sample.rmtree"));
}

// Without a readable version record the tree's version is unknown: verify
// runs no check of a version the tree may not be and says why; check and
// export, which do not depend on the version, say what is wrong and go on.
TEST_F(CommandLine, AMissingOrUnreadableVersionRecordIsSaidAndVerifyRunsNoCheck) {
  struct Case {
    const char* sql;
    const char* record;
  };
  const std::vector<Case> cases{
      {"DROP TABLE ConfigTable", "is missing"},
      {"UPDATE ConfigTable SET DataRec = NULL", "is missing"},
      {"UPDATE ConfigTable SET DataRec = CAST('Version=8000' AS BLOB)", "is unreadable (it gives no version number)"},
  };
  for (const Case& c : cases) {
    QFile::remove(work.file(s("family.rmtree")));
    RootsMagicFixture tree(work.file(s("family.rmtree")));
    tree.exec(s("INSERT INTO PersonTable (PersonID) VALUES (1);") + s(c.sql));
    tree.close();
    const QByteArray before = fileBytes(tree.path());
    const QByteArray record =
        QByteArray("tarnwick: The version record of family.rmtree (ConfigTable, RecType 1) ") + c.record;
    for (const bool deep : {false, true}) {
      QStringList arguments{s("verify"), s("family.rmtree")};
      if (deep) arguments << s("--deep");
      const Ran verify = run(arguments);
      EXPECT_EQ(verify.status, 2) << c.sql << verify.out.toStdString();
      EXPECT_EQ(verify.err, record + ", so Tarnwick cannot tell which checks fit the tree; no check was run.\n")
          << c.sql;
      EXPECT_EQ(verify.out, QByteArray()) << c.sql;
    }
    const Ran check = run({s("check"), s("family.rmtree")});
    EXPECT_EQ(check.status, 0) << c.sql << check.err.toStdString();
    EXPECT_EQ(check.out, QByteArray("ok\n"));
    EXPECT_EQ(check.err, record + "; the check does not depend on it.\n") << c.sql;
    const Ran exported = run(
        {s("export"), s("family.rmtree"), s("PersonTable"), s("--format"), s("tilde"), s("--fields"), s("PersonID")});
    EXPECT_EQ(exported.status, 0) << c.sql << exported.err.toStdString();
    EXPECT_EQ(exported.out, QByteArray("1~"));
    EXPECT_EQ(exported.err, record + "; the export does not depend on it.\n") << c.sql;
    const Ran readable = run({s("export"), s("family.rmtree"), s("PersonTable"), s("--format"), s("tilde"),
                              s("--fields"), s("PersonID"), s("--readable")});
    EXPECT_EQ(readable.err, record + "; the export does not depend on it (readable dates take the default style).\n")
        << c.sql;
    EXPECT_EQ(fileBytes(tree.path()), before) << c.sql;
  }
}

namespace {
// Every value of the table's rows in rowid order, but the key and the time of
// the change, as SQL quotes them; `after` picks the rows after that rowid.
QStringList storedRows(const QString& tree, const QString& table, qint64 from, qint64 to) {
  sqlite3* db = nullptr;
  QStringList rows;
  if (sqlite3_open_v2(tree.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return {s("?")};
  QStringList columns;
  sqlite3_stmt* info = nullptr;
  sqlite3_prepare_v2(db,
                     QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk = 0 AND name <> "
                                    "'UTCModDate'")
                         .arg(table)
                         .toUtf8()
                         .constData(),
                     -1, &info, nullptr);
  while (sqlite3_step(info) == SQLITE_ROW)
    columns << QStringLiteral("quote(\"%1\")")
                   .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))));
  sqlite3_finalize(info);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db,
                     QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid > %3 AND rowid <= %4 ORDER BY rowid")
                         .arg(columns.join(s(" || '|' || ")), table)
                         .arg(from)
                         .arg(to)
                         .toUtf8()
                         .constData(),
                     -1, &select, nullptr);
  while (select && sqlite3_step(select) == SQLITE_ROW)
    rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

qint64 lastRowid(const QString& tree, const QString& table) {
  sqlite3* db = nullptr;
  qint64 last = -1;
  sqlite3_open_v2(tree.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, QStringLiteral("SELECT ifnull(max(rowid), 0) FROM \"%1\"").arg(table).toUtf8().constData(), -1,
                     &select, nullptr);
  if (select && sqlite3_step(select) == SQLITE_ROW) last = sqlite3_column_int64(select, 0);
  sqlite3_finalize(select);
  sqlite3_close(db);
  return last;
}
}  // namespace

// A readable export imported back with --readable into the same tree adds
// rows that hold every stored value of the rows exported.
TEST_F(CommandLine, AReadableExportImportsBackToTheSameStoredValues) {
  for (const char* table : {"PersonTable", "EventTable", "FamilyTable", "ChildTable"}) {
    SCOPED_TRACE(table);
    const qint64 last = lastRowid(sample, s(table));
    const QString file = work.file(s(table) + s(".txt"));
    const Ran exported =
        run({s("export"), sample, s(table), s("--format"), s("tilde"), s("--readable"), s("--output"), file});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // The export writes PriKey first; the import maps it to no column.
    const Ran imported = run({s("import"), sample, s(table), file, s("--format"), s("tilde"), s("--readable")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(storedRows(sample, s(table), last, 2 * last), storedRows(sample, s(table), 0, last));
  }
}

// A record that cannot be read refuses the whole file: nothing is written.
TEST_F(CommandLine, AnImportRefusedAtItsNinehundredthLineLeavesTheTreeUntouched) {
  const QString file = work.file(s("events.txt"));
  QFile text(file);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  for (int line = 1; line <= 1000; ++line)
    text.write(line == 900 ? "Birth\tperson\tNobody Atall\tabt 1850~" : "Birth\tperson\t[1]\tabt 1850~");
  text.close();
  const QByteArray before = fileBytes(sample);
  const Ran ran = run({s("import"), sample, s("EventTable"), file, s("--format"), s("tilde"), s("--readable"),
                       s("--fields"), s("EventType,OwnerType,OwnerID,Date")});
  EXPECT_EQ(ran.status, 1) << ran.err.toStdString();
  EXPECT_TRUE(ran.err.contains("Record 900")) << ran.err.toStdString();
  EXPECT_EQ(fileBytes(sample), before);
}
