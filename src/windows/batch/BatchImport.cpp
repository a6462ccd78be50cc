#include "windows/batch/BatchImport.h"

#include "app/App.h"
#include "app/OpenDatabase.h"
#include "textfiles/ImportMessages.h"
#include "windows/batch/BatchList.h"
#include "windows/batch/BatchPairing.h"
#include "textfiles/BatchRun.h"
#include "windows/common/Accessibility.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/LongWork.h"
#include "windows/common/RowStripes.h"
#include "windows/common/SafetyCopyGate.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr QSize kWindowSize(761, 604);

BatchList* makeList(QWidget* parent, const QString& name, const QRect& geometry, const QStringList& headings) {
  auto* list = new BatchList(parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setColumnCount(int(headings.size()));
  list->setHeaderLabels(headings);
  applyRowStripes(list);
  return list;
}

QStringList columnTexts(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->topLevelItemCount(); ++row) texts << list->topLevelItem(row)->text(column);
  return texts;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}
}  // namespace

BatchImport::BatchImport(const QStringList& tableNames, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BatchImport"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Batch Import"));
  setFixedSize(kWindowSize);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  lbTableFile = makeList(this, QStringLiteral("lbTableFile"), {20, 34, 406, 498},
                         {QStringLiteral("Table"), QStringLiteral("FileToImport")});
  lbTableFile->header()->setStretchLastSection(true);
  lbTableFile->setColumnWidth(0, 406 * 40 / 100);
  lbTableFile->acceptTextDrops();
  lbTableFile->dragText = [this](int row) { return lbTableFile_DragRow(row); };
  lbFileInFolder =
      makeList(this, QStringLiteral("lbFileInFolder"), {488, 34, 253, 495}, {QStringLiteral("FilesInFolder")});
  lbFileInFolder->dragText = [this](int row) { return lbFileInFolder_DragRow(row); };

  stWarn = new QLabel(QStringLiteral("Uses Ascii 172 as the delimiter"), this);
  stWarn->setObjectName(QStringLiteral("stWarn"));
  stWarn->setGeometry(20, 564, 156, 20);
  // The caption is read whole where the system font is wider.
  stWarn->resize(std::max(stWarn->width(), stWarn->sizeHint().width()), stWarn->height());
  pbPair = makeButton(this, QStringLiteral("pbPair"), QStringLiteral("\u2190 Pair"), {430, 250, 54, 20});
  pbPair->setAccessibleName(QStringLiteral("Pair"));
  pbPair->setToolTip(QStringLiteral("Pair the chosen file with the chosen table (Enter)"));
  pbUnpair = makeButton(this, QStringLiteral("pbUnpair"), QStringLiteral("Unpair"), {430, 280, 54, 20});
  pbUnpair->setToolTip(QStringLiteral("Remove the chosen table's file (Delete)"));
  setTabOrder(lbTableFile, pbPair);
  setTabOrder(pbPair, pbUnpair);
  setTabOrder(pbUnpair, lbFileInFolder);
  lbTableFile->keyDown = [this](int key) { return lbList_KeyDown(key, true); };
  lbFileInFolder->keyDown = [this](int key) { return lbList_KeyDown(key, false); };
  pbSelectFolder =
      makeButton(this, QStringLiteral("pbSelectFolder"), QStringLiteral("Select Folder\u2026"), {419, 564, 121, 20});
  pbImport = makeButton(this, QStringLiteral("pbImport"), QStringLiteral("Do Import"), {569, 564, 80, 20});
  // The same choice as the Import tab's, kept with the preferences.
  cbImportReadable = new QCheckBox(QStringLiteral("Readable values"), this);
  cbImportReadable->setObjectName(QStringLiteral("cbImportReadable"));
  cbImportReadable->setGeometry(250, 564, 160, 20);
  cbImportReadable->setToolTip(
      QStringLiteral("Read the files as readable values: dates as people write them, links by name, codes by word"));
  cbImportReadable->setChecked(app().mReadableImport);
  connect(cbImportReadable, &QCheckBox::toggled, this, [](bool on) { app().mReadableImport = on; });
  pbCancel = makeButton(this, QStringLiteral("pbCancel"), QStringLiteral("Cancel"), {661, 564, 80, 20});

  connect(pbSelectFolder, &QPushButton::clicked, this, &BatchImport::pbSelectFolder_Pressed);
  connect(pbImport, &QPushButton::clicked, this, &BatchImport::pbImport_Pressed);
  connect(pbPair, &QPushButton::clicked, this, &BatchImport::pbPair_Pressed);
  connect(pbUnpair, &QPushButton::clicked, this, &BatchImport::pbUnpair_Pressed);
  connect(pbCancel, &QPushButton::clicked, this, &BatchImport::pbCancel_Pressed);
  connect(lbTableFile, &BatchList::dragMovedOver, this, &BatchImport::lbTableFile_DragOver);
  connect(lbTableFile, &BatchList::textDropped, this, &BatchImport::lbTableFile_DropObject);
  connect(lbTableFile, &BatchList::dragLeft, this, &BatchImport::lbTableFile_DragExit);
  connect(lbTableFile, &BatchList::focusLost, this, &BatchImport::lbTableFile_FocusLost);
  connect(lbTableFile, &QTreeWidget::itemSelectionChanged, this, &BatchImport::lbTableFile_SelectionChanged);
  nameForAccessibility(this);

  Event_Opening(tableNames);
}

