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
