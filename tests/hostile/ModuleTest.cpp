// A RMNOCASE module that cannot be loaded: Preferences refuses it with the
// reason; one that fails at an open (it went since) is named as the cause,
// the tree opens all the same, and what needs the collation says so with the
// database's message.

#include "../windows/StartedApp.h"
#include "HostileSupport.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include "windows/shell/MenuHandlers.h"
#include "windows/shell/PreferencesWindow.h"

namespace {
struct ModuleChoice : StartedApp {
  TempFolder folder;

  QString treeWithSources() {
    RootsMagicFixture tree(folder.file(s("tree.rmtree")));
    tree.exec(s("INSERT INTO SourceTable (SourceID, Name) VALUES (1, 'Parish register'), (2, 'Census 1851')"));
    return tree.path();
  }
  QString sourceCount() const {
    for (int i = 0; i < window->lbTable->topLevelItemCount(); ++i)
      if (window->lbTable->topLevelItem(i)->text(0) == s("SourceTable"))
        return window->lbTable->topLevelItem(i)->text(1);
    return s("<not listed>");
  }
  // Opens Notes Cleanup from the Tools menu; the sources it offers.
  QStringList notesCleanupSources() {
    QStringList sources;
    QTimer::singleShot(0, [&sources] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      auto* list = modal->findChild<QComboBox*>(s("cbSources"));
      for (int i = 0; list && i < list->count(); ++i) sources << list->itemText(i);
      modal->close();
    });
    menuItem("ToolsNotesCleanup")->trigger();
    return sources;
  }
};
}  // namespace

TEST_F(ModuleChoice, AModuleThatDoesNotLoadStillOpensTheTreeAndTheCollationIsMissedWhereItIsNeeded) {
  startWithModule();
  const QString path = treeWithSources();
  const QByteArray before = fileBytes(path);
  const QString withoutEntryPoint = libraryWithoutEntryPoint();
  ASSERT_FALSE(withoutEntryPoint.isEmpty());
  struct Case {
    const char* what;
    QString module;
  };
  const std::vector<Case> cases{
      {"missing", folder.file(s("missing.so"))},
      {"a text file named .so", folder.write(s("fake.so"), "not a library")},
      {"a library without the entry point", withoutEntryPoint},
      {"no path at all", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    application.mUnifuzzPath = c.module;
    dialogs->messages.clear();
    open(path);
    EXPECT_TRUE(application.rsqlDB->isConnected());
    EXPECT_TRUE(window->stDatabaseName->text().startsWith(s("tree.rmtree Version 10.000")));
    EXPECT_TRUE(menuItem("ToolsNotesCleanup")->isEnabled());
    EXPECT_EQ(sourceCount(), s("(cannot count)"));
    // First the cause and where to mend it, then what it costs.
    ASSERT_EQ(dialogs->messages.size(), 2);
    const QString cause = c.module.isEmpty() ? s("No RMNOCASE module is chosen")
                                             : s("The RMNOCASE module ") + c.module + s(" could not be loaded");
    EXPECT_TRUE(dialogs->messages[0].startsWith(cause)) << dialogs->messages[0].toStdString();
    EXPECT_TRUE(
        dialogs->messages[0].endsWith(s("Choose another module in Edit > Preferences... with \"Unifuzz Path\".")));
    EXPECT_EQ(dialogs->messages[1],
              s("Some tables could not be counted.\nError: no such collation sequence: RMNOCASE"));

    dialogs->messages.clear();
    EXPECT_EQ(notesCleanupSources(), QStringList());
    EXPECT_EQ(dialogs->messages, QStringList{s("The sources cannot be listed:\nno such collation sequence: RMNOCASE")});
    EXPECT_EQ(fileBytes(path), before);
  }
}

// The path is given to SQLite as a value, never pasted into SQL, so a quote
// in it is only a character of the path and the module loads.
TEST_F(ModuleChoice, AModulePathWithAQuoteLoads) {
  startWithModule();
  ASSERT_TRUE(QDir(folder.path()).mkpath(s("O'Brien's \"modules\"")));
  const QString module = folder.file(s("O'Brien's \"modules\"/rmnocase.so"));
  ASSERT_TRUE(QFile::copy(rmnocaseModulePath(), module));
  application.mUnifuzzPath = module;
  open(treeWithSources());
  EXPECT_EQ(sourceCount(), s("2"));
  EXPECT_EQ(notesCleanupSources(), (QStringList{s("Census 1851"), s("Parish register")}));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
}

// OK tries the file: what is not an SQLite module providing RMNOCASE is named
// with the reason, not kept, and the dialog stays for another choice.
TEST_F(ModuleChoice, PreferencesRefuseWhatIsNoRmnocaseModule) {
  startWithModule();
  const QString withoutEntryPoint = libraryWithoutEntryPoint();
  ASSERT_FALSE(withoutEntryPoint.isEmpty());
  struct Case {
    const char* what;
    QString module;
    QString reason;  // part of the message after the path
  };
  const std::vector<Case> cases{
      {"missing", folder.file(s("missing.so")), s("The file does not exist.")},
      {"a folder", folder.path(), s("It is not a file.")},
      {"a text file named .so", folder.write(s("fake.so"), "not a library"), s("fake.so")},
      {"a library without the entry point", withoutEntryPoint, s("sqlite3_extension_init")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs->messages.clear();
    auto preferences = preparePreferencesWindow(window.get());
    preferences->stUnifuzzPath->setText(c.module);
    preferences->OKButton_Pressed();
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QString& message = dialogs->messages[0];
    EXPECT_TRUE(message.startsWith(c.module + s(" cannot be used as the RMNOCASE module.\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(s("Choose an SQLite extension module that provides the RMNOCASE collation.")));
    EXPECT_NE(preferences->result(), QDialog::Accepted);
    EXPECT_EQ(application.mUnifuzzPath, rmnocaseModulePath());
    EXPECT_TRUE(window->pbOpen->isEnabled());
  }
}
