// The menu bar: its items in order, the standard edit commands on the
// focused text field, and the Tools items that wait for a database.

#include "PreferencesFolder.h"
#include "ScriptedDialogs.h"
#include "app/App.h"
#include "app/MenuBar1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }

struct Item {
  const char* name;
  const char* caption;  // "-" for a separator
  QKeySequence shortcut;
};

struct Menu {
  const char* name;
  const char* caption;
  std::vector<Item> items;
};
}  // namespace

TEST(MenuBar1, HasEveryMenuAndItemInOrderWithCaptionsAndShortcuts) {
  const std::vector<Menu> expected{
      {"FileMenu",
       "&File",
       {{"FileRestoreSafetyCopy", "Restore Safety Copy\u2026", {}},
        {"FileSeparator", "-", {}},
        {"FileQuit", "&Quit", QKeySequence::Quit}}},
      {"EditMenu",
       "&Edit",
       {{"EditUndo", "&Undo", QKeySequence::Undo},
        {"EditRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"UntitledMenu1", "-", {}},
        {"EditCut", "Cu&t", QKeySequence::Cut},
        {"EditCopy", "&Copy", QKeySequence::Copy},
        {"EditPaste", "&Paste", QKeySequence::Paste},
        {"EditClear", "&Delete", {}},
        {"UntitledMenu0", "-", {}},
        {"EditSelectAll", "Select &All", QKeySequence::SelectAll},
        {"UntitledSeparator", "-", {}},
        {"EditPreferences", "Preferences...", {}}}},
      {"ViewMenu",
       "&View",
       {{"ViewReadableValues", "Readable Values", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"ViewDateStyle", "Date Style", {}}}},
      {"ToolsMenu", "Tools", {{"ToolsCensusFix", "Census Fix", {}}, {"ToolsNotesCleanup", "Notes Cleanup", {}}}},
      {"HelpMenu", "&Help", {{"HelpAbout", "&About Tarnwick", {}}}},
  };
  MenuBar1 bar;
  const QList<QAction*> menus = bar.actions();
  ASSERT_EQ(menus.size(), qsizetype(expected.size()));
  for (size_t m = 0; m < expected.size(); ++m) {
    QMenu* menu = menus[qsizetype(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), s(expected[m].name));
    EXPECT_EQ(menu->title(), s(expected[m].caption));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), qsizetype(expected[m].items.size())) << expected[m].name;
    for (size_t i = 0; i < expected[m].items.size(); ++i) {
      const Item& want = expected[m].items[i];
      QAction* item = items[qsizetype(i)];
      EXPECT_EQ(item->objectName(), s(want.name));
      EXPECT_EQ(bar.item(s(want.name)), item);
      if (QByteArray(want.caption) == "-") {
        EXPECT_TRUE(item->isSeparator()) << want.name;
      } else {
        EXPECT_EQ(item->text(), s(want.caption));
        EXPECT_EQ(item->shortcut(), want.shortcut) << want.name;
      }
      EXPECT_TRUE(item->isVisible());
    }
  }
  // View > Date Style: three groups of which one item each is checked.
  QMenu* style = bar.item(s("ViewDateStyle"))->menu();
  ASSERT_NE(style, nullptr);
  QStringList styleItems;
  for (QAction* item : style->actions()) {
    styleItems << (item->isSeparator() ? s("-") : item->objectName() + s(": ") + item->text());
    if (!item->isSeparator()) {
      EXPECT_TRUE(item->isCheckable()) << item->objectName().toStdString();
      ASSERT_NE(item->actionGroup(), nullptr);
      EXPECT_TRUE(item->actionGroup()->isExclusive());
    }
  }
  EXPECT_EQ(styleItems, (QStringList{s("ViewDateOrderTree: Day and Month as the Tree Says"),
                                     s("ViewDateOrderDayMonth: Day Month Year"),
                                     s("ViewDateOrderMonthDay: Month Day, Year"), s("-"),
                                     s("ViewMonthNamesTree: Month Names as the Tree Says"),
                                     s("ViewMonthNamesFull: Full Month Names (January)"),
                                     s("ViewMonthNamesShort: Short Month Names (Jan)"),
                                     s("ViewMonthNamesCapitals: Month Names in Capitals (JAN)"), s("-"),
                                     s("ViewQuartersNumbered: Quarters as Q1 1920"),
                                     s("ViewQuartersNamed: Quarters as March Quarter 1920")}));
  // Only Quit may be moved by the platform; Preferences stays in Edit.
  EXPECT_EQ(bar.item(s("FileQuit"))->menuRole(), QAction::QuitRole);
  EXPECT_EQ(bar.item(s("EditPreferences"))->menuRole(), QAction::NoRole);
  EXPECT_EQ(bar.item(s("HelpAbout"))->menuRole(), QAction::NoRole);
  EXPECT_EQ(bar.item(s("NoSuchItem")), nullptr);
}

