// 100,000 records, one of them with a text of 5 MB: the grid fills, shows
// that cell shortened, Edit Record loads it whole, an edit of another cell
// (tabbing through the big one) leaves it untouched, typing into it keeps it
// whole; the exports write it whole.

#include "HostileTree.h"
#include "windows/main/RecordGridModel.h"

#include <QLineEdit>

namespace {
constexpr int kRecords = 100000;
constexpr int kBigRow = 50000;
// "Zäh" (4 bytes) 1,250,000 times and an end mark: 5,000,003 bytes.
const char* kBigText = "replace(hex(zeroblob(1250000)), '00', 'Zäh') || 'END'";

QByteArray bigText() { return QByteArray("Z\xC3\xA4h").repeated(1250000) + "END"; }

struct BigCell : HostileTree {
  // The line edit of the editor's body cell, while it is being edited.
  QLineEdit* bodyEditor() {
    return qobject_cast<QLineEdit*>(window->lbOneLine->indexWidget(window->lbOneLine->model()->index(0, 3)));
  }
};
}  // namespace

TEST_F(BigCell, TheBigTextIsShownShortenedButLoadedWrittenAndExportedWhole) {
  startAndOpen(buildTree(
      QStringLiteral("CREATE TABLE Big (id INTEGER PRIMARY KEY, label TEXT, body TEXT);"
                     "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1)"
                     " INSERT INTO Big SELECT i, 'r' || i, NULL FROM k;"
                     "UPDATE Big SET body = %2 WHERE id = %3;"
                     "UPDATE Big SET body = replace(hex(zeroblob(20000)), '00', 'xy') WHERE id = 1;")
          .arg(kRecords)
          .arg(s(kBigText))
          .arg(kBigRow)));
  const QByteArray big = bigText();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  choose(s("Big"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  ASSERT_EQ(grid().rowCount(), kRecords);
  EXPECT_EQ(window->stNumRecords->text(), s("100,000 records"));

  const int row = kBigRow - 1;
  const QString shown = grid().data(grid().index(row, 3)).toString();
  EXPECT_LE(shown.toUtf8().size(), RecordGridModel::kDisplayBytes + 3);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
  window->lbRecords->scrollTo(grid().index(row, 3));
  QTest::qWait(50);  // painted shortened

  selectRow(row);
  window->pbEdit->click();
  EXPECT_TRUE(oneLine().at(3).toUtf8() == big);
  QTest::qWait(50);  // the editor paints its line
  type(2, s("touched"));
  window->lbOneLine_CellKeyDown(0, 2, Qt::Key_Tab);  // through the big cell, changing nothing in it
  ASSERT_TRUE(bodyEditor());
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(QStringLiteral("SELECT label || ' ' || typeof(body) || ' ' || (body = %1) FROM Big WHERE id = %2")
                    .arg(s(kBigText))
                    .arg(kBigRow)),
            s("touched text 1"));
  EXPECT_TRUE(grid().cellText(row, 3).toUtf8() == big);

  // Typed into, a text longer than a line edit usually takes is kept whole
  // too (the first record's 40,000 characters, which open faster than 5 MB).
  selectRow(0);
  window->pbEdit->click();
  window->lbOneLine->setCurrentCell(0, 3);
  window->lbOneLine->editItem(window->lbOneLine->item(0, 3));
  ASSERT_TRUE(bodyEditor());
  bodyEditor()->end(false);
  bodyEditor()->insert(s("!"));
  window->pbAccept->click();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT length(body) || ' ' || substr(body, -2) FROM Big WHERE id = 1")), s("40001 y!"));

  const QByteArray line = QByteArray::number(kBigRow) + "\t" + QByteArray::number(kBigRow) + "\ttouched\t" + big + "\r";
  const ExportButton tab = exportButtons()[0];
  EXPECT_EQ(press(tab.button), QStringList{s("Export complete: ") + exportPath(tab, s("Big"))});
  const QByteArray exported = fileBytes(exportPath(tab, s("Big")));
  EXPECT_EQ(exported.count('\r'), kRecords);
  EXPECT_TRUE(exported.contains("\r" + line)) << "the big record is not whole";

  const ExportButton xml = exportButtons()[3];
  EXPECT_EQ(press(xml.button), QStringList{s("Export complete: ") + exportPath(xml, s("Big"))});
  EXPECT_TRUE(fileBytes(exportPath(xml, s("Big"))).contains("<body>" + big + "</body>"));
}
