#include "app/MenuBar1.h"

#include "app/CellsText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
QMenu* addNamedMenu(QMenuBar* bar, const QString& name, const QString& caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  return menu;
}

// Items stay where they are put: no platform moves "Preferences..." or
// "About" into an application menu, except Quit, which is meant to move.
QAction* addNamedItem(QMenu* menu, const QString& name, const QString& caption,
                      QKeySequence::StandardKey shortcut = QKeySequence::UnknownKey) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setMenuRole(QAction::NoRole);
  if (shortcut != QKeySequence::UnknownKey) action->setShortcut(QKeySequence(shortcut));
  return action;
}

void addNamedSeparator(QMenu* menu, const QString& name) { menu->addSeparator()->setObjectName(name); }

struct Choice {
  const char* name;
  const char* caption;
};

// Items of which one at a time is checked.
void addChoices(QMenu* menu, std::initializer_list<Choice> choices) {
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  for (const Choice& choice : choices) {
    QAction* item = addNamedItem(menu, QString::fromLatin1(choice.name), QString::fromUtf8(choice.caption));
    item->setCheckable(true);
    group->addAction(item);
  }
}

// The text control that has the keyboard focus, as one of the three kinds.
struct FocusedText {
  QLineEdit* line = nullptr;
  QTextEdit* rich = nullptr;
  QPlainTextEdit* plain = nullptr;
};

FocusedText focusedText() {
  QWidget* focus = QApplication::focusWidget();
  return {qobject_cast<QLineEdit*>(focus), qobject_cast<QTextEdit*>(focus), qobject_cast<QPlainTextEdit*>(focus)};
}

bool hasText(const FocusedText& text) { return text.line || text.rich || text.plain; }

// The list or grid that has the keyboard focus, when no text field inside it does.
QAbstractItemView* focusedCells() { return qobject_cast<QAbstractItemView*>(QApplication::focusWidget()); }
}  // namespace

MenuBar1::MenuBar1(QWidget* parent) : QMenuBar(parent) {
  setObjectName(QStringLiteral("MenuBar1"));
  buildFileMenu();
  buildEditMenu();
  buildViewMenu();
  buildToolsMenu();
  buildHelpMenu();
}

QAction* MenuBar1::item(const QString& name) const { return findChild<QAction*>(name); }

void MenuBar1::buildFileMenu() {
  QMenu* file = addNamedMenu(this, QStringLiteral("FileMenu"), QStringLiteral("&File"));
  // Works on the open tree; opening one enables it.
  addNamedItem(file, QStringLiteral("FileRestoreSafetyCopy"), QStringLiteral("Restore Safety Copy\u2026"))
      ->setEnabled(false);
  addNamedSeparator(file, QStringLiteral("FileSeparator"));
  QAction* quit = addNamedItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QKeySequence::Quit);
  quit->setMenuRole(QAction::QuitRole);
  // The ordinary way out: the event loop ends and App's closing step saves the preferences.
  connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