TEST(MenuBar1, ToolsWaitForADatabaseAndAboutIsAlwaysThere) {
  PreferencesFolder prefs;
  App application;
  MenuBar1* bar = application.installMenuBar();
  EXPECT_EQ(application.installMenuBar(), bar);  // built once
  application.Opening();
  EXPECT_FALSE(bar->item(s("ToolsCensusFix"))->isEnabled());
  EXPECT_FALSE(bar->item(s("ToolsNotesCleanup"))->isEnabled());
  EXPECT_FALSE(bar->item(s("FileRestoreSafetyCopy"))->isEnabled());
  EXPECT_TRUE(bar->item(s("HelpAbout"))->isEnabled());
  EXPECT_TRUE(bar->item(s("EditPreferences"))->isEnabled());
  application.setToolsItemsEnabled(true);
  EXPECT_TRUE(bar->item(s("ToolsCensusFix"))->isEnabled());
  EXPECT_TRUE(bar->item(s("ToolsNotesCleanup"))->isEnabled());
  EXPECT_TRUE(bar->item(s("FileRestoreSafetyCopy"))->isEnabled());
}

namespace {
struct EditCommands : ::testing::Test {
  MenuBar1 bar;
  QWidget window;
  QLineEdit* line = new QLineEdit(&window);
  QTextEdit* text = new QTextEdit(&window);

  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(line);
    layout->addWidget(text);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Without a window manager (a bare X server) nothing activates a window
    // on its own; the commands only need the application to see it as active.
    QApplication::setActiveWindow(&window);
  }

  void run(const char* item) { bar.item(s(item))->trigger(); }
};
}  // namespace

TEST_F(EditCommands, ActOnTheFocusedLineField) {
  line->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), line);
  QTest::keyClicks(line, s("Smith"));
  run("EditSelectAll");
  EXPECT_EQ(line->selectedText(), s("Smith"));
  run("EditCopy");
  EXPECT_EQ(QApplication::clipboard()->text(), s("Smith"));
  run("EditCut");
  EXPECT_EQ(line->text(), QString());
  int toHistory = 0;
  QObject::connect(&bar, &MenuBar1::historyUndoRequested, [&] { ++toHistory; });
  QObject::connect(&bar, &MenuBar1::historyRedoRequested, [&] { ++toHistory; });
  run("EditUndo");
  EXPECT_EQ(line->text(), s("Smith"));
  run("EditRedo");
  EXPECT_EQ(line->text(), QString());
  run("EditUndo");
  EXPECT_EQ(toHistory, 0);  // a focused text field keeps Undo and Redo to itself
  line->clearFocus();
  run("EditUndo");
  run("EditRedo");
  EXPECT_EQ(toHistory, 2);  // otherwise they go to the tree's history
  EXPECT_EQ(line->text(), s("Smith"));
  line->setFocus();
  line->setCursorPosition(5);
  run("EditPaste");
  EXPECT_EQ(line->text(), s("SmithSmith"));
  line->setSelection(0, 5);
  run("EditClear");
  EXPECT_EQ(line->text(), s("Smith"));
  line->setCursorPosition(0);
  run("EditClear");  // nothing selected: nothing deleted
  EXPECT_EQ(line->text(), s("Smith"));
  EXPECT_EQ(text->toPlainText(), QString());
}

TEST_F(EditCommands, ActOnTheFocusedTextArea) {
  text->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), text);
  QTest::keyClicks(text, s("Born 1850"));
  run("EditSelectAll");
  run("EditCut");
  EXPECT_EQ(text->toPlainText(), QString());
  EXPECT_EQ(QApplication::clipboard()->text(), s("Born 1850"));
  run("EditPaste");
  run("EditPaste");
  EXPECT_EQ(text->toPlainText(), s("Born 1850Born 1850"));
  run("EditSelectAll");
  run("EditClear");
  EXPECT_EQ(text->toPlainText(), QString());
  EXPECT_EQ(line->text(), QString());
}
