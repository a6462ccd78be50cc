// `tarnwick export` writes the same bytes as the Export tab for the same
// choices: here both run on the sample tree, with some fields unticked and a
// sort order, at the same moment (the XML comment names it).

#include "../windows/StartedApp.h"
#include "cli/CommandLine.h"
#include "db/GeneralMethods.h"
#include "format/DateStyle.h"
#include "windows/main/ExportRun.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <tuple>

namespace {
// Reads a whole file. A file that cannot be opened gives the text "<missing>", so the comparison
// fails and the failure message shows why, rather than comparing two empty arrays.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The fixture: a started window with the sample tree copied into a temporary folder, a fixed clock
// and an export root inside that folder, so every export path in the tests is known in advance.
struct ExportMatchesWindow : StartedApp {
  TempFolder folder;
  QString tree;

  void SetUp() override {
    StartedApp::SetUp();
    // The clock is fixed because the window names each export file after the current minute, and
    // the expected paths below carry that stamp.
    GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 5)));
    setExportRootForTesting(folder.file(s("ExportedData")));
    // The tree is a copy, so exports and any writes never touch the sample itself.
    tree = folder.file(s("Sample.rmtree"));
    ASSERT_TRUE(QFile::copy(s(TARNWICK_SAMPLE_TREE), tree));
    // Makes the copy writable by its owner, whatever permissions the sample file had.
    QFile::setPermissions(tree, QFile::ReadOwner | QFile::WriteOwner);
    startWithModule();
    open(tree);
    // Opening must not have raised any message; if one did, its text is printed.
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  }
  // The clock and the export root are set for the whole process, so both go back to normal before
  // the next test.
  void TearDown() override {
    setExportRootForTesting(std::nullopt);
    GeneralMethods::setNowForTesting(std::nullopt);
    StartedApp::TearDown();
  }

  // NameTable with only PriKey, Given, Surname and BirthYear ticked, sorted by Surname then Given.
  void chooseInTheWindow() {
    // The table list is read from the window so that the table is picked by name, not by a fixed
    // row number; indexOf gives -1 for a name that is absent.
    const QStringList tables = [this] {
      QStringList names;
      for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i) names << window->lbTable->topLevelItem(i)->text(0);
      return names;
    }();
    window->lbTable_CellPressed(int(tables.indexOf(s("NameTable"))), 0);
    for (int i = 0; i < window->lbFieldExport->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = window->lbFieldExport->topLevelItem(i);
      // Every field row is set explicitly, ticked or unticked, so no default ticks leak into the
      // export.
      const bool keep = QStringList{s("PriKey"), s("Given"), s("Surname"), s("BirthYear")}.contains(row->text(0));
      row->setCheckState(0, keep ? Qt::Checked : Qt::Unchecked);
    }
    // Rows are appended in order, so the sort is by Surname first and Given second, the same as
    // --sort on the command line.
    for (const char* name : {"Surname", "Given"}) new QTreeWidgetItem(window->lbSortField, QStringList{s(name)});
  }

  // Runs the export command in process with the same table, fields and sort as chooseInTheWindow,
  // and returns the bytes it wrote to its own file.
  QByteArray exportedByCommandLine(const char* format) {
    const QString path = folder.file(s("cli-") + s(format));
    // Standard output and standard error go to files in the temporary folder; opening them
    // WriteOnly empties them on each call.
    QFile output(folder.file(s("stdout")));
    QFile errors(folder.file(s("stderr")));
    EXPECT_TRUE(output.open(QIODevice::WriteOnly) && errors.open(QIODevice::WriteOnly));
    // The table and one field are written in a different case here, and the fields come in another
    // order, than in the window. Matching bytes show that neither case nor the order of --fields
    // changes the output.
    const int status = runCommandLine({s("tarnwick"), s("export"), tree, s("nametable"), s("--format"), s(format),
                                       s("--fields"), s("surname,BirthYear,Given,PriKey"), s("--sort"),
                                       s("Surname,Given"), s("--output"), path, s("--module"), rmnocaseModulePath()},
                                      output, errors);
    // Closed before the error file is read back, so that what was written has reached the file.
    errors.close();
    EXPECT_EQ(status, 0) << fileBytes(errors.fileName()).toStdString();
    return fileBytes(path);
  }
};
}  // namespace

TEST_F(ExportMatchesWindow, EveryFormatGivesTheExportTabsBytes) {
  chooseInTheWindow();
  struct Case {
    QPushButton* button;
    const char* format;
    QString file;
  };
  const QString root = folder.file(s("ExportedData"));
  // Each case pairs a window button with the command line's format word and with the file the
  // window should write under that format's folder.
  for (const Case& c :
       {Case{window->pbExpTAB, "tab", root + s("/TabDelimited/250314_0932NameTable")},
        Case{window->pbExpTAB_Tilde, "tilde", root + s("/FieldTab_RecordTilde/250314_0932NameTable")},
        Case{window->pbExpTAB172, "ascii172", root + s("/FieldTab_RecordASCII172/250314_0932NameTable")},
        Case{window->pbXML, "xml", root + s("/XMLData/250314_0932XML_NameTable")}}) {
    dialogs->messages.clear();
    c.button->click();
    // There must be exactly one message, and it names the file with the platform's separators.
    EXPECT_EQ(dialogs->messages, QStringList{s("Export complete: ") + QDir::toNativeSeparators(c.file)}) << c.format;
    const QByteArray fromWindow = fileBytes(c.file);
    // Guards against both sides writing nothing or almost nothing, which would compare equal.
    EXPECT_GT(fromWindow.size(), 100) << c.format;
    EXPECT_EQ(exportedByCommandLine(c.format), fromWindow) << c.format;
  }
}

