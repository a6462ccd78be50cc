// Makes the README's pictures from the real application: it starts Tarnwick
// as main.cpp does, on a fresh preferences folder, and walks through a first
// run the way a newcomer would (the splash, the main window, Preferences with
// the module chosen, Open with the sample tree, a table on the Schema and
// Data tabs, an export, Verify, Census Fix, Notes Cleanup and the History of
// a few changes), saving what each window shows as a PNG. The file dialogs
// are answered with the module's and the sample tree's paths; every message
// is shown as the program's own message box would show it. Run by scripts/screenshots:
//
//   tarnwick_screenshots OUTPUT_FOLDER SAMPLE_TREE MODULE

#include "app/App.h"
#include "app/Dialogs.h"
#include "db/GeneralMethods.h"
#include "history/TreeChange.h"
#include "history/Undo.h"
#include "windows/history/HistoryWindow.h"
#include "windows/main/MainWindow.h"
#include "windows/shell/MenuHandlers.h"
#include "windows/shell/PreferencesWindow.h"
#include "windows/shell/SplashScreen.h"
#include "windows/shell/StartUp.h"
#include "windows/shell/ToolWindows.h"
#include "windows/tools/CensusFixWindow.h"
#include "windows/tools/NotesCleanupWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

namespace {
QString outputFolder;
int failures = 0;

void fail(const QString& what) {
  std::fprintf(stderr, "tarnwick_screenshots: %s\n", qPrintable(what));
  ++failures;
}

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Saved with the strongest PNG compression; the pictures are committed.
void save(QWidget* widget, const QString& name) {
  settle();
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  QImageWriter writer(QDir(outputFolder).filePath(name), "png");
  writer.setQuality(0);
  if (!writer.write(image)) fail(QStringLiteral("cannot write %1: %2").arg(name, writer.errorString()));
  std::printf("%s/%s\n", qPrintable(outputFolder), qPrintable(name));
}

// A message as QtDialogs shows it, saved as a picture instead of waiting for OK.
void saveMessage(const QString& text, const QString& name) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
  box.show();
  save(&box, name);
}

// Answers the file dialogs as a newcomer following the README would.
class WalkThroughDialogs : public Dialogs {
public:
  WalkThroughDialogs(QString module, QString tree) : module(std::move(module)), tree(std::move(tree)) {}
  QStringList messages;

  void message(const QString& text) override { messages << text; }
  bool confirm(const QString& text, ConfirmDefault, const QString&) override {
    fail(QStringLiteral("unexpected question: ") + text);
    return false;
  }
  bool askYesNo(const QString& text) override {
    fail(QStringLiteral("unexpected question: ") + text);
    return false;
  }
  QString openFile(const FileDialogRequest& request) override {
    if (request.title == QLatin1String("Select a Unifuzz Module")) return module;
    if (request.title == QLatin1String("Select a RootsMagic file")) return tree;
    fail(QStringLiteral("unexpected file dialog: ") + request.title);
    return {};
  }
  QString saveFile(const FileDialogRequest& request) override {
    fail(QStringLiteral("unexpected save dialog: ") + request.title);
    return {};
  }
  QString chooseFolder(const FileDialogRequest& request) override {
    fail(QStringLiteral("unexpected folder dialog: ") + request.title);
    return {};
  }

private:
  QString module;
  QString tree;
};

QTreeWidgetItem* tableRow(MainWindow& window, const QString& table) {
  const auto rows = window.lbTable->findItems(table, Qt::MatchExactly);
  if (rows.isEmpty()) fail(QStringLiteral("no table ") + table);
  return rows.isEmpty() ? nullptr : rows.first();
}

void chooseTable(MainWindow& window, const QString& table) {
  QTreeWidgetItem* row = tableRow(window, table);
  if (!row) return;
  window.lbTable->setCurrentItem(row);
  window.lbTable_CellPressed(window.lbTable->indexOfTopLevelItem(row), 0);
}

