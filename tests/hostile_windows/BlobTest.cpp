// BLOB columns holding bytes that are not text (zero bytes, invalid UTF-8):
// the grid shows the text SQLite gives for them with each invalid byte as
// U+FFFD; the delimited export writes the bytes unchanged, the XML export
// the same text with what XML cannot carry as U+FFFD, and still parses; an
// edit of another cell of the row leaves the BLOB byte for byte as it was.

#include "HostileTree.h"

#include <QXmlStreamReader>

namespace {
const QByteArray kBytes("\x00\xFF" "A\xC3\x28\n\t\x01" "end", 11);

struct Blobs : HostileTree {};
}  // namespace

TEST_F(Blobs, BinaryBytesAreShownExportedAndKeptByteForByte) {
  startAndOpen(buildTree(s("CREATE TABLE Bin (id INTEGER PRIMARY KEY, name TEXT, data BLOB);"
                           "INSERT INTO Bin VALUES (1, 'one', X'00FF41C3280A0901656E64'), (2, 'two', X'');")));
  choose(s("Bin"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  ASSERT_EQ(grid().rowCount(), 2);
  const QString shown = QString(QChar(0)) + QChar(0xFFFD) + s("A") + QChar(0xFFFD) + s("(\n\t") + QChar(1) + s("end");
  EXPECT_EQ(gridRow(0).at(3), shown);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

  const ExportButton tab = exportButtons()[0];
  EXPECT_EQ(press(tab.button), QStringList{s("Export complete: ") + exportPath(tab, s("Bin"))});
  EXPECT_EQ(fileBytes(exportPath(tab, s("Bin"))), "1\t1\tone\t" + kBytes + "\r2\t2\ttwo\t\r");
  const ExportButton xml = exportButtons()[3];
  EXPECT_EQ(press(xml.button), QStringList{s("Export complete: ") + exportPath(xml, s("Bin"))});
  // Each row's values, "name=text", as a reader gets them back.
  QXmlStreamReader reader(fileBytes(exportPath(xml, s("Bin"))));
  QStringList values;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("row")) continue;
    while (reader.readNextStartElement()) values << reader.name().toString() + s("=") + reader.readElementText();
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  const QChar bad(0xFFFD);
  // The row id comes first, under the name of the key column it is.
  EXPECT_EQ(values, (QStringList{s("id=1"), s("id=1"), s("name=one"),
                                 s("data=") + bad + bad + s("A") + bad + s("(\n\t") + bad + s("end"), s("id=2"),
                                 s("id=2"), s("name=two"), s("data=")}));

  dialogs->messages.clear();
  selectRow(0);
  window->pbEdit->click();
  EXPECT_EQ(oneLine().at(3), shown);
  type(2, s("renamed"));
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT name || ' ' || typeof(data) || ' ' || hex(data) FROM Bin WHERE id = 1")),
            s("renamed blob ") + QString::fromLatin1(kBytes.toHex().toUpper()));
  EXPECT_EQ(gridRow(0).at(3), shown);
}