// The lists outlive this part of the window by a moment: one losing the focus
// as it goes must not call back into a window already half gone.
BatchImport::~BatchImport() {
  lbTableFile->disconnect(this);
  lbFileInFolder->disconnect(this);
}

void BatchImport::Event_Opening(const QStringList& tableNames) {
  for (const QString& table : tableNames) new QTreeWidgetItem(lbTableFile, QStringList{table, QString()});
}

void BatchImport::pbSelectFolder_Pressed() {
  FileDialogRequest request;
  request.title = QStringLiteral("Select Folder");
  request.prompt = QStringLiteral("Select the folder of the files to import");
  request.initialFolder = app().startFolder(FolderKind::BatchFolder);
  batchFolder = app().dialogs().chooseFolder(request);
  if (batchFolder.isEmpty() || !QFileInfo(batchFolder).isDir()) return;
  app().rememberFolder(FolderKind::BatchFolder, batchFolder);
  // Earlier folders' names stay listed; they are looked up in the new folder.
  QStringList files;
  for (const QString& name : batchFolderItems(batchFolder)) {
    new QTreeWidgetItem(lbFileInFolder, QStringList{name});
    if (!batchFilePath(batchFolder, name).isEmpty()) files << name;
  }
  // A file named after a table goes with it by itself.
  QStringList paired = pairedFiles();
  BatchPairing::pairByName(paired, tableNames(), files);
  showPairedFiles(paired);
}

QStringList BatchImport::tableNames() const { return columnTexts(lbTableFile, 0); }

bool BatchImport::mayPair(const QStringList& files, qint64 row, qint64 sourceRow, const QString& file) {
  const qint64 other = BatchPairing::otherRowPairedWith(files, file, row, sourceRow);
  if (other < 0) return true;
  const QString question =
      QStringLiteral(
          "%1 is already paired with %2. Pair it with %3 as well? Its records would then be imported into "
          "both tables.")
          .arg(file, lbTableFile->topLevelItem(int(other))->text(0), lbTableFile->topLevelItem(int(row))->text(0));
  return app().dialogs().confirm(question);
}

QStringList BatchImport::pairedFiles() const { return columnTexts(lbTableFile, 1); }

void BatchImport::showPairedFiles(const QStringList& files) {
  for (int row = 0; row < lbTableFile->topLevelItemCount() && row < files.size(); ++row)
    lbTableFile->topLevelItem(row)->setText(1, files[row]);
}

QString BatchImport::lbFileInFolder_DragRow(int row) {
  const QTreeWidgetItem* item = lbFileInFolder->topLevelItem(row);
  return item ? item->text(0) : QString();
}

