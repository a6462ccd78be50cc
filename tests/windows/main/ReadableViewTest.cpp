// View > Readable Values through the real window: the grid's dates, links
// and codes as people read them, find and sort on what is shown, copy of
// what is shown, an editor that edits stored values, the choice kept with
// the preferences, and a tree left as it was.

#include "DataTab.h"
#include "QtPrinters.h"
#include "app/CellsText.h"
#include "db/ReadableColumns.h"
#include "format/DateReading.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>

namespace {
const char* kEvents =
    "INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES (1, 3, 'Kennedy', 'Joseph Patrick', "
    "1), (2, 4, 'Fitzgerald', 'Rose', 1);"
    "INSERT INTO PersonTable (PersonID, Sex) VALUES (3, 0), (4, 1);"
    "INSERT INTO FactTypeTable (FactTypeID, Name) VALUES (1, 'Birth'), (2, 'Death');"
    "INSERT INTO PlaceTable (PlaceID, Name) VALUES (5, 'Boston, Massachusetts');"
    "INSERT INTO EventTable (EventID, EventType, OwnerType, OwnerID, PlaceID, Date, SortDate) VALUES "
    " (1, 1, 0, 3, 5, 'D.+18880906..+00000000..', 6660011845837979660),"
    " (2, 2, 0, 3, 0, 'TAfter the war', 9223372036854775807),"
    " (3, 1, 0, 4, 99, 'DA+18900722..+00000000..', 6661148641745453087),"
    " (4, 2, 0, 4, 0, 'D.+19950122.A+00000000..', 6720060024637210636);";

QByteArray checksum(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

struct ReadableView : DataTab {
  QAction* toggle() { return menuItem("ViewReadableValues"); }
  int column(const char* name) { return int(window->recordsModel->headings().indexOf(s(name))); }
  // The editor the line's delegate opens on a cell.
  QWidget* cellEditor(int cell) {
    const QModelIndex index = window->lbOneLine->model()->index(0, cell);
    return window->lbOneLine->itemDelegate()->createEditor(window->lbOneLine->viewport(), QStyleOptionViewItem(), index);
  }
  void find(const QString& text) {
    window->tfFind->setText(text);
    window->tfFind_Apply();
  }
};
}  // namespace

TEST_F(ReadableView, TheGridShowsDatesLinksAndCodesAsPeopleReadThemAndTheTreeStaysAsItWas) {
  openTreeWith(s(kEvents), s("EventTable"));
  const QString tree = folder.file(s("family.rmtree"));
  const QByteArray before = checksum(tree);
  ASSERT_NE(toggle(), nullptr);
  EXPECT_FALSE(toggle()->isChecked());  // a first start shows the stored values
  EXPECT_EQ(gridColumn(column("Date")).first(), s("D.+18880906..+00000000.."));

  toggle()->trigger();
  EXPECT_TRUE(application.mReadableValues);
  // In the tree's date format (the fixture's DateFormat 1: abbreviated months).
  EXPECT_EQ(gridColumn(column("Date")),
            (QStringList{s("6 Sep 1888"), s("After the war"), s("after 22 Jul 1890"), s("about 22 Jan 1995")}));
  EXPECT_EQ(gridColumn(column("OwnerID")),
            (QStringList{s("Kennedy, Joseph Patrick [3]"), s("Kennedy, Joseph Patrick [3]"), s("Fitzgerald, Rose [4]"),
                         s("Fitzgerald, Rose [4]")}));
  EXPECT_EQ(gridColumn(column("EventType")), (QStringList{s("Birth"), s("Death"), s("Birth"), s("Death")}));
  EXPECT_EQ(gridColumn(column("PlaceID")), (QStringList{s("Boston, Massachusetts"), s(""), s("(missing 99)"), s("")}));
  EXPECT_EQ(gridColumn(column("OwnerType")).first(), s("person"));
  EXPECT_EQ(gridColumn(column("SortDate")).at(1), s("no date"));
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("2"), s("3"), s("4")}));  // the rowid stays a number
  // The headings say which columns are readable.
  const QStringList headings = gridHeadings();
  EXPECT_EQ(headings.at(column("Date")), s("Date (readable)"));
  EXPECT_EQ(headings.at(0), s("PriKey"));
  EXPECT_EQ(headings.at(column("Details")), s("Details"));
  EXPECT_TRUE(grid().headerData(column("Date"), Qt::Horizontal, Qt::ToolTipRole).toString().contains(s("readable")));

  // Find works on what is shown.
  find(s("Fitzgerald"));
  EXPECT_EQ(gridColumn(0), (QStringList{s("3"), s("4")}));
  find(s("Sep 1888"));
  EXPECT_EQ(gridColumn(0), (QStringList{s("1")}));
  find(QString());
  // Sorting by the date puts the events in the order they happened, text dates last.
  window->lbRecords_HeadingClicked(column("Date"));
  EXPECT_EQ(gridColumn(0), (QStringList{s("1"), s("3"), s("4"), s("2")}));
  // Sorting by a link sorts by the names.
  window->lbRecords_HeadingClicked(column("OwnerID"));
  EXPECT_EQ(gridColumn(0), (QStringList{s("3"), s("4"), s("1"), s("2")}));

  // Copy gives what is shown.
  window->lbRecords->selectionModel()->select(grid().index(0, column("Date")), QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(copySelectedCells(*window->lbRecords));
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(), s("after 22 Jul 1890"));

  // Back to the stored values, with find and sort kept.
  toggle()->trigger();
  EXPECT_FALSE(application.mReadableValues);
  EXPECT_EQ(gridColumn(column("OwnerID")), (QStringList{s("3"), s("3"), s("4"), s("4")}));
  EXPECT_EQ(gridHeadings().at(column("Date")), s("Date"));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  window.reset();
  application.rsqlDB = std::make_unique<RootsMagicDatabase>();  // closes the tree
  EXPECT_EQ(checksum(tree), before);
}

