// A page in the middle of EventTable overwritten with garbage after the file
// was closed: the grid shows what it could read with the database's
// message, and an export stops without leaving half a file.

#include "HostileTree.h"
#include "windows/common/NumberText.h"

namespace {
// Overwrites the middle child page of the table's root page (an interior
// page of its b-tree) with garbage; gives that page's number, 0 when the
// tree has no interior root.
int damageMiddlePage(const QString& path, int rootPage, int pageSize) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return 0;
  file.seek(qint64(rootPage - 1) * pageSize);
  const QByteArray root = file.read(pageSize);
  if (root.size() != pageSize || quint8(root[0]) != 0x05) return 0;  // not an interior table page
  auto be16 = [&](int at) { return (quint8(root[at]) << 8) | quint8(root[at + 1]); };
  const int cells = be16(3);
  const int cell = be16(12 + 2 * (cells / 2));
  const int child = int((quint32(quint8(root[cell])) << 24) | (quint8(root[cell + 1]) << 16) |
                        (quint8(root[cell + 2]) << 8) | quint8(root[cell + 3]));
  file.seek(qint64(child - 1) * pageSize);
  file.write(QByteArray(pageSize, char(0xA5)));
  return child;
}

struct DamagedPage : HostileTree {};
}  // namespace

TEST_F(DamagedPage, TheGridShowsWhatItCouldReadAndExportsLeaveNoHalfFile) {
  const int events = 3000;
  RootsMagicFixture tree(folder.file(s("family.rmtree")));
  tree.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1)"
                           " INSERT INTO EventTable (EventID, EventType, OwnerID, Details)"
                           " SELECT i, 1, i, printf('event %05d ', i) || hex(zeroblob(40)) FROM k;")
                .arg(events));
  const int root = tree.scalar(s("SELECT rootpage FROM sqlite_master WHERE name = 'EventTable'")).toInt();
  const int pageSize = tree.scalar(s("PRAGMA page_size")).toInt();
  tree.close();
  ASSERT_GT(damageMiddlePage(tree.path(), root, pageSize), 0);

  startAndOpen(tree.path());
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  choose(s("EventTable"));
  EXPECT_EQ(dialogs->messages, QStringList{s("database disk image is malformed")});
  const int shown = grid().rowCount();
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, events);
  EXPECT_EQ(gridRow(shown - 1).at(0), QString::number(shown));  // the rows before the damage, in order
  // The table's index still counts every record: the label says how many of them the grid holds.
  EXPECT_EQ(window->stNumRecords->text(), groupedNumber(shown) + s(" of ") + groupedNumber(events));

  // An older export of the same name stays as it was, and nothing else is left.
  for (const ExportButton& b : exportButtons()) {
    ASSERT_TRUE(QDir().mkpath(exportFolder(b)));
    const QString older = exportPath(b, s("EventTable"));
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an older export");
    file.close();
    EXPECT_EQ(press(b.button),
              (QStringList{s("database disk image is malformed"), s("Problem with Export: Invalid Record Set")}))
        << b.folder;
    EXPECT_EQ(fileBytes(older), QByteArray("an older export")) << b.folder;
    EXPECT_EQ(folderEntries(exportFolder(b)), QStringList{exportName(b, s("EventTable"))}) << b.folder;
  }
}
