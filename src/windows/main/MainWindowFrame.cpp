/*
 * Builds the document window's controls at fixed coordinates in a frame of the designed size and
 * registers each with the AnchorKeeper, which decides how it follows the window as it resizes. The
 * constructor builds the top row first, because it creates the tab panel, then each tab page
 * through a matching builder; then it sets up the reorder timer and the field lists, sizes the
 * window, and calls Event_Opening. Open and openTree either show the opened tree, reading the
 * table list, columns, grid and field lists afresh in a set order, or clear the controls when no
 * connection is left. versionText formats the version shown after the tree's name.
 */
#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/OpenDatabase.h"
#include "windows/common/Accessibility.h"
#include "windows/common/Anchors.h"
#include "windows/common/RowStripes.h"
#include "windows/main/FieldList.h"
#include "windows/shell/ToolWindows.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

// The controls are placed by coordinates in a frame of the window's designed
// size (the menu bar sits above it); the tab panel follows the window on all
// sides and the table list follows its height. Inside the tab panel, whose
// pages grow exactly as much as the frame, the lists grow with the window and
// the buttons keep their distance to the edge below (or right of) them, so
// at the designed size everything stays where it was laid out.

namespace {
// The size every coordinate below is laid out against; the AnchorKeeper also gets it, so changing
// it changes where anchored controls sit.
constexpr QSize kFrameSize(1145, 620);
// Point size of buttons made with small set, such as the export and import variant buttons.
constexpr int kButtonFontPoints = 9;
// The record-count label's idle text: shown first and put back by showOpenedDatabase when no table
// is chosen.
const QString kNumberOfRecords = QStringLiteral("Number of Records");

// Names and positions a control in its parent's coordinates and returns the same pointer, so
// creation and placement fit in one expression.
template <typename Control>
Control* place(Control* control, const QString& name, const QRect& geometry) {
  control->setObjectName(name);
  control->setGeometry(geometry);
  return control;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry,
                        bool small = false) {
  auto* button = place(new QPushButton(caption, parent), name, geometry);
  button->setAutoDefault(false);
  if (small) {
    QFont font = button->font();
    font.setPointSize(kButtonFontPoints);
    button->setFont(font);
  }
  return button;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, QColor colour,
                  bool bold = false) {
  auto* label = place(new QLabel(text, parent), name, geometry);
  // WindowText is the palette role a QLabel draws its text in.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// A small list: one top-level item per row, a heading row, one selected row
// at most, the house stripes.
template <typename List = QTreeWidget>
List* makeList(QWidget* parent, const QString& name, const QRect& geometry, const QStringList& headings) {
  auto* list = place(new List(parent), name, geometry);
  list->setRootIsDecorated(false);
  list->setHeaderHidden(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // At least one column even with no headings; lbTable and lbSchema are made with none, then get
  // their column count here and their headings in Event_Opening.
  list->setColumnCount(std::max<int>(1, int(headings.size())));
  if (!headings.isEmpty()) list->setHeaderLabels(headings);
  applyRowStripes(list);
  return list;
}

// Moves a rectangle given in the window's coordinates into those of `origin`'s widget.
QRect from(QPoint origin, int left, int top, int width, int height) {
  return QRect(left - origin.x(), top - origin.y(), width, height);
}
}  // namespace

// Builders must run after buildTopRow: each calls pageOrigin, which reads tpField's geometry and
// tab bar.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Tarnwick"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);

  // With no menu bar from the application the window has none, and the height added for it below
  // is zero.
  if (MenuBar1* bar = app().menuBar()) setMenuBar(bar);

  frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("frame"));
  frame->resize(kFrameSize);
  setCentralWidget(frame);
  anchors = new AnchorKeeper(frame, kFrameSize);

