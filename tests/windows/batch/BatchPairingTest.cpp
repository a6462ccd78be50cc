// The pairing rules of the batch window: what a drop, a drag leaving the list
// and a lost focus do to the paired file names and the drag source.

#include "windows/batch/BatchPairing.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
const QStringList kStart{s("a.txt"), QString(), s("c.txt"), QString()};

struct DropCase {
  const char* what;
  qint64 dropOnRow;
  qint64 sourceRow;
  QString text;
  QStringList files;
};
}  // namespace

TEST(BatchPairing, ADropPairsItsRowAndEmptiesTheRowTheDragCameFrom) {
  const std::vector<DropCase> cases{
      {"from the folder list onto an empty row", 1, -1, s("b.txt"), {s("a.txt"), s("b.txt"), s("c.txt"), QString()}},
      {"onto a paired row replaces its file", 0, -1, s("b.txt"), {s("b.txt"), QString(), s("c.txt"), QString()}},
      {"a pairing onto another row moves", 3, 2, s("c.txt"), {s("a.txt"), QString(), QString(), s("c.txt")}},
      {"a pairing onto its own row empties it", 2, 2, s("c.txt"), {s("a.txt"), QString(), QString(), QString()}},
      {"an empty row's text onto a paired row empties both",
       0,
       1,
       QString(),
       {QString(), QString(), s("c.txt"), QString()}},
      {"beside the rows is ignored", -1, 2, s("c.txt"), kStart},
      {"below the last row is ignored", 4, 2, s("c.txt"), kStart},
      {"a source row that no longer exists writes nothing", 1, 9, s("x"), {s("a.txt"), s("x"), s("c.txt"), QString()}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList files = kStart;
    qint64 source = c.sourceRow;
    BatchPairing::drop(files, c.dropOnRow, source, c.text);
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(source, -1);  // the drag is over
  }
}

TEST(BatchPairing, LeavingTheListRemovesThePairingAtOnceAndKeepsTheSource) {
  QStringList files = kStart;
  BatchPairing::leave(files, 2);
  EXPECT_EQ(files, (QStringList{s("a.txt"), QString(), QString(), QString()}));

  // The drag comes back and drops on row 3: the pairing has moved.
  qint64 source = 2;
  BatchPairing::drop(files, 3, source, s("c.txt"));
  EXPECT_EQ(files, (QStringList{s("a.txt"), QString(), QString(), s("c.txt")}));

  for (qint64 none : {qint64(-1), qint64(4)}) {  // no source, or none in the list
    files = kStart;
    BatchPairing::leave(files, none);
    EXPECT_EQ(files, kStart);
  }
}

TEST(BatchPairing, LosingTheFocusForgetsTheDragSource) {
  qint64 source = 2;
  BatchPairing::focusLost(source);
  EXPECT_EQ(source, -1);
  // A drop from the folder list then pairs its row and clears no other.
  QStringList files = kStart;
  BatchPairing::drop(files, 1, source, s("b.txt"));
  EXPECT_EQ(files, (QStringList{s("a.txt"), s("b.txt"), s("c.txt"), QString()}));
}

TEST(BatchPairing, AFileNamesTheTableWhoseNameItBears) {
  const QStringList tables{s("PlaceTable"), s("NameTable"), s("My.Table")};
  struct Case {
    const char* file;
    const char* table;
  };
  const Case cases[] = {
      {"PlaceTable.txt", "PlaceTable"},
      {"placetable.TXT", "PlaceTable"},  // SQLite's table names ignore letter case
      {"PlaceTable", "PlaceTable"},
      {"250314_0932PlaceTable", "PlaceTable"},  // as the Export tab names it
      {"250314_0932PlaceTable.txt", "PlaceTable"},
      {"My.Table", "My.Table"},
      {"My.Table.txt", "My.Table"},
      {"XML_250314_0932PlaceTable", ""},
      {"2503_0932PlaceTable", ""},
      {"PlaceTable.txt.bak", ""},
      {"PlaceTable2.txt", ""},
      {"My", ""},
      {".txt", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchPairing::tableNamedBy(s(c.file), tables), s(c.table)) << c.file;
}

TEST(BatchPairing, TheFolderPairsEachFileWithTheTableItNamesWhereBothAreFree) {
  const QStringList tables{s("EventTable"), s("PlaceTable"), s("NameTable"), s("SourceTable")};
  struct Case {
    const char* what;
    QStringList before;
    QStringList files;
    QStringList after;
  };
  const QStringList none(4, QString());
  const std::vector<Case> cases{
      {"named files pair; others stay in the list",
       none,
       {s("PlaceTable.txt"), s("250314_0932NameTable"), s("notes.txt"), s("Place")},
       {QString(), s("PlaceTable.txt"), s("250314_0932NameTable"), QString()}},
      {"a table already paired keeps its file",
       {QString(), s("mine.txt"), QString(), QString()},
       {s("PlaceTable.txt")},
       {QString(), s("mine.txt"), QString(), QString()}},
      {"a file already paired goes to no second table",
       {s("SourceTable.txt"), QString(), QString(), QString()},
       {s("SourceTable.txt")},
       {s("SourceTable.txt"), QString(), QString(), QString()}},
      {"two files naming one table are left to the user",
       none,
       {s("EventTable.txt"), s("250314_0932EventTable"), s("SourceTable")},
       {QString(), QString(), QString(), s("SourceTable")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList files = c.before;
    BatchPairing::pairByName(files, tables, c.files);
    EXPECT_EQ(files, c.after);
  }
}

TEST(BatchPairing, ADropThatWouldSendAFileToASecondTableIsFound) {
  struct Case {
    const char* what;
    qint64 dropOnRow;
    qint64 sourceRow;
    QString text;
    qint64 other;
  };
  const std::vector<Case> cases{
      {"a paired file dropped on another row", 1, -1, s("a.txt"), 0},
      {"onto the row that holds it already", 0, -1, s("a.txt"), -1},
      {"a file no row holds", 1, -1, s("b.txt"), -1},
      {"a pairing moved from its row", 3, 2, s("c.txt"), -1},
      {"a pairing dropped back on its own row", 2, 2, s("c.txt"), -1},
      {"a pairing moved while another row holds the file too", 3, 2, s("a.txt"), 0},
      {"an empty row's text", 1, 3, QString(), -1},
      {"beside the rows", -1, -1, s("a.txt"), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BatchPairing::otherRowPairedWith(kStart, c.text, c.dropOnRow, c.sourceRow), c.other) << c.what;
}
