// The import preview through the Import tab's buttons: which file and
// variant it keeps, the rows it shows, its messages in order, and what each
// outcome leaves of the earlier preview.

#include "ImportTab.h"
#include "windows/common/RowStripes.h"

#include <QFile>

namespace {
const QByteArray kNot("\xC2\xAC");

struct ImportPreview : ImportTab {
  void SetUp() override {
    ImportTab::SetUp();
    startWithTree(s("CREATE TABLE Word (word TEXT, note TEXT, extra TEXT)"));
    choose(s("Word"));
  }
  // A preview that succeeded, to see what later attempts leave of it.
  void previewTwoRecords() {
    preview(window->pbImpTAB_Tilde, write("earlier", "1\tx~2\ty~"));
    dialogs->messages.clear();
    ASSERT_EQ(window->lbSample->topLevelItemCount(), 2);
    ASSERT_TRUE(window->pbDoImport->isEnabled());
  }
};
}  // namespace

TEST_F(ImportPreview, AThreeLineFileShowsOneRowPerFieldAndTheColumnEachFeeds) {
  const QString path = write("three", "a\tb\tc\r\nd\te\tf\ng\th\ti\r");
  preview(window->pbImpTAB, path);
  EXPECT_EQ(dialogs->messages, QStringList{s("Only 3 record(s) in this file.")});
  ASSERT_EQ(window->lbSample->topLevelItemCount(), 3);
  EXPECT_EQ(row(window->lbSample, 0), (QStringList{s("word"), s("a"), s("d"), s("g"), QString()}));
  EXPECT_EQ(row(window->lbSample, 1), (QStringList{s("note"), s("b"), s("e"), s("h"), QString()}));
  EXPECT_EQ(row(window->lbSample, 2), (QStringList{s("extra"), s("c"), s("f"), s("i"), QString()}));
  EXPECT_TRUE(window->pbDoImport->isEnabled());
  EXPECT_EQ(window->fi_Import, path);
  EXPECT_EQ(window->asciiDelimiter, 13);
  EXPECT_EQ(dialogs->requests.back().filter, QString());  // every file is offered
  EXPECT_NE(qobject_cast<RowStripeDelegate*>(window->lbSample->itemDelegate()), nullptr);
}

