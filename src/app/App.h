#pragma once
// The application object: the one database connection, the user's settings,
// the version of the open tree and the menu bar. There is one App at a time,
// reached through app(); tests make a fresh one for every case.
//
//   App app;  app.installMenuBar();
//   app.Opening(showSplash);   // connection, preferences, Tools off, splash
//   ... event loop ...         // its end runs Closing, which saves the preferences

#include "app/Dialogs.h"
#include "app/MenuBar1.h"
#include "userdata/ModulePath.h"
#include "userdata/Version.h"
#include "userdata/SafetyCopies.h"
#include "db/RootsMagicDatabase.h"
#include "history/HistoryStore.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

// The kinds of file dialog that each start in the folder used last for their kind.
enum class FolderKind { Tree, ImportFile, BatchFolder, Module, Report };

class App : public QObject {
  Q_OBJECT
public:
  App();
  ~App() override;

  static constexpr int kMajorVersion = TarnwickVersion::kMajor;
  static constexpr int kMinorVersion = TarnwickVersion::kMinor;
  static constexpr int kPatchVersion = TarnwickVersion::kPatch;

  std::unique_ptr<RootsMagicDatabase> rsqlDB = std::make_unique<RootsMagicDatabase>();
  qint64 rmVersion = 0;
  QString stVersion;
  bool mShowSplash = true;
  QString mUnifuzzPath;  // the module chosen in Preferences; empty: none chosen
  // The RMNOCASE module in use: the chosen one, else Tarnwick's own. Every
  // part of the program that loads or names the module asks here.
  ModuleInUse moduleInUse() const { return ::moduleInUse(mUnifuzzPath); }
  QMap<QString, QString> lastFolders;  // kept with the preferences, by folderKindKey()
  bool mReadableValues = false;        // the grid shows readable values (View > Readable Values)
  bool mReadableImport = false;        // imports read their files as readable values
  bool mDeepVerify = false;            // the Verify window also runs the deep checks
  DateStyle mDateStyle;                // View > Date Style, kept with the preferences
  // Chooses how readable values show dates, on the open connection and on
  // every one opened after it.
  void setDateStyle(const DateStyle& style);

  // Where a dialog of this kind starts: the folder it used last, or
  // `fallback` (the home folder when none is given) when it used none or
  // that folder has gone.
  QString startFolder(FolderKind kind, const QString& fallback = QString()) const;
  // Remembers the folder of a chosen file, or a chosen folder itself.
  void rememberFolder(FolderKind kind, const QString& chosenPath);
  static QString folderKindKey(FolderKind kind);
  // The copy made before the first change of each session, and Restore.
  SafetyCopies safetyCopies;
  // The history of the tree open in rsqlDB (Undo, Redo); null when none is
  // kept: no tree, a tree that cannot be written, a safety copy looked at.
  HistoryStore* history() const;
  HistoryLimits historyLimits;  // from the preferences
  // Opens the history of the tree now in rsqlDB (or none, see history()).
  void openHistory();
  void closeHistory();

  Dialogs& dialogs() { return *dialogImpl; }
  void setDialogs(std::unique_ptr<Dialogs> dialogs);

  static App* current();

  // Start-up: a fresh unconnected database, the preferences, the Tools items
  // disabled, then displaySplash() when the splash is on. It also arranges
  // for Closing to run when the event loop ends.
  void Opening(const std::function<void()>& displaySplash = {});
  // Shutdown: saves the preferences.
  void Closing();
  void LoadPreferences();
  // Writes the preferences file; a folder or file that cannot be written is
  // reported to the user and leaves any earlier file whole.
  void SavePreferences();

  // Builds MenuBar1 once. The main window takes it as its own menu bar; until
  // then (or on platforms with a global menu bar) App keeps it.
  MenuBar1* installMenuBar();
  MenuBar1* menuBar() const { return menuBarObject.data(); }
  void setToolsItemsEnabled(bool enabled);

Q_SIGNALS:
  // The history changed: an entry filed, taken back or made again, or
  // another tree's history (or none) in its place.
  void historyChanged();

private:
  std::unique_ptr<Dialogs> dialogImpl;
  std::unique_ptr<HistoryStore> treeHistory;
  quint64 historyOpening = 0;  // the opening of the tree treeHistory belongs to
  QPointer<MenuBar1> menuBarObject;
};

// The running application's App; there must be one.
App& app();