TEST_F(ReadableView, TheEditorShowsAndTakesReadableValuesAndWritesOnlyWhatChanged) {
  openTreeWith(s(kEvents), s("EventTable"));
  toggle()->trigger();
  selectRow(0);
  window->pbEdit_Pressed();
  EXPECT_EQ(window->gbEnter->title(), s("Edits the readable values"));
  // What is shown is what is edited; the stored value is in the tooltip.
  EXPECT_EQ(oneLine().at(column("Date")), s("6 Sep 1888"));
  EXPECT_EQ(oneLine().at(column("OwnerID")), s("Kennedy, Joseph Patrick [3]"));
  EXPECT_EQ(window->lbOneLine->item(0, column("Date"))->toolTip(), s("Stored: D.+18880906..+00000000.."));
  type(column("Date"), s("abt 7 September 1888"));
  type(column("OwnerID"), s("fitzgerald, rose"));  // case does not count
  type(column("EventType"), s("Death"));
  window->pbAccept_Pressed();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  // The untouched place keeps its stored link; the sort date follows the date.
  EXPECT_EQ(sql(s("SELECT Date || '|' || OwnerID || '|' || EventType || '|' || PlaceID || '|' || SortDate "
                  "FROM EventTable WHERE EventID = 1")),
            s("D.+18880907.A+00000000..|4|2|5|") + sql(s("SELECT rm_sortdate_of('D.+18880907.A+00000000..')")));
  EXPECT_EQ(gridRow(0).at(column("Date")), s("about 7 Sep 1888"));
  // With the view off, the editor edits stored values as before.
  toggle()->trigger();
  EXPECT_EQ(window->gbEnter->title(), QString());
  selectRow(0);
  window->pbEdit_Pressed();
  EXPECT_EQ(oneLine().at(column("Date")), s("D.+18880907.A+00000000.."));
  type(column("Date"), s("D.+18880908..+00000000.."));
  window->pbAccept_Pressed();
  EXPECT_EQ(sql(s("SELECT Date FROM EventTable WHERE EventID = 1")), s("D.+18880908..+00000000.."));
}

// What the editor cannot take is refused with the reason and the candidates,
// never guessed; nothing is written and the line stays for correcting.
TEST_F(ReadableView, TheEditorRefusesWhatItCannotReadAndNamesTheCandidates) {
  openTreeWith(s(kEvents) + s("INSERT INTO NameTable (NameID, OwnerID, Surname, Given, IsPrimary) VALUES "
                               "(3, 6, 'Fitzgerald', 'Rose', 1); INSERT INTO PersonTable (PersonID, Sex) VALUES (6, 1);"),
               s("EventTable"));
  toggle()->trigger();
  struct Case {
    const char* column;
    const char* typed;
    const char* said;
    const char* alsoSaid;
  };
  const Case cases[] = {
      {"OwnerID", "Fitzgerald, Rose", "Fitzgerald, Rose [4]", "Fitzgerald, Rose [6]"},  // both of the name shown
      {"PlaceID", "Springfield", "Springfield", "PlaceID"},                             // no such place
      {"EventType", "Birth [99]", "99", "EventType"},
      {"OwnerType", "persn", "person", "OwnerType"},  // the words it takes are named
  };
  const QString before = sql(s("SELECT group_concat(EventType || OwnerID || PlaceID || Date) FROM EventTable"));
  for (const Case& c : cases) {
    dialogs->messages.clear();
    selectRow(0);
    window->pbEdit_Pressed();
    type(column(c.column), s(c.typed));
    window->pbAccept_Pressed();
    ASSERT_EQ(dialogs->messages.size(), 1) << c.typed;
    EXPECT_TRUE(dialogs->messages.first().contains(s(c.said))) << dialogs->messages.first().toStdString();
    EXPECT_TRUE(dialogs->messages.first().contains(s(c.alsoSaid))) << dialogs->messages.first().toStdString();
    EXPECT_EQ(oneLine().at(column(c.column)), s(c.typed));
    window->pbCancel_Pressed();
  }
  EXPECT_EQ(sql(s("SELECT group_concat(EventType || OwnerID || PlaceID || Date) FROM EventTable")), before);

  // A date that reads as no date is said before it is kept as text.
  selectRow(0);
  window->pbEdit_Pressed();
  type(column("Date"), s("6 Sepember 1888"));
  dialogs->answerCancelConfirm();
  window->pbAccept_Pressed();
  EXPECT_TRUE(dialogs->messages.last().contains(s("text date")));
  EXPECT_EQ(sql(s("SELECT Date FROM EventTable WHERE EventID = 1")), s("D.+18880906..+00000000.."));
  dialogs->answerOk();
  window->pbAccept_Pressed();
  EXPECT_EQ(sql(s("SELECT Date FROM EventTable WHERE EventID = 1")), s("T6 Sepember 1888"));
}