  buildTopRow(frame);
  const QStringList tabs{QStringLiteral("Schema"), QStringLiteral("Data"), QStringLiteral("Export"),
                         QStringLiteral("Import")};
  // Indexed in step with tabs: builders[i] fills the page titled tabs[i].
  const std::vector<void (MainWindow::*)(QWidget*)> builders{&MainWindow::buildSchemaTab, &MainWindow::buildDataTab,
                                                             &MainWindow::buildExportTab, &MainWindow::buildImportTab};
  for (int i = 0; i < tabs.size(); ++i) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tab") + tabs[i]);
    // The page is handed to the tab panel, which becomes its parent, before its builder places
    // controls on it.
    tpField->addTab(page, tabs[i]);
    (this->*builders[size_t(i)])(page);
  }
  tpField->setCurrentIndex(0);

  tiReorder = new QTimer(this);
  tiReorder->setObjectName(QStringLiteral("tiReorder"));
  // Single-shot: each start fires once 50 ms later, and a restart before then delays that one
  // firing.
  tiReorder->setInterval(50);
  tiReorder->setSingleShot(true);
  setUpFieldLists();

  statusBar()->setObjectName(QStringLiteral("statusBar"));
  // Every safety copy written during the session ends in a status-bar note.
  connect(&app().safetyCopies, &SafetyCopies::copied, this, &MainWindow::showSafetyCopyNote);

  const QWidget* bar = menuWidget();
  // Width is the frame's; height adds the menu bar and status bar, so the central frame gets
  // exactly its designed size.
  resize(kFrameSize.width(),
         kFrameSize.height() + (bar ? bar->sizeHint().height() : 0) + statusBar()->sizeHint().height());

  // Runs once every control exists, since it sets headings on lbTable and lbSchema and may disable
  // pbOpen.
  Event_Opening();

  // Named here: controls with no caption or heading of their own to read.
  lbRecords->setAccessibleName(QStringLiteral("Records"));
  lbOneLine->setAccessibleName(QStringLiteral("Record being edited"));
  gbEnter->setAccessibleName(QStringLiteral("Record editor"));
  nameForAccessibility(this);
}

MainWindow::~MainWindow() = default;

// Computed from the tab bar's size hint, which depends on the font, so it is only right once
// tpField and its tab bar exist.
QPoint MainWindow::pageOrigin() const {
  // The pages sit below the tab bar, inside the panel's two-point frame.
  return tpField->geometry().topLeft() + QPoint(2, tpField->tabBar()->sizeHint().height());
}