void checkExportField(MainWindow& window, const QString& field, bool checked) {
  const auto rows = window.lbFieldExport->findItems(field, Qt::MatchExactly);
  if (rows.isEmpty()) return fail(QStringLiteral("no export field ") + field);
  rows.first()->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Changes for the history to show, made as the record editor makes them,
// and one of them undone.
void makeChanges(App& app) {
  const ChangeTarget target(*app.rsqlDB, app.history());
  const auto change = [&](const QString& words, const std::function<bool(TreeChange&)>& work) {
    TreeChange made(target, words);
    if (!made.begin() || !work(made) || !made.commit()) fail(QStringLiteral("%1: %2").arg(words, made.error()));
  };
  change(QStringLiteral("Edit of PersonTable record 1"), [](TreeChange& made) {
    return made.updateRecord(QStringLiteral("PersonTable"), 1,
                             {{QStringLiteral("Note"), QStringLiteral("Checked against the 1881 census")}});
  });
  change(QStringLiteral("Delete of EventTable record 5"),
         [](TreeChange& made) { return made.deleteRecord(QStringLiteral("EventTable"), 5); });
  change(QStringLiteral("Edit of NameTable record 3"), [](TreeChange& made) {
    return made.updateRecord(QStringLiteral("NameTable"), 3, {{QStringLiteral("Given"), QStringLiteral("Wilhelmina")}});
  });
  // The deletion taken back alone: the later edit stays.
  const Undo::Outcome undone = Undo::takeBackEntry(target, 2);
  if (undone.result != Undo::Result::Done) fail(undone.message);
}

void walkThrough(App& app, WalkThroughDialogs& dialogs) {
  // 1. The first start: the splash, then the main window without a module.
  auto window = StartUp(app, [] {
    SplashScreen splash;
    splash.show();
    save(&splash, QStringLiteral("splash.png"));
  });
  window->show();
  save(window.get(), QStringLiteral("first-start.png"));

  // 2. Edit > Preferences..., "Unifuzz Path", the module the build made; OK.
  {
    auto preferences = preparePreferencesWindow(window.get());
    preferences->show();
    preferences->findChild<QPushButton*>(QStringLiteral("pbUnifuzzPath"))->click();
    save(preferences.get(), QStringLiteral("preferences.png"));
    preferences->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  }

  // 3. Open, the sample tree; a click on NameTable; the Schema tab, then Data.
  window->pbOpen->click();
  chooseTable(*window, QStringLiteral("NameTable"));
  save(window.get(), QStringLiteral("opened.png"));
  window->tpField->setCurrentIndex(1);
  window->lbRecords->selectRow(2);
  window->lbRecords->scrollTo(window->lbRecords->model()->index(0, 0));
  save(window.get(), QStringLiteral("data-tab.png"));

  // 4. The Export tab: a few fields ticked, sorted by surname, "Tab Tilde".
  window->tpField->setCurrentIndex(2);
  for (const QString& field : window->asFieldName) checkExportField(*window, field, false);
  for (const char* field : {"PriKey", "OwnerID", "Surname", "Given", "BirthYear", "DeathYear"})
    checkExportField(*window, QString::fromLatin1(field), true);
  window->lbSortField_DropObject({QStringLiteral("Surname"), QStringLiteral("Given")});
  save(window.get(), QStringLiteral("export-tab.png"));
  dialogs.messages.clear();
  window->pbExpTAB_Tilde->click();
  if (dialogs.messages.size() != 1 || !dialogs.messages.first().startsWith(QLatin1String("Export complete: ")))
    fail(QStringLiteral("the export said: ") + dialogs.messages.join(QStringLiteral(" | ")));
  else
    saveMessage(dialogs.messages.first(), QStringLiteral("export-done.png"));
  dialogs.messages.clear();

  // 5. Verify: the report of the tree's broken links.
  window->tpField->setCurrentIndex(0);
  window->pbVerify->click();
  settle();
  QWidget* report = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String("VerifyWindow") && top->isVisible()) report = top;
  if (!report)
    fail(QStringLiteral("no verification window"));
  else
    save(report, QStringLiteral("verify.png"));
  if (report) report->close();

  // 6. Tools > Census Fix and Tools > Notes Cleanup (Born ... died).
  {
    CensusFixWindow census(window.get());
    census.show();
    save(&census, QStringLiteral("census-fix.png"));
  }
  {
    NotesCleanupWindow notes(window.get());
    notes.show();
    notes.findChild<QLineEdit*>(QStringLiteral("txPrefix"))->setText(QStringLiteral("Born"));
    notes.findChild<QLineEdit*>(QStringLiteral("txPostfix"))->setText(QStringLiteral("died"));
    notes.findChild<QPushButton*>(QStringLiteral("pbSearch"))->click();
    save(&notes, QStringLiteral("notes-cleanup.png"));
  }

  // 7. Edit > History...: three changes of the tree, the newest opened into its rows.
  makeChanges(app);
  openHistoryWindow(window.get());
  settle();
  if (auto* history = window->findChild<HistoryWindow*>()) {
    save(history, QStringLiteral("history.png"));
    history->close();
  } else {
    fail(QStringLiteral("no history window"));
  }
  if (!dialogs.messages.isEmpty())
    fail(QStringLiteral("unexpected messages: ") + dialogs.messages.join(QStringLiteral(" | ")));
}
}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tarnwick_screenshots OUTPUT_FOLDER SAMPLE_TREE MODULE\n");
    return 2;
  }
  // A home of its own: the walk starts as a first run, and leaves the
  // user's preferences alone.
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick"));
  outputFolder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outputFolder);

  // The tree is copied, so nothing the walk does reaches the build's sample.
  const QString tree = QDir(home.path()).filePath(QStringLiteral("Sample.rmtree"));
  if (!QFile::copy(QString::fromLocal8Bit(argv[2]), tree)) {
    fail(QStringLiteral("cannot copy the sample tree ") + QString::fromLocal8Bit(argv[2]));
    return 1;
  }
  // The same file name in every picture of an export.
  GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32)));

  {
    App app;
    auto dialogs = std::make_unique<WalkThroughDialogs>(QString::fromLocal8Bit(argv[3]), tree);
    WalkThroughDialogs& answers = *dialogs;
    app.setDialogs(std::move(dialogs));
    walkThrough(app, answers);
  }
  return failures == 0 ? 0 : 1;
}
