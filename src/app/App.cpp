#include "app/App.h"

#include "app/MenuBar1.h"
#include "userdata/Preferences.h"
#include "app/QtDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
App* runningApp = nullptr;
}

App::App() : dialogImpl(std::make_unique<QtDialogs>()) { runningApp = this; }

App::~App() {
  if (menuBarObject && !menuBarObject->parent()) delete menuBarObject.data();
  if (runningApp == this) runningApp = nullptr;
}

void App::setDateStyle(const DateStyle& style) {
  mDateStyle = style;
  if (rsqlDB) rsqlDB->setDateStyle(style);
}

void App::setDialogs(std::unique_ptr<Dialogs> dialogs) { dialogImpl = std::move(dialogs); }

App* App::current() { return runningApp; }

App& app() { return *runningApp; }

void App::Opening(const std::function<void()>& displaySplash) {
  closeHistory();
  rsqlDB = std::make_unique<RootsMagicDatabase>();
  LoadPreferences();
  rsqlDB->setDateStyle(mDateStyle);
  safetyCopies.removeLeftovers();
  setToolsItemsEnabled(false);
  if (QCoreApplication* application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this, &App::Closing, Qt::UniqueConnection);
  if (mShowSplash && displaySplash) displaySplash();
}

void App::Closing() {
  closeHistory();
  safetyCopies.treeClosed();
  SavePreferences();
}

void App::LoadPreferences() {
  const QString folder = preferencesFolder();
  if (folder.isEmpty()) return;
  const StoredPreferences stored = readPreferencesFile(QDir(folder).filePath(preferencesFileName()));
  mShowSplash = stored.showSplash;
  mUnifuzzPath = stored.unifuzzPath;
  lastFolders = stored.lastFolders;
  mReadableValues = stored.readableValues;
  mDeepVerify = stored.deepVerify;
  mDateStyle = stored.dateStyle;
  historyLimits.entries = stored.historyEntries;
  historyLimits.bytes = qint64(stored.historyMegabytes) * 1024 * 1024;
  mReadableImport = stored.readableImport;
  // A module that has gone away resets both settings, so the splash reminds
  // the user to choose one. An empty path was the user's own choice (or never
  // set): nothing has gone away, and a splash they switched off stays off.
  if (!mUnifuzzPath.isEmpty() && !QFileInfo::exists(QDir::fromNativeSeparators(mUnifuzzPath))) {
    mShowSplash = true;
    mUnifuzzPath.clear();
  }
}

void App::SavePreferences() {
  const QString folder = preferencesFolder();
  if (folder.isEmpty()) return;
  QString error;
  if (!writePreferencesFile(
          folder,
          StoredPreferences{mUnifuzzPath, mShowSplash, lastFolders, mReadableValues, mDeepVerify, mDateStyle,
                            historyLimits.entries, int(historyLimits.bytes / (1024 * 1024)), mReadableImport},
          &error)) {
    dialogs().message(QStringLiteral("Tarnwick could not save its preferences in %1.\n%2")
                          .arg(QDir::toNativeSeparators(QDir(folder).filePath(preferencesFileName())), error));
  }
}

QString App::folderKindKey(FolderKind kind) {
  switch (kind) {
    case FolderKind::Tree:
      return QStringLiteral("Tree");
    case FolderKind::ImportFile:
      return QStringLiteral("Import");
    case FolderKind::BatchFolder:
      return QStringLiteral("BatchImport");
    case FolderKind::Module:
      return QStringLiteral("Module");
    case FolderKind::Report:
      return QStringLiteral("Report");
  }
  return {};
}

QString App::startFolder(FolderKind kind, const QString& fallback) const {
  const QString last = lastFolders.value(folderKindKey(kind));
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  if (!fallback.isEmpty() && QFileInfo(fallback).isDir()) return fallback;
  return QDir::homePath();
}

void App::rememberFolder(FolderKind kind, const QString& chosenPath) {
  if (chosenPath.isEmpty()) return;
  const QFileInfo chosen(chosenPath);
  lastFolders.insert(folderKindKey(kind), chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
}

void App::openHistory() {
  closeHistory();
  RootsMagicDatabase& db = *rsqlDB;
  if (!db.isConnected() || db.isReadOnly() || safetyCopies.holds(db.databaseFile())) return;
  treeHistory = std::make_unique<HistoryStore>(HistoryStore::defaultFolder(), db, historyLimits);
  treeHistory->setChangedCallback([this] { Q_EMIT historyChanged(); });
  historyOpening = db.openingNumber();
  Q_EMIT historyChanged();
}

void App::closeHistory() {
  const bool had = treeHistory != nullptr;
  treeHistory.reset();
  historyOpening = 0;
  if (had) Q_EMIT historyChanged();
}

HistoryStore* App::history() const {
  // A history belongs to one opening of one tree, never to the next.
  return rsqlDB && historyOpening != 0 && rsqlDB->openingNumber() == historyOpening ? treeHistory.get() : nullptr;
}

MenuBar1* App::installMenuBar() {
  if (!menuBarObject) menuBarObject = new MenuBar1;
  return menuBarObject;
}

void App::setToolsItemsEnabled(bool enabled) {
  if (!menuBarObject) return;
  // Everything here works on the open tree.
  for (const char* name : {"ToolsCensusFix", "ToolsNotesCleanup", "ToolsMaintenance", "FileRestoreSafetyCopy"}) {
    if (QAction* item = menuBarObject->item(QString::fromLatin1(name))) item->setEnabled(enabled);
  }
}