void MainWindow::buildTopRow(QWidget* parent) {
  pbOpen = makeButton(parent, QStringLiteral("pbOpen"), QStringLiteral("Open"), {18, 19, 69, 20});
  pbVerify = makeButton(parent, QStringLiteral("pbVerify"), QStringLiteral("Verify"), {99, 19, 80, 20});
  // Stays disabled until showOpenedDatabase enables it.
  pbVerify->setEnabled(false);
  stDatabaseName = makeLabel(parent, QStringLiteral("stDatabaseName"), QStringLiteral("Database Name"),
                             {248, 19, 506, 20}, Qt::black, true);
  stTableDisplayed = makeLabel(parent, QStringLiteral("stTableDisplayed"), QStringLiteral("Table Specifications"),
                               {775, 19, 199, 20}, Qt::black, true);
  stNumRecords = makeLabel(parent, QStringLiteral("stNumRecords"), kNumberOfRecords, {986, 19, 126, 20}, Qt::black);

  lbTable = makeList(parent, QStringLiteral("lbTable"), {18, 55, 202, 550}, {});
  // Two columns: table name and record count; their headings come in Event_Opening.
  lbTable->setColumnCount(2);
  // Table names and the "Record Count" heading are both shown whole; when
  // they do not fit side by side, the list scrolls sideways.
  lbTable->header()->setStretchLastSection(false);
  lbTable->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  lbTable->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  lbTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // No right edge: the list keeps its width and grows in height only.
  anchors->keep(lbTable, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
  // itemPressed gives an item; lbTable_CellPressed takes its row index.
  connect(lbTable, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int column) {
    lbTable_CellPressed(lbTable->indexOfTopLevelItem(item), column);
  });

  // Anchored on all four edges, so the panel and, with it, each page grow exactly as much as the
  // frame.
  tpField = place(new QTabWidget(parent), QStringLiteral("tpField"), {248, 55, 864, 550});
  anchors->keep(tpField, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

  connect(pbOpen, &QPushButton::clicked, this, &MainWindow::pbOpen_Pressed);
  connect(pbVerify, &QPushButton::clicked, this, &MainWindow::pbVerify_Pressed);
}

void MainWindow::buildSchemaTab(QWidget* page) {
  lbSchema = makeList(page, QStringLiteral("lbSchema"), from(pageOrigin(), 266, 105, 829, 483), {});
  // Five columns, matching the five headings Event_Opening gives it.
  lbSchema->setColumnCount(5);
  lbSchema->setToolTip(QStringLiteral("How data organized in table"));
  lbSchema->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  anchors->keep(lbSchema, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
}

void MainWindow::buildDataTab(QWidget* page) {
  const QPoint origin = pageOrigin();
  // The find field takes the grid's first line.
  tfFind = place(new QLineEdit(page), QStringLiteral("tfFind"), from(origin, 284, 120, 300, 20));
  lbRecords = place(new QTableView(page), QStringLiteral("lbRecords"), from(origin, 284, 144, 798, 276));
  lbRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lbRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The user may widen columns by hand; fitRecordColumns sets their starting widths.
  lbRecords->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  pbNewRecord =
      makeButton(page, QStringLiteral("pbNewRecord"), QStringLiteral("New Record"), from(origin, 558, 432, 90, 20));
  pbEdit = makeButton(page, QStringLiteral("pbEdit"), QStringLiteral("Edit Record"), from(origin, 683, 432, 90, 20));
  // Edit and Delete start disabled, as does the editor group below.
  pbEdit->setEnabled(false);
  pbDelete = makeButton(page, QStringLiteral("pbDelete"), QStringLiteral("Delete"), from(origin, 808, 432, 90, 20));
  pbDelete->setEnabled(false);
  pbDeleteAll =
      makeButton(page, QStringLiteral("pbDeleteAll"), QStringLiteral("Delete All"), from(origin, 946, 432, 90, 20));

  gbEnter = place(new QGroupBox(page), QStringLiteral("gbEnter"), from(origin, 274, 469, 815, 128));
  gbEnter->setEnabled(false);
  // Controls inside the group are placed relative to the group, so their window coordinates are
  // shifted by the group's window position: lbOneLine at 284,491 lands at 10,22.
  const QPoint inGroup(274, 469);
  lbOneLine = place(new QTableWidget(1, 1, gbEnter), QStringLiteral("lbOneLine"), from(inGroup, 284, 491, 798, 52));
  // Made with one column so the single blank heading can be set; no rows until a record is
  // started.
  lbOneLine->setRowCount(0);
  lbOneLine->setHorizontalHeaderLabels({QString()});
  lbOneLine->verticalHeader()->setDefaultSectionSize(20);
  lbOneLine->verticalHeader()->hide();
  lbOneLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbOneLine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lbOneLine->setSelectionMode(QAbstractItemView::SingleSelection);
  applyRowStripes(lbOneLine);
  pbCancel = makeButton(gbEnter, QStringLiteral("pbCancel"), QStringLiteral("Cancel"), from(inGroup, 931, 555, 80, 20));
  pbAccept = makeButton(gbEnter, QStringLiteral("pbAccept"), QStringLiteral("OK"), from(inGroup, 1023, 555, 50, 20));
  anchors->keep(lbRecords, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
  // Only the bottom edge: these buttons keep their distance to the page's bottom and their place
  // from the left.
  for (QPushButton* button : {pbNewRecord, pbEdit, pbDelete, pbDeleteAll}) anchors->keep(button, Qt::BottomEdge);
  anchors->keep(gbEnter, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
  // The group grows in width only, as much as the frame: its contents follow the frame's width.
  anchors->keep(lbOneLine, Qt::LeftEdge | Qt::RightEdge);
  anchors->keep(pbCancel, Qt::RightEdge);
  anchors->keep(pbAccept, Qt::RightEdge);
  // The set-up calls come last because they refer to the grid, editor and buttons just made.
  setUpRecordGrid();
  setUpRecordEditor();
  setUpRecordDeletion();
  setUpReadableView();
}

void MainWindow::buildExportTab(QWidget* page) {
  const QPoint origin = pageOrigin();
  lbFieldExport = makeList<FieldList>(page, QStringLiteral("lbFieldExport"), from(origin, 267, 129, 181, 453),
                                      {QStringLiteral("Fields To Export")});
  lbSortField = makeList<FieldList>(page, QStringLiteral("lbSortField"), from(origin, 480, 129, 183, 453),
                                    {QStringLiteral("Sort Order")});
  // Between the two lists: what a drag from one to the other does, by keyboard.
  pbAddSortField =
      makeButton(page, QStringLiteral("pbAddSortField"), QString(QChar(0x2192)), from(origin, 452, 300, 24, 20));
  pbAddSortField->setAccessibleName(QStringLiteral("Add to Sort Order"));
  pbAddSortField->setToolTip(QStringLiteral("Add the selected field to Sort Order (Enter in the field list)"));
  // Tab moves from the field list to the button and then to Sort Order, the same path a drag
  // takes.
  QWidget::setTabOrder(lbFieldExport, pbAddSortField);
  QWidget::setTabOrder(pbAddSortField, lbSortField);

  gbExport = place(new QGroupBox(QStringLiteral("Export"), page), QStringLiteral("gbExport"),
                   from(origin, 709, 129, 156, 134));
  const QPoint inGroup(709, 129);
  pbExpTAB = makeButton(gbExport, QStringLiteral("pbExpTAB"), QStringLiteral("Tab Delimited"),
                        from(inGroup, 737, 164, 100, 17), true);
  pbExpTAB_Tilde = makeButton(gbExport, QStringLiteral("pbExpTAB_Tilde"), QStringLiteral("Tab Tilde"),
                              from(inGroup, 737, 193, 100, 17), true);
  pbExpTAB172 = makeButton(gbExport, QStringLiteral("pbExpTAB172"), QStringLiteral("Tab Ascii 172"),
                           from(inGroup, 737, 222, 100, 17), true);
  pbXML = makeButton(page, QStringLiteral("pbXML"), QStringLiteral("XML"), from(origin, 734, 350, 80, 20));
  cbReadableExport = place(new QCheckBox(QStringLiteral("Readable values"), page), QStringLiteral("cbReadableExport"),
                           from(origin, 712, 290, 150, 20));
  cbReadableExport->setToolTip(
      QStringLiteral("Write dates, links, codes and times as the grid's readable values show them"));
  // Top and bottom only: the export lists grow in height and keep their position and width.
  anchors->keep(lbFieldExport, Qt::TopEdge | Qt::BottomEdge);
  anchors->keep(lbSortField, Qt::TopEdge | Qt::BottomEdge);

  connect(pbExpTAB, &QPushButton::clicked, this, &MainWindow::pbExpTAB_Pressed);
  connect(pbExpTAB_Tilde, &QPushButton::clicked, this, &MainWindow::pbExpTAB_Tilde_Pressed);
  connect(pbExpTAB172, &QPushButton::clicked, this, &MainWindow::pbExpTAB172_Pressed);
  connect(pbXML, &QPushButton::clicked, this, &MainWindow::pbXML_Pressed);
}

void MainWindow::buildImportTab(QWidget* page) {
  const QPoint origin = pageOrigin();
  stWarnPrimary =
      makeLabel(page, QStringLiteral("stWarnPrimary"),
                QStringLiteral("*pk: The entire import will fail if try and move data into primary key fields."),
                from(origin, 258, 97, 366, 20), Qt::red);
  // The warning is read whole: where the system font is wider, the label grows to the right.
  stWarnPrimary->resize(std::max(stWarnPrimary->width(), stWarnPrimary->sizeHint().width()), stWarnPrimary->height());
  // The primary-key warning starts hidden.
  stWarnPrimary->hide();
  lbFieldImport = makeList<FieldList>(page, QStringLiteral("lbFieldImport"), from(origin, 258, 132, 146, 409),
                                      {QStringLiteral("Field Order")});
  lbSample = makeList(page, QStringLiteral("lbSample"), from(origin, 416, 132, 673, 409),
                      {QStringLiteral("Field"), QStringLiteral("Record1"), QStringLiteral("Record2"),
                       QStringLiteral("Record3"), QStringLiteral("Record4")});
  // Columns are sized by hand rather than stretched, so long record values can be read by widening
  // one.
  lbSample->header()->setSectionResizeMode(QHeaderView::Interactive);

  pbImpTAB = makeButton(page, QStringLiteral("pbImpTAB"), QStringLiteral("Tab Delimited"),
                        from(origin, 304, 569, 100, 17), true);
  pbImpTAB_Tilde = makeButton(page, QStringLiteral("pbImpTAB_Tilde"), QStringLiteral("Tab Tilde"),
                              from(origin, 423, 569, 100, 17), true);
  pbImpTAB172 = makeButton(page, QStringLiteral("pbImpTAB172"), QStringLiteral("Tab Ascii 172"),
                           from(origin, 545, 569, 100, 17), true);
  pbBatch = makeButton(page, QStringLiteral("pbBatch"), QStringLiteral("Batch Import Window"),
                       from(origin, 684, 569, 137, 17), true);
  pbBatch->setToolTip(
      QStringLiteral("Put all the text files that you want to import into a single folder and then "
                     "you can do a batch import"));
  cbImportReadable = place(new QCheckBox(QStringLiteral("Readable values"), page), QStringLiteral("cbImportReadable"),
                           from(origin, 850, 569, 140, 17));
  cbImportReadable->setToolTip(QStringLiteral(
      "Read the file as readable values: dates as people write them, links by name, codes by word (the batch "
      "import too)"));
  // Starts from, and through the toggle below writes back to, app().mReadableImport, which
  // pbDoImport_Pressed passes to the import.
  cbImportReadable->setChecked(app().mReadableImport);
  pbDoImport =
      makeButton(page, QStringLiteral("pbDoImport"), QStringLiteral("Do Import"), from(origin, 1009, 559, 80, 20));
  // Enabled only by a preview that was shown; BlankSample and a finished import disable it again.
  pbDoImport->setEnabled(false);
  anchors->keep(lbFieldImport, Qt::TopEdge | Qt::BottomEdge);
  anchors->keep(lbSample, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
  for (QPushButton* button : {pbImpTAB, pbImpTAB_Tilde, pbImpTAB172, pbBatch}) anchors->keep(button, Qt::BottomEdge);
  // Right and bottom edges: the button stays in the page's lower-right corner.
  anchors->keep(pbDoImport, Qt::RightEdge | Qt::BottomEdge);
  anchors->keep(cbImportReadable, Qt::BottomEdge);
  connect(cbImportReadable, &QCheckBox::toggled, this, [this](bool on) { app().mReadableImport = on; });

  connect(pbImpTAB, &QPushButton::clicked, this, &MainWindow::pbImpTAB_Pressed);
  connect(pbImpTAB_Tilde, &QPushButton::clicked, this, &MainWindow::pbImpTAB_Tilde_Pressed);
  connect(pbImpTAB172, &QPushButton::clicked, this, &MainWindow::pbImpTAB172_Pressed);
  connect(pbBatch, &QPushButton::clicked, this, &MainWindow::pbBatch_Pressed);
  connect(pbDoImport, &QPushButton::clicked, this, &MainWindow::pbDoImport_Pressed);
}

void MainWindow::Event_Opening() {
  lbTable->setHeaderLabels({QStringLiteral("TABLES"), QStringLiteral("Record Count")});
  lbSchema->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Field Type"), QStringLiteral("Primary"),
                             QStringLiteral("NotNull"), QStringLiteral("Byte Length")});
  // Without a module in use Open stays disabled and the name label says where to set one.
  if (!app().moduleInUse().none()) {
    stDatabaseName->setText(QStringLiteral("Open Database...."));
  } else {
    pbOpen->setEnabled(false);
    stDatabaseName->setText(QStringLiteral("Go to Edit / Settings to set Unifuzz Path.."));
  }
}

void MainWindow::UnifuzzModuleChosen() {
  const bool chosen = !app().moduleInUse().none();
  // The label changes only while no tree is connected, so an open tree's name is never replaced.
  pbOpen->setEnabled(chosen);
  // The name of an open tree stays; only the invitation follows the setting.
  if (app().rsqlDB->isConnected()) return;
  stDatabaseName->setText(chosen ? QStringLiteral("Open Database....")
                                 : QStringLiteral("Go to Edit / Settings to set Unifuzz Path.."));
}

// An Open that opened nothing (cancelled, or a file that is no tree) leaves
// the open tree open and the window as it was.
void MainWindow::pbOpen_Pressed() {
  // A false result with a connection still there, such as a cancel over an open tree, leaves the
  // window untouched.
  if (OpenDatabase(app())) {
    showOpenedDatabase();
  } else if (!app().rsqlDB->isConnected()) {
    clearAfterFailedOpen();
  }
}

void MainWindow::openTree(const QString& path) {
  // The same precondition as the button: with no module set, a path from the command line is
  // ignored.
  if (!pbOpen->isEnabled()) return;
  if (OpenDatabaseFile(app(), path)) {
    showOpenedDatabase();
  } else if (!app().rsqlDB->isConnected()) {
    clearAfterFailedOpen();
  }
}

void MainWindow::showOpenedDatabase() {
  // Cleared first, so a note from the previous tree does not stay; TreeRestored shows its own note
  // after this returns.
  statusBar()->clearMessage();
  const QString tree = app().rsqlDB->databaseFile();
  QString name = QFileInfo(tree).fileName() + QStringLiteral(" Version ") + versionText(app().rmVersion) +
                 QStringLiteral(" St Version ") + app().stVersion;
  // A safety copy opens read-only and says so where the tree's name shows.
  const bool safetyCopy = app().safetyCopies.holds(tree);
  if (safetyCopy) name += QStringLiteral(" (safety copy, read-only)");
  stDatabaseName->setText(name);
  setWindowTitle(safetyCopy ? QStringLiteral("Tarnwick - safety copy %1 (read-only)").arg(QFileInfo(tree).fileName())
                            : QStringLiteral("Tarnwick"));
  // The grid is emptied before anything is read, so rows of the previous file never stay beside
  // the new tree's tables.
  forgetRecords();
  DisplayTables();
  // Needs the fresh table list from DisplayTables; the columns and the grid then follow whatever
  // table is left chosen.
  keepCurrentTableOnlyIfListed();
  DisplayTableColumns();
  // The argument 0 keeps the grid from warning about columns it cannot show while opening.
  DisplayRecords(0);
  // With no table chosen there is no count to show: the label keeps saying
  // what it is for, as before the first open.
  if (CurrentTable.isEmpty()) stNumRecords->setText(kNumberOfRecords);
  SetFieldNamesAndNum();
  DisplayAllFieldNames();
  pbVerify->setEnabled(true);
  app().setToolsItemsEnabled(true);
}

void MainWindow::TreeRestored(const QString& note) {
  // Order matters: showOpenedDatabase clears the status bar, so the note must come after it.
  showOpenedDatabase();
  statusBar()->showMessage(note);
}

void MainWindow::showSafetyCopyNote(const QString& copyPath) {
  // Said once, where it stays in sight without a box to dismiss.
  statusBar()->showMessage(QStringLiteral("A safety copy of the tree was made before changing it: %1")
                               .arg(QDir::toNativeSeparators(copyPath)));
}

void MainWindow::clearAfterFailedOpen() {
  stDatabaseName->clear();
  stNumRecords->clear();
  stTableDisplayed->clear();
  app().setToolsItemsEnabled(false);
  // After a cancel the previous database is still there to verify; after a
  // file that would not connect there is nothing left to check.
  if (!app().rsqlDB->isConnected()) pbVerify->setEnabled(false);
  // The six lists lose their rows; the grid and editor are emptied by forgetRecords.
  for (QTreeWidget* list : {lbTable, lbFieldExport, lbFieldImport, lbSample, lbSchema, lbSortField}) list->clear();
  forgetRecords();
  // Back to the editor's single blank heading, as the constructor left it.
  lbOneLine->setHorizontalHeaderLabels({QString()});
}

void MainWindow::pbVerify_Pressed() { openVerifyWindow(this); }

void MainWindow::pbBatch_Pressed() { openBatchImportWindow(this); }

QString versionText(qint64 rmVersion, const QLocale& locale) {
  // The pattern "#.000": whole thousands without a leading zero, then always three decimals.
  const qint64 whole = rmVersion / 1000;
  const qint64 thousandths = rmVersion % 1000;
  QString text = rmVersion < 0 ? QStringLiteral("-") : QString();
  // A zero whole part is omitted, giving no leading zero.
  if (whole != 0) text += QString::number(whole < 0 ? -whole : whole);
  text += locale.decimalPoint();
  // Field width 3 padded with '0', so 5 thousandths reads "005".
  text += QStringLiteral("%1").arg(thousandths < 0 ? -thousandths : thousandths, 3, 10, QLatin1Char('0'));
  return text;
}