TEST_F(ReadableView, NewRecordTakesReadableValuesWithWordsAndNamesOffered) {
  openTreeWith(s(kEvents), s("EventTable"));
  toggle()->trigger();
  window->pbNewRecord_Pressed();
  // A code column offers its words; a link column completes names.
  auto* words = qobject_cast<QComboBox*>(cellEditor(column("OwnerType")));
  ASSERT_NE(words, nullptr);
  EXPECT_GE(words->findText(s("person")), 0);
  std::unique_ptr<QWidget> date(cellEditor(column("Date")));
  EXPECT_EQ(qobject_cast<QComboBox*>(date.get()), nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(date.get())->completer(), nullptr);
  auto* names = qobject_cast<QLineEdit*>(cellEditor(column("PlaceID")));
  ASSERT_NE(names, nullptr);
  ASSERT_NE(names->completer(), nullptr);
  names->setText(s("bos"));
  Q_EMIT names->textEdited(s("bos"));
  ASSERT_EQ(names->completer()->model()->rowCount(), 1);
  EXPECT_EQ(names->completer()->model()->index(0, 0).data(Qt::UserRole).toString(), s("Boston, Massachusetts [5]"));
  delete words;
  delete names;

  type(column("EventType"), s("birth"));
  type(column("OwnerType"), s("0"));  // the number is taken too
  type(column("OwnerID"), s("Fitzgerald, Rose [4]"));
  type(column("PlaceID"), s("Boston, Massachusetts"));
  type(column("Date"), s("Q1 1920"));
  window->pbAccept_Pressed();
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT EventType || '|' || OwnerType || '|' || OwnerID || '|' || PlaceID || '|' || Date "
                  "FROM EventTable WHERE EventID = 5")),
            s("1|0|4|5|") + readDate(u"Q1 1920").stored);
}

TEST_F(ReadableView, TheChoiceIsKeptWithThePreferences) {
  openTreeWith(s(kEvents), s("EventTable"));
  toggle()->trigger();
  application.SavePreferences();
  EXPECT_TRUE(prefs.read().contains("\"ReadableValues\": true"));
  application.mReadableValues = false;
  application.LoadPreferences();
  EXPECT_TRUE(application.mReadableValues);
}

// View > Date Style: a first start follows the tree; a choice shows at once in
// the grid, its find and the record text the Verify window shows, and is
// kept for the next start; "as the tree says" goes back to the tree's own.
TEST_F(ReadableView, TheDateStyleChosenInTheViewMenuShowsEverywhereTheDatesAreRead) {
  openTreeWith(s(kEvents), s("EventTable"));
  for (const char* name : {"ViewDateOrderTree", "ViewMonthNamesTree", "ViewQuartersNumbered"})
    EXPECT_TRUE(menuItem(name)->isChecked()) << name;
  toggle()->trigger();
  EXPECT_EQ(gridColumn(column("Date")).first(), s("6 Sep 1888"));  // the fixture's DateFormat 1
  menuItem("ViewMonthNamesFull")->trigger();
  menuItem("ViewDateOrderMonthDay")->trigger();
  EXPECT_TRUE(menuItem("ViewMonthNamesFull")->isChecked());
  EXPECT_FALSE(menuItem("ViewMonthNamesTree")->isChecked());
  EXPECT_EQ(gridColumn(column("Date")),
            (QStringList{s("September 6, 1888"), s("After the war"), s("after July 22, 1890"),
                         s("about January 22, 1995")}));
  find(s("July 22"));
  EXPECT_EQ(gridColumn(0), (QStringList{s("3")}));
  find(QString());
  EXPECT_TRUE(readableRecordText(*application.rsqlDB, s("EventTable"), s("EventID"), 1)
                  .contains(s("Date: September 6, 1888")));
  EXPECT_EQ(dateStyleText(application.mDateStyle), s("month-day,full"));
  menuItem("ViewDateOrderTree")->trigger();
  menuItem("ViewMonthNamesTree")->trigger();
  EXPECT_EQ(gridColumn(column("Date")).first(), s("6 Sep 1888"));
  EXPECT_EQ(application.mDateStyle, DateStyle());
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}
