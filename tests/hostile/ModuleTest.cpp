// A RMNOCASE module that cannot be loaded: the tree opens all the same, and
// what needs the collation says so with the database's message.

#include "../windows/StartedApp.h"
#include "HostileSupport.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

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
    EXPECT_EQ(dialogs->messages,
              QStringList{s("Some tables could not be counted.\nError: no such collation sequence: RMNOCASE")});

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
