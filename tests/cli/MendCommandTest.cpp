// `tarnwick mend` run as a script runs it: --list names the kinds, --dry-run
// prints the plan and changes nothing, a mend prints the rows it changed,
// leaves a safety copy and one history entry that `undo` takes back, and
// wrong arguments are refused with status 2.

#include "CommandLineRun.h"
#include "TreeRows.h"
#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// The fixture has a helper that writes faults into the sample tree through a connection of its
// own.
struct MendCommand : CommandLine {
  void plant(const QString& sql) {
    RootsMagicDatabase db;
    ASSERT_TRUE(db.connect(sample));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    // Splits on ';' and runs each statement alone, so no statement may hold a semicolon inside a
    // literal; empty pieces are skipped.
    for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      ASSERT_TRUE(db.sqlExecute(statement)) << db.errorMessage().toStdString();
  }
};

// Three faults, one per statement: a witness row whose EventID names no event, a source name given
// a leading space, and a SpouseID set on person 2. Only the first and third are named in the mends
// below.
const char* const kFaults =
    "INSERT INTO WitnessTable (WitnessID, EventID, PersonID) VALUES (9001, 999999, 1);"
    "UPDATE SourceTable SET Name = ' ' || Name WHERE SourceID = 1;"
    "UPDATE PersonTable SET SpouseID = 999999 WHERE PersonID = 2";
}  // namespace

TEST_F(MendCommand, ListNamesEveryKindWithItsDescription) {
  const Ran ran = run({s("mend"), s("--list")});
  EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
  const QStringList lines = QString::fromUtf8(ran.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // There is one line per kind, each made of the kind's name, a tab and its description.
  EXPECT_EQ(lines.size(), 19);
  EXPECT_TRUE(lines.contains(s("orphan-witnesses\tWitnesses of an event that does not exist are removed.")));
  EXPECT_TRUE(lines.contains(s("trim-source-names\tSpaces at the start or end of source names are removed.")));
}

TEST_F(MendCommand, DryRunPrintsThePlanAndAMendMakesItOnceWithACopyAndAnEntryUndoTakesBack) {
  const QString named = s("orphan-witnesses,person-family-links");
  // Before the faults are planted, the same kinds find nothing.
  EXPECT_EQ(run({s("mend"), sample, s("--dry-run"), s("--only"), named}).out, QByteArray("Nothing to mend.\n"));
  plant(s(kFaults));
  const TreeRows faulty = treeRows(sample);
  // The plan has one line per changed row: the witness is removed and the SpouseID is set to 0.
  const QByteArray plan =
      "WitnessTable WitnessID 9001: removed\n"
      "PersonTable PersonID 2: SpouseID 999999 -> 0\n";
  // The kinds are named in the other order here, yet the plan is the same.
  const Ran dry = run({s("mend"), sample, s("--dry-run"), s("--only"), s("person-family-links,orphan-witnesses")});
  EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
  EXPECT_EQ(dry.out, plan);
  // A dry run leaves every row as it was and makes no safety copy.
  EXPECT_EQ(treeRows(sample), faulty);
  EXPECT_TRUE(QDir(home.file(s("data/Tarnwick/Backups"))).entryList(QDir::Files).isEmpty());

  // The real mend prints the same lines as the plan.
  const Ran mended = run({s("mend"), sample, s("--only"), s("orphan-witnesses,person-family-links")});
  EXPECT_EQ(mended.status, 0) << mended.err.toStdString();
  EXPECT_EQ(mended.out, plan);
  EXPECT_EQ(QDir(home.file(s("data/Tarnwick/Backups"))).entryList({s("Sample *.rmtree")}, QDir::Files).size(), 1);
  const Ran history = run({s("history"), sample});
  // There is one history entry, naming each kind with the number of rows it changed.
  EXPECT_TRUE(history.out.contains("\tMend: orphan-witnesses (1), person-family-links (1)\t"))
      << history.out.toStdString();
  // The trim was not named: it is still there for a later mend.
  EXPECT_TRUE(run({s("mend"), sample, s("--dry-run"), s("--only"), s("trim-source-names")})
                  .out.startsWith("SourceTable SourceID 1: Name \" "));

  // Undo brings the tree back to its faulty state, not to the sample as it was first copied.
  const Ran undone = run({s("undo"), sample});
  EXPECT_EQ(undone.status, 0) << undone.err.toStdString();
  EXPECT_EQ(treeRows(sample), faulty);
}

TEST_F(MendCommand, WrongArgumentsAreRefusedWithTheirReason) {
  const struct {
    QStringList arguments;
    const char* error;
  } cases[] = {
      {{s("mend"), sample, s("--only"), s("orphan-witness")},
       "tarnwick: Unknown mend orphan-witness (see tarnwick mend --list).\n"},
      {{s("mend"), s("--list"), sample}, "tarnwick: mend --list takes no tree.\n"},
      {{s("mend")}, "tarnwick: mend takes one tree: tarnwick mend TREE\n"},
      {{s("verify"), sample, s("--dry-run")}, "tarnwick: --dry-run is only for mend.\n"},
      {{s("mend"), s("missing.rmtree")}, nullptr},
  };
  // Every case must end with status 2 and nothing on standard output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Ran ran = run(c.arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_TRUE(ran.out.isEmpty());
    // A case with a null error checks only the status and the empty output, not the message.
    if (c.error) {
      EXPECT_EQ(ran.err, QByteArray(c.error));
    }
  }
}
