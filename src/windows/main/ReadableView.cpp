// View > Readable Values: the grid shows dates, links, codes and times as
// people read them, computed by the connection's functions: the grid's query
// finds and sorts by them, so that find and sort work on what is shown, and
// the rows in view are read through them (the grid holds the stored values).
// Copy takes what is shown. The tree is never written by the view; the record
// editor started while it is on shows and takes readable values too
// (ReadableEditor.cpp). View > Date Style sets how the connection
// shows dates, so the grid, the exports and the Verify window read alike.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "db/ReadableColumns.h"
#include "windows/main/ReadableGridCells.h"
#include "windows/main/RecordGridModel.h"

#include <QAction>
#include <QGroupBox>
#include <QTableView>
#include <QTableWidget>

namespace {
const QString kReadableMark = QStringLiteral(" (readable)");

// The items of View > Date Style: what each chooses, and whether a style has it.
struct StyleItem {
  const char* name;
  void (*choose)(DateStyle& style);
  bool (*chosenIn)(const DateStyle& style);
};
using Order = DateFormat::Order;
using Month = DateFormat::MonthName;
using Quarter = DateFormat::Quarter;
const StyleItem kStyleItems[] = {
    {"ViewDateOrderTree", [](DateStyle& s) { s.order.reset(); }, [](const DateStyle& s) { return !s.order; }},
    {"ViewDateOrderDayMonth", [](DateStyle& s) { s.order = Order::DayMonthYear; },
     [](const DateStyle& s) { return s.order == Order::DayMonthYear; }},
    {"ViewDateOrderMonthDay", [](DateStyle& s) { s.order = Order::MonthDayYear; },
     [](const DateStyle& s) { return s.order == Order::MonthDayYear; }},
    {"ViewMonthNamesTree", [](DateStyle& s) { s.month.reset(); }, [](const DateStyle& s) { return !s.month; }},
    {"ViewMonthNamesFull", [](DateStyle& s) { s.month = Month::Full; },
     [](const DateStyle& s) { return s.month == Month::Full; }},
    {"ViewMonthNamesShort", [](DateStyle& s) { s.month = Month::Abbreviated; },
     [](const DateStyle& s) { return s.month == Month::Abbreviated; }},
    {"ViewMonthNamesCapitals", [](DateStyle& s) { s.month = Month::UpperCase; },
     [](const DateStyle& s) { return s.month == Month::UpperCase; }},
    {"ViewQuartersNumbered", [](DateStyle& s) { s.quarter = Quarter::Numbered; },
     [](const DateStyle& s) { return s.quarter == Quarter::Numbered; }},
    {"ViewQuartersNamed", [](DateStyle& s) { s.quarter = Quarter::Named; },
     [](const DateStyle& s) { return s.quarter == Quarter::Named; }},
};
}  // namespace

void MainWindow::setUpReadableView() {
  MenuBar1* bar = app().menuBar();
  QAction* item = bar ? bar->item(QStringLiteral("ViewReadableValues")) : nullptr;
  if (!item) return;
  item->setChecked(app().mReadableValues);
  connect(item, &QAction::toggled, this, &MainWindow::ViewReadableValues_Toggled);
  for (const StyleItem& style : kStyleItems) {
    QAction* choice = bar->item(QString::fromLatin1(style.name));
    if (!choice) continue;
    choice->setChecked(style.chosenIn(app().mDateStyle));
    connect(choice, &QAction::triggered, this, [this, choose = style.choose] {
      DateStyle chosen = app().mDateStyle;
      choose(chosen);
      ViewDateStyle_Chosen(chosen);
    });
  }
}

void MainWindow::ViewDateStyle_Chosen(const DateStyle& style) {
  if (style == app().mDateStyle) return;
  app().setDateStyle(style);
  if (recordsTable.isEmpty() || recordsReadable.isEmpty()) return;
  // Found and sorted anew: a find matches what is shown.
  showReadableState();
  fillRecordGrid();
}

DatabaseMethods::ReadableColumns MainWindow::readableColumnsShown() const {
  if (!app().mReadableValues || recordsTable.isEmpty()) return {};
  return readableColumnsOf(*app().rsqlDB, recordsTable);
}

void MainWindow::ViewReadableValues_Toggled(bool on) {
  app().mReadableValues = on;
  if (recordsTable.isEmpty()) return;
  // A record being edited keeps the values it was loaded with; only the grid changes.
  recordsReadable = readableColumnsShown();
  showReadableState();
  fillRecordGrid();
}

void MainWindow::showReadableState() {
  QStringList labels{QString()};
  QStringList tips{QString()};
  for (const QString& field : recordsFields) {
    const bool readable = recordsReadable.contains(field);
    labels << (readable ? field + kReadableMark : QString());
    tips << (readable ? field + QStringLiteral(": readable value; the table stores another, ") +
                            QStringLiteral("which the record editor's tooltips show")
                      : QString());
  }
  recordsModel->setHeadingLabels(labels, tips);
  recordsModel->setShownCells(
      readableGridCells([this] { return app().rsqlDB.get(); }, recordsTable, recordsFields, recordsReadable));
  const bool anyReadable = !recordsReadable.isEmpty();
  gbEnter->setTitle(anyReadable ? QStringLiteral("Edits the readable values") : QString());
  lbOneLine->setToolTip(anyReadable ? QStringLiteral("The record editor takes values as the grid shows them; each "
                                                     "cell's tooltip gives the value the table stores")
                                    : QString());
}