QString BatchImport::lbTableFile_DragRow(int row) {
  const QTreeWidgetItem* item = lbTableFile->topLevelItem(row);
  if (!item) return {};
  dragSourceRow = row;
  return item->text(1);
}

void BatchImport::lbTableFile_DragOver(int row) { dropOnRow = row; }

void BatchImport::lbTableFile_DropObject(const QString& text) {
  QStringList files = pairedFiles();
  if (!mayPair(files, dropOnRow, dragSourceRow, text)) {
    dragSourceRow = -1;  // the drag is over, and nothing changed
    return;
  }
  BatchPairing::drop(files, dropOnRow, dragSourceRow, text);
  showPairedFiles(files);
  lbTableFile->clearSelection();
}

void BatchImport::lbTableFile_DragExit() {
  QStringList files = pairedFiles();
  BatchPairing::leave(files, dragSourceRow);
  showPairedFiles(files);
}

void BatchImport::lbTableFile_SelectionChanged() {
  if (!lbTableFile->selectedItems().isEmpty()) lbTableFile->clearSelection();
}

void BatchImport::lbTableFile_FocusLost() { BatchPairing::focusLost(dragSourceRow); }

void BatchImport::pbPair_Pressed() {
  const QTreeWidgetItem* file = lbFileInFolder->currentItem();
  const int row = lbTableFile->indexOfTopLevelItem(lbTableFile->currentItem());
  if (!file || row < 0) {
    lbTableFile->setAccessibleDescription(QStringLiteral("Choose a file and a table first"));
    return;
  }
  QStringList files = pairedFiles();
  qint64 noDragSource = -1;  // nothing is taken from another row, as a drag from the file list
  if (!mayPair(files, row, noDragSource, file->text(0))) return;
  BatchPairing::drop(files, row, noDragSource, file->text(0));
  showPairedFiles(files);
  lbTableFile->setAccessibleDescription(lbTableFile->topLevelItem(row)->text(0) + QStringLiteral(" paired with ") +
                                        file->text(0));
}

void BatchImport::pbUnpair_Pressed() {
  const int row = lbTableFile->indexOfTopLevelItem(lbTableFile->currentItem());
  if (row < 0) {
    lbTableFile->setAccessibleDescription(QStringLiteral("Choose a table first"));
    return;
  }
  QStringList files = pairedFiles();
  BatchPairing::leave(files, row);  // as a pairing dragged out of the list
  showPairedFiles(files);
  lbTableFile->setAccessibleDescription(lbTableFile->topLevelItem(row)->text(0) + QStringLiteral(" has no file"));
}

bool BatchImport::lbList_KeyDown(int key, bool inTableList) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    pbPair_Pressed();
    return true;
  }
  if (inTableList && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
    pbUnpair_Pressed();
    return true;
  }
  return false;
}

void BatchImport::pbImport_Pressed() {
  if (batchFolder.isEmpty() || !QFileInfo(batchFolder).isDir()) return;
  TreeChange change(changeTarget(this), QStringLiteral("Batch Import"), TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    reportUnchanged(change);
    return;
  }
  std::vector<BatchPairingRow> rows;
  QStringList pairedTables;
  for (int row = 0; row < lbTableFile->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = lbTableFile->topLevelItem(row);
    rows.push_back({item->text(0), item->text(1)});
    if (!item->text(1).isEmpty()) pairedTables << item->text(0);
  }

  BatchRunResult done;
  {
    LongWork work(this, QStringLiteral("Importing files..."), 0, true);
    done = runBatchImport(change, batchFolder, rows, work.callback(), app().mReadableImport);
  }
  if (offeredReopening(change)) return;
  for (const QString& message : done.messages) app().dialogs().message(message);
  Q_EMIT tablesChanged(pairedTables);
  if (done.ending != BatchRunResult::Ending::Completed) return;  // the window stays for another try
  app().dialogs().message(ImportMessages::importationComplete());
  close();
}

void BatchImport::pbCancel_Pressed() { close(); }
