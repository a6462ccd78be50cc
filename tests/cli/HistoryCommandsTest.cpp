// `tarnwick history` and `tarnwick undo` run as a script runs them, on the
// history the window keeps: the entries newest first, a change taken back
// after a safety copy, and a row changed since refused with exit 1 and the
// tree untouched.

#include "CommandLineRun.h"
#include "TreeRows.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"
#include "history/TreeChange.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
struct HistoryCommands : CommandLine {
  const QString& tree = sample;

  // A change made by the window of a user whose data folder is home's.
  void change(const QString& words, const QString& sql, TreeChange::Reach reach = TreeChange::Reach::Records) {
    RootsMagicDatabase db;
    ASSERT_TRUE(db.connect(tree));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
    HistoryStore history(home.file(s("data/Tarnwick/History")), db);
    TreeChange made(ChangeTarget(db, &history), words, reach);
    ASSERT_TRUE(made.begin()) << made.error().toStdString();
    ASSERT_TRUE(made.db().sqlExecute(sql)) << made.db().errorMessage().toStdString();
    ASSERT_TRUE(made.commit()) << made.error().toStdString();
  }
  // The lines history prints, without the time of each entry.
  QStringList historyLines() {
    const Ran ran = run({s("history"), tree});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    QStringList lines;
    for (const QString& line : QString::fromUtf8(ran.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      QStringList fields = line.split(QLatin1Char('\t'));
      if (fields.size() > 1) fields.removeAt(1);
      lines << fields.join(QLatin1Char('|'));
    }
    return lines;
  }
};
}  // namespace

TEST_F(HistoryCommands, HistoryListsTheEntriesNewestFirstAndUndoTakesTheNewestBack) {
  EXPECT_EQ(historyLines(), QStringList{s("No changes of this tree are recorded.")});
  change(s("Edit of PersonTable record 1"), s("UPDATE PersonTable SET Note = 'edited' WHERE PersonID = 1"));
  const TreeRows edited = treeRows(tree);
  change(s("Delete All of EventTable"), s("DELETE FROM EventTable"), TreeChange::Reach::WholeTable);
  EXPECT_EQ(historyLines(),
            (QStringList{s("2|Delete All of EventTable|EventTable: 0 added, 0 changed, 52 deleted"),
                         s("1|Edit of PersonTable record 1|PersonTable: 0 added, 1 changed, 0 deleted")}));

  const Ran undone = run({s("undo"), tree});
  EXPECT_EQ(undone.status, 0) << undone.err.toStdString();
  EXPECT_EQ(undone.out, QByteArray("Undone: Delete All of EventTable.\n"));
  EXPECT_EQ(treeRows(tree), edited);
  EXPECT_EQ(historyLines().first(), s("2|Delete All of EventTable|EventTable: 0 added, 0 changed, 52 deleted|undone"));
  // A safety copy of the tree as it was came first.
  EXPECT_EQ(QDir(home.file(s("data/Tarnwick/Backups"))).entryList({s("Sample *.rmtree")}, QDir::Files).size(), 1);
}

TEST_F(HistoryCommands, UndoOfAnEntryWhoseRowWasChangedSinceExitsOneAndChangesNothing) {
  change(s("Edit of PersonTable record 1"), s("UPDATE PersonTable SET Note = 'first' WHERE PersonID = 1"));
  change(s("Edit of PersonTable record 1"), s("UPDATE PersonTable SET Note = 'second' WHERE PersonID = 1"));
  QFile file(tree);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  const Ran refused = run({s("undo"), tree, s("--entry"), s("1")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(
      refused.err.startsWith("tarnwick: Entry 1 (Edit of PersonTable record 1) cannot be undone: PersonTable "
                             "record 1 was changed since by entry 2 (Edit of PersonTable record 1, "))
      << refused.err.toStdString();
  EXPECT_EQ(refused.out, QByteArray());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST_F(HistoryCommands, WhatCannotBeUndoneIsRefusedWithStatusTwo) {
  struct Case {
    QStringList arguments;
    QByteArray error;
  };
  for (const Case& c :
       {Case{{s("undo"), s("TREE")}, "tarnwick: There is nothing to undo.\n"},
        Case{{s("undo"), s("TREE"), s("--entry"), s("x")},
             "tarnwick: --entry needs the number of an entry (see tarnwick history).\n"},
        Case{{s("undo"), s("TREE"), s("--entry"), s("7")}, "tarnwick: The history of this tree has no entry 7.\n"},
        Case{{s("history"), s("TREE"), s("--entry"), s("1")}, "tarnwick: --entry is only for undo.\n"}}) {
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(s("TREE"), tree);
    const Ran ran = run(arguments);
    EXPECT_EQ(ran.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ran.err, c.error);
  }
}

// An import from the command line is one change of the tree, as the window's:
// a safety copy first, its entry in the history in the window's words, and
// undo takes it back.
TEST_F(HistoryCommands, AnImportIsAnEntryOfTheHistoryThatUndoTakesBack) {
  const TreeRows before = treeRows(tree);
  const QString file = work.file(s("births.txt"));
  QFile text(file);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("Birth\tperson\t[1]\tabt 1850~Birth\tperson\t[2]\t13 Jan 1921~Death\tperson\t[1]\tbef 1900~");
  text.close();
  const Ran imported = run({s("import"), tree, s("EventTable"), file, s("--format"), s("tilde"), s("--readable"),
                            s("--fields"), s("EventType,OwnerType,OwnerID,Date")});
  ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
  EXPECT_EQ(historyLines(),
            QStringList{s("1|Import of births.txt into EventTable: 3 records|EventTable: 3 added, 0 changed, 0 deleted")});
  EXPECT_EQ(QDir(home.file(s("data/Tarnwick/Backups"))).entryList({s("Sample *.rmtree")}, QDir::Files).size(), 1);

  const Ran undone = run({s("undo"), tree});
  EXPECT_EQ(undone.status, 0) << undone.err.toStdString();
  EXPECT_EQ(undone.out, QByteArray("Undone: Import of births.txt into EventTable: 3 records.\n"));
  EXPECT_EQ(treeRows(tree), before);
}