TEST_F(ImportPreview, EachButtonReadsItsOwnVariant) {
  struct Case {
    QPushButton* MainWindow::*button;
    QByteArray bytes;
    qint64 code;
  };
  const std::vector<Case> cases{
      {&MainWindow::pbImpTAB, "1\tZo\xC3\xAB\n2\tb\n3\tc\n4\td\n5\te\n", 13},
      {&MainWindow::pbImpTAB_Tilde, "1\tZo\xC3\xAB~2\tb~3\tc~4\td~5\te~", 126},
      {&MainWindow::pbImpTAB_Tilde, "1\tZo\xC3\xAB~2\tb~3\tc~4\td~5\te", 126},  // no final "~"
      {&MainWindow::pbImpTAB172, "1\tZo\xC3\xAB" + kNot + "2\tb" + kNot + "3\tc" + kNot + "4\td" + kNot, 172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    dialogs->messages.clear();
    preview(window.get()->*c.button, write("variant", c.bytes));
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
    EXPECT_EQ(window->asciiDelimiter, c.code);
    ASSERT_EQ(window->lbSample->topLevelItemCount(), 2);
    // At most four records are shown.
    EXPECT_EQ(row(window->lbSample, 0), (QStringList{s("word"), s("1"), s("2"), s("3"), s("4")}));
    EXPECT_EQ(row(window->lbSample, 1), (QStringList{s("note"), s("Zoë"), s("b"), s("c"), s("d")}));
  }
}

TEST_F(ImportPreview, FieldsBeyondTheColumnsGetNotImportedRows) {
  // A row reading "Not Imported" in any letter case names no column.
  window->lbFieldImport->topLevelItem(1)->setText(0, s("nOT iMPORTED"));
  preview(window->pbImpTAB_Tilde, write("five", "1\t2\t3\t4\t5~6\t7\t8\t9\t10~"));
  EXPECT_EQ(column(window->lbFieldImport, 0),
            (QStringList{s("word"), s("nOT iMPORTED"), s("extra"), s("Not Imported"), s("Not Imported")}));
  EXPECT_EQ(column(window->lbSample, 0), (QStringList{s("word"), QString(), s("extra"), QString(), QString()}));
  EXPECT_EQ(column(window->lbSample, 2), (QStringList{s("6"), s("7"), s("8"), s("9"), s("10")}));

  // A narrower file adds no rows and removes none.
  preview(window->pbImpTAB_Tilde, write("two", "1\t2~"));
  EXPECT_EQ(window->lbFieldImport->topLevelItemCount(), 5);
  EXPECT_EQ(column(window->lbSample, 0), (QStringList{s("word"), QString()}));
}

TEST_F(ImportPreview, ARecordWithAnotherFieldCountIsShownAndSaidOnce) {
  preview(window->pbImpTAB, write("ragged", "a\tb\tc\nd\te\nf\tg\th\ti\n"));
  EXPECT_EQ(
      dialogs->messages,
      (QStringList{s("Only 3 record(s) in this file."),
                   s("File being imported is not clean in that the number of fields varies in the first 3 records"),
                   s("File being imported is not clean in that the number of fields varies in the first 3 records")}));
  ASSERT_EQ(window->lbSample->topLevelItemCount(), 3);
  EXPECT_EQ(row(window->lbSample, 2), (QStringList{s("extra"), s("c"), QString(), s("h"), QString()}));
  EXPECT_TRUE(window->pbDoImport->isEnabled());
}

TEST_F(ImportPreview, AFileThatStopsThePreviewEmptiesItAndLeavesTheButton) {
  const QByteArray wide = QByteArray("f\t").repeated(100) + "last\n";  // 101 fields
  struct Case {
    QPushButton* MainWindow::*button;
    QByteArray bytes;
    QStringList messages;
  };
  const std::vector<Case> cases{
      {&MainWindow::pbImpTAB, "", {s("There are no records in this file. It is an empty file.")}},
      {&MainWindow::pbImpTAB,
       wide,
       {s("Only 1 record(s) in this file."),
        s("More fields than 100 is not allowed. That is a lot of fields. I wonder if your record delimiter is "
          "correct for the file you are importing.")}},
  };
  for (const Case& c : cases) {
    previewTwoRecords();
    preview(window.get()->*c.button, write("stops", c.bytes));
    EXPECT_EQ(dialogs->messages, c.messages);
    EXPECT_EQ(window->lbSample->topLevelItemCount(), 0);
    EXPECT_TRUE(window->pbDoImport->isEnabled());
    EXPECT_EQ(window->asciiDelimiter, 13);
  }
}

TEST_F(ImportPreview, AFileOverTenMillionBytesIsRefusedAndTheEarlierPreviewStays) {
  previewTwoRecords();
  const QString big = write("big", "1\tbig\n");
  QFile file(big);
  ASSERT_TRUE(file.resize(10'000'001));
  preview(window->pbImpTAB, big);
  EXPECT_EQ(dialogs->messages,
            QStringList{s("Cannot handle large databases. You will have to do more elaborate coding for that.")});
  EXPECT_EQ(column(window->lbSample, 1), (QStringList{s("1"), s("x")}));
  EXPECT_TRUE(window->pbDoImport->isEnabled());
  EXPECT_EQ(window->fi_Import, big);  // the import would read the refused file
  EXPECT_EQ(window->asciiDelimiter, 13);
}

TEST_F(ImportPreview, ACancelledOrMissingFileChangesOnlyTheFileReference) {
  previewTwoRecords();
  dialogs->answerCancel();
  window->pbImpTAB->click();
  EXPECT_EQ(window->fi_Import, QString());
  EXPECT_EQ(window->asciiDelimiter, 126);
  EXPECT_EQ(window->lbSample->topLevelItemCount(), 2);
  EXPECT_TRUE(window->pbDoImport->isEnabled());

  const QString missing = folder.file(s("missing"));
  preview(window->pbImpTAB172, missing);
  EXPECT_EQ(window->fi_Import, missing);
  EXPECT_EQ(window->asciiDelimiter, 126);  // only a file that exists sets the variant
  EXPECT_EQ(window->lbSample->topLevelItemCount(), 2);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ImportPreview, ChoosingATableBlanksThePreviewButKeepsTheFile) {
  previewTwoRecords();
  const QString path = window->fi_Import;
  choose(s("Word"));
  EXPECT_EQ(window->lbSample->topLevelItemCount(), 0);
  EXPECT_FALSE(window->pbDoImport->isEnabled());
  EXPECT_EQ(window->fi_Import, path);
  EXPECT_EQ(window->asciiDelimiter, 126);
}