TEST_F(ExportMatchesWindow, ReadableValuesGiveTheExportTabsBytesAndLeaveTheTreeAsItWas) {
  // These bytes are kept to show, after both exports, that the tree file is unchanged byte for
  // byte.
  QFile original(tree);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  const QStringList tables = [this] {
    QStringList names;
    for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i) names << window->lbTable->topLevelItem(i)->text(0);
    return names;
  }();
  // This time EventTable is exported with all of its fields, with readable values, sorted by Date.
  window->lbTable_CellPressed(int(tables.indexOf(s("EventTable"))), 0);
  new QTreeWidgetItem(window->lbSortField, QStringList{s("Date")});
  window->cbReadableExport->setChecked(true);
  const QString root = folder.file(s("ExportedData"));
  for (const auto& [button, format, file] :
       {std::tuple{window->pbExpTAB, "tab", root + s("/TabDelimited/250314_0932EventTable")},
        std::tuple{window->pbXML, "xml", root + s("/XMLData/250314_0932XML_EventTable")}}) {
    dialogs->messages.clear();
    button->click();
    EXPECT_EQ(dialogs->messages, QStringList{s("Export complete: ") + QDir::toNativeSeparators(file)}) << format;
    const QByteArray fromWindow = fileBytes(file);
    // Dates and owners as people read them, in the order the events happened.
    EXPECT_TRUE(fromWindow.contains("8 Feb 1801")) << format;  // the tree's DateFormat 1
    EXPECT_FALSE(fromWindow.contains("D.+1801")) << format;
    // The command line gets the same table, sort and readable option. There is no --fields, so all
    // fields are exported, as in the window.
    const QString path = folder.file(s("cli-readable-") + s(format));
    QFile output(folder.file(s("stdout")));
    QFile errors(folder.file(s("stderr")));
    ASSERT_TRUE(output.open(QIODevice::WriteOnly) && errors.open(QIODevice::WriteOnly));
    const int status =
        runCommandLine({s("tarnwick"), s("export"), tree, s("EventTable"), s("--format"), s(format), s("--sort"),
                        s("Date"), s("--readable"), s("--output"), path, s("--module"), rmnocaseModulePath()},
                       output, errors);
    errors.close();
    EXPECT_EQ(status, 0) << fileBytes(errors.fileName()).toStdString();
    EXPECT_EQ(fileBytes(path), fromWindow) << format;
  }
  // The window is dropped and the application's database replaced before the tree is read again,
  // so the file is compared once both are gone.
  window.reset();
  application.rsqlDB = std::make_unique<RootsMagicDatabase>();
  EXPECT_EQ(fileBytes(tree), before);
}

// A date style chosen in the window (View > Date Style) and the same words
// given to --date-style write the same bytes; without the option the command
// line keeps to the tree's own date format.
TEST_F(ExportMatchesWindow, AChosenDateStyleGivesTheSameBytesFromTheTabAndTheCommandLine) {
  const QStringList tables = [this] {
    QStringList names;
    for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i) names << window->lbTable->topLevelItem(i)->text(0);
    return names;
  }();
  window->lbTable_CellPressed(int(tables.indexOf(s("EventTable"))), 0);
  window->cbReadableExport->setChecked(true);
  // The style is set on the application before the click; value() takes the parsed style out of
  // its optional.
  application.setDateStyle(parseDateStyle(u"month-day,full").value());
  // The path is relative to the temporary folder, and its stamp again comes from the fixed clock.
  const QString file = folder.file(s("ExportedData/TabDelimited/250314_0932EventTable"));
  window->pbExpTAB->click();
  EXPECT_EQ(dialogs->messages, QStringList{s("Export complete: ") + QDir::toNativeSeparators(file)});
  const QByteArray fromWindow = fileBytes(file);
  EXPECT_TRUE(fromWindow.contains("February 8, 1801"));
  // There are two command-line runs: one with the same style given in other words, and one without
  // any style.
  for (const bool styled : {true, false}) {
    const QString path = folder.file(styled ? s("cli-styled") : s("cli-plain"));
    QFile output(folder.file(s("stdout")));
    QFile errors(folder.file(s("stderr")));
    ASSERT_TRUE(output.open(QIODevice::WriteOnly) && errors.open(QIODevice::WriteOnly));
    QStringList arguments{s("tarnwick"), s("export"),   tree, s("EventTable"), s("--format"), s("tab"),
                          s("--readable"), s("--output"), path, s("--module"), rmnocaseModulePath()};
    // These words differ from the window's in case and spacing, so the check also covers how the
    // command line parses the style.
    if (styled) arguments << s("--date-style") << s("Month-Day, FULL");
    const int status = runCommandLine(arguments, output, errors);
    errors.close();
    EXPECT_EQ(status, 0) << fileBytes(errors.fileName()).toStdString();
    // Only the styled run must equal the window's bytes.
    EXPECT_EQ(fileBytes(path) == fromWindow, styled);
    EXPECT_EQ(fileBytes(path).contains("8 Feb 1801"), !styled);  // the tree's DateFormat 1
  }
}