void MenuBar1::buildEditMenu() {
  QMenu* edit = addNamedMenu(this, QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
  connect(edit, &QMenu::aboutToShow, this, &MenuBar1::EditMenu_Opening);
  connect(addNamedItem(edit, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence::Undo),
          &QAction::triggered, this, &MenuBar1::EditUndo_Action);
  QAction* redo = addNamedItem(edit, QStringLiteral("EditRedo"), QStringLiteral("&Redo"));
  redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  connect(redo, &QAction::triggered, this, &MenuBar1::EditRedo_Action);
  addNamedSeparator(edit, QStringLiteral("UntitledMenu1"));
  connect(addNamedItem(edit, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence::Cut), &QAction::triggered,
          this, &MenuBar1::EditCut_Action);
  connect(addNamedItem(edit, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence::Copy),
          &QAction::triggered, this, &MenuBar1::EditCopy_Action);
  connect(addNamedItem(edit, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence::Paste),
          &QAction::triggered, this, &MenuBar1::EditPaste_Action);
  connect(addNamedItem(edit, QStringLiteral("EditClear"), QStringLiteral("&Delete")), &QAction::triggered, this,
          &MenuBar1::EditClear_Action);
  addNamedSeparator(edit, QStringLiteral("UntitledMenu0"));
  connect(addNamedItem(edit, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QKeySequence::SelectAll),
          &QAction::triggered, this, &MenuBar1::EditSelectAll_Action);
  addNamedSeparator(edit, QStringLiteral("UntitledSeparator"));
  addNamedItem(edit, QStringLiteral("EditPreferences"), QStringLiteral("Preferences..."));
}

void MenuBar1::buildViewMenu() {
  QMenu* view = addNamedMenu(this, QStringLiteral("ViewMenu"), QStringLiteral("&View"));
  // Checked, the grid shows dates, links, codes and times as people read
  // them; the main window follows it and keeps it with the preferences.
  QAction* readable = addNamedItem(view, QStringLiteral("ViewReadableValues"), QStringLiteral("Readable Values"));
  readable->setCheckable(true);
  readable->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  // How readable values show dates; "as the tree says" follows the tree's
  // own date format. The main window checks the items and follows them.
  QMenu* style = view->addMenu(QStringLiteral("Date Style"));
  style->setObjectName(QStringLiteral("ViewDateStyleMenu"));
  style->menuAction()->setObjectName(QStringLiteral("ViewDateStyle"));
  addChoices(style, {{"ViewDateOrderTree", "Day and Month as the Tree Says"},
                     {"ViewDateOrderDayMonth", "Day Month Year"},
                     {"ViewDateOrderMonthDay", "Month Day, Year"}});
  addNamedSeparator(style, QStringLiteral("ViewDateStyleSeparator1"));
  addChoices(style, {{"ViewMonthNamesTree", "Month Names as the Tree Says"},
                     {"ViewMonthNamesFull", "Full Month Names (January)"},
                     {"ViewMonthNamesShort", "Short Month Names (Jan)"},
                     {"ViewMonthNamesCapitals", "Month Names in Capitals (JAN)"}});
  addNamedSeparator(style, QStringLiteral("ViewDateStyleSeparator2"));
  addChoices(style, {{"ViewQuartersNumbered", "Quarters as Q1 1920"},
                     {"ViewQuartersNamed", "Quarters as March Quarter 1920"}});
}

void MenuBar1::buildToolsMenu() {
  QMenu* tools = addNamedMenu(this, QStringLiteral("ToolsMenu"), QStringLiteral("Tools"));
  // Both tools work on an open database; opening one enables them.
  addNamedItem(tools, QStringLiteral("ToolsCensusFix"), QStringLiteral("Census Fix"))->setEnabled(false);
  addNamedItem(tools, QStringLiteral("ToolsNotesCleanup"), QStringLiteral("Notes Cleanup"))->setEnabled(false);
}

void MenuBar1::buildHelpMenu() {
  QMenu* help = addNamedMenu(this, QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
  // Its command is connected by the windows layer.
  addNamedItem(help, QStringLiteral("HelpAbout"), QStringLiteral("&About Tarnwick"));
}

void MenuBar1::EditMenu_Opening() {
  // The items say what they will do: to the focused text, or to the tree.
  const bool onText = hasText(focusedText());
  const QString undo = onText || !undoCaption ? QStringLiteral("Undo") : undoCaption();
  const QString redo = onText || !redoCaption ? QStringLiteral("Redo") : redoCaption();
  // An ampersand in the words is shown, never taken for a mnemonic.
  const auto caption = [](QString words) {
    return QLatin1Char('&') + words.replace(QLatin1Char('&'), QStringLiteral("&&"));
  };
  item(QStringLiteral("EditUndo"))->setText(caption(undo));
  item(QStringLiteral("EditRedo"))->setText(caption(redo));
}

void MenuBar1::EditUndo_Action() {
  const FocusedText text = focusedText();
  if (!hasText(text)) {
    Q_EMIT historyUndoRequested();
    return;
  }
  if (text.line) text.line->undo();
  if (text.rich) text.rich->undo();
  if (text.plain) text.plain->undo();
}

void MenuBar1::EditRedo_Action() {
  const FocusedText text = focusedText();
  if (!hasText(text)) {
    Q_EMIT historyRedoRequested();
    return;
  }
  if (text.line) text.line->redo();
  if (text.rich) text.rich->redo();
  if (text.plain) text.plain->redo();
}

void MenuBar1::EditCut_Action() {
  const FocusedText text = focusedText();
  if (text.line) text.line->cut();
  if (text.rich) text.rich->cut();
  if (text.plain) text.plain->cut();
}

void MenuBar1::EditCopy_Action() {
  const FocusedText text = focusedText();
  if (text.line) text.line->copy();
  if (text.rich) text.rich->copy();
  if (text.plain) text.plain->copy();
  if (QAbstractItemView* cells = focusedCells()) copySelectedCells(*cells);
}

void MenuBar1::EditPaste_Action() {
  const FocusedText text = focusedText();
  if (text.line) text.line->paste();
  if (text.rich) text.rich->paste();
  if (text.plain) text.plain->paste();
}

void MenuBar1::EditClear_Action() {
  // Delete removes the selection only, like the platform's Clear command.
  const FocusedText text = focusedText();
  if (text.line && text.line->hasSelectedText() && !text.line->isReadOnly()) text.line->del();
  if (text.rich && !text.rich->isReadOnly()) text.rich->textCursor().removeSelectedText();
  if (text.plain && !text.plain->isReadOnly()) text.plain->textCursor().removeSelectedText();
}

void MenuBar1::EditSelectAll_Action() {
  const FocusedText text = focusedText();
  if (text.line) text.line->selectAll();
  if (text.rich) text.rich->selectAll();
  if (text.plain) text.plain->selectAll();
  if (QAbstractItemView* cells = focusedCells()) cells->selectAll();
}
