#include "windows/verify/VerifyWindow.h"

#include "app/App.h"
#include "windows/common/Accessibility.h"
#include "windows/common/CellCopy.h"
#include "windows/common/LongWork.h"
#include "windows/common/NumberText.h"
#include "windows/common/RowStripes.h"
#include "checks/DeepChecks.h"
#include "checks/IntegrityRunner.h"
#include "db/ReadableColumns.h"
#include "windows/verify/ReportLinesModel.h"
#include "windows/verify/VerifyReportFile.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>

namespace {
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 20;
constexpr int kEdgeMargin = 20;  // between the buttons and the right and bottom edges
constexpr int kButtonGap = 12;
constexpr int kListBottomMargin = 52;  // room for the button row below the list
constexpr int kLeastWidth = 600;
constexpr int kFirstHeight = 400;
// The widest count the line beside the buttons should show whole at the first size.
const char* const kWidestCounts = "Checks: 888,888 lines. Deep checks: 888,888 lines.";
}  // namespace

VerifyWindow::VerifyWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VerifyWindow"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Verification"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);

  lines = new ReportLinesModel(this);
  // With readable values on, a line's tooltip shows the record it names as people read it.
  lines->setRecordDescriber([](const ReportRecord& record) {
    if (!app().mReadableValues || !app().rsqlDB->isConnected()) return QString();
    return readableRecordText(*app().rsqlDB, QString::fromUtf8(record.where.table),
                              QString::fromUtf8(record.where.keyColumn), record.key);
  });
  lbVerify = new QListView(this);
  lbVerify->setObjectName(QStringLiteral("lbVerify"));
  lbVerify->setModel(lines);
  // Lines are selected to be copied (Edit > Copy, or the Copy keys).
  lbVerify->setSelectionMode(QAbstractItemView::ExtendedSelection);
  copyCellsOnCopyKey(lbVerify);
  lbVerify->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbVerify->setDragEnabled(false);
  lbVerify->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lbVerify->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  lbVerify->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lbVerify->setUniformItemSizes(true);  // long reports scroll without measuring every row
  applyRowStripes(lbVerify);

  stNothingFound = new QLabel(nothingFoundText(), this);
  stNothingFound->setObjectName(QStringLiteral("stNothingFound"));
  stNothingFound->hide();
  stLineCount = new QLabel(this);
  stLineCount->setObjectName(QStringLiteral("stLineCount"));
  stLineCount->hide();

  cbDeep = new QCheckBox(QStringLiteral("Also run the deep checks"), this);
  cbDeep->setObjectName(QStringLiteral("cbDeep"));
  cbDeep->setChecked(app().mDeepVerify);

  pbClose = new QPushButton(QStringLiteral("Close"), this);
  pbClose->setObjectName(QStringLiteral("pbClose"));
  pbSave = new QPushButton(QStringLiteral("Save"), this);
  pbSave->setObjectName(QStringLiteral("pbSave"));
  for (QPushButton* button : {pbClose, pbSave}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  setTabOrder(lbVerify, pbClose);
  setTabOrder(pbClose, pbSave);
  setTabOrder(pbSave, cbDeep);
  connect(pbClose, &QPushButton::clicked, this, &VerifyWindow::pbClose_Pressed);
  connect(pbSave, &QPushButton::clicked, this, &VerifyWindow::pbSave_Pressed);
  // Connected after the first run, which reads the box itself.
  // Double-click, or Enter on the current line.
  connect(lbVerify, &QAbstractItemView::activated, this,
          [this](const QModelIndex& line) { lbVerify_Activated(line.row()); });

  lbVerify->setAccessibleName(QStringLiteral("Verification report"));
  lbVerify->setAccessibleDescription(QStringLiteral("Enter on a line shows its record in the main window"));
  nameForAccessibility(this);

  resize(firstWidth(), kFirstHeight);
  layoutControls();
  show();
  Event_Opening();
  connect(cbDeep, &QCheckBox::toggled, this, &VerifyWindow::cbDeep_Toggled);
}

void VerifyWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

int VerifyWindow::firstWidth() const {
  // The box, the counts and the two buttons side by side on the bottom row.
  const int row = kEdgeMargin + cbDeep->sizeHint().width() + kButtonGap +
                  stLineCount->fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestCounts)) +
                  2 * stLineCount->margin() + kButtonGap + kButtonWidth + kButtonGap + kButtonWidth + kEdgeMargin;
  return qMax(kLeastWidth, row);
}

// The list keeps its distance to all four edges, the buttons to the right and
// bottom ones.
void VerifyWindow::layoutControls() {
  const int w = width();
  const int h = height();
  lbVerify->setGeometry(0, 0, w, qMax(0, h - kListBottomMargin));
  const int top = h - kEdgeMargin - kButtonHeight;
  const int closeLeft = w - kEdgeMargin - kButtonWidth;
  pbClose->setGeometry(closeLeft, top, kButtonWidth, kButtonHeight);
  pbSave->setGeometry(closeLeft - kButtonGap - kButtonWidth, top, kButtonWidth, kButtonHeight);
  cbDeep->setGeometry(kEdgeMargin, top, cbDeep->sizeHint().width(), kButtonHeight);
  const int noteLeft = cbDeep->geometry().right() + 1 + kButtonGap;
  const QRect note(noteLeft, top, qMax(0, pbSave->x() - kButtonGap - noteLeft), kButtonHeight);
  stNothingFound->setGeometry(note);
  stLineCount->setGeometry(note);
}

void VerifyWindow::widenToLongestLine() {
  const QStringList& all = lines->lines();
  if (all.isEmpty()) return;
  const QSize natural = lbVerify->sizeHintForIndex(lines->index(0));
  const QFontMetrics metrics = lbVerify->fontMetrics();
  const int margins = natural.width() - metrics.horizontalAdvance(all.first());
  int widest = 0;
  for (const QString& line : all) widest = qMax(widest, metrics.horizontalAdvance(line));
  lines->setRowSize(QSize(widest + margins, natural.height()));
}

void VerifyWindow::Event_Opening() {
  lines->clear();
  App& application = app();
  RootsMagicDatabase* db = application.rsqlDB.get();
  IntegrityRun run;
  {
    LongWork work(this, QStringLiteral("Verifying the database..."), 0, true);
    // The progress dialog lets events through; should another database be
    // opened meanwhile, the run stops before it touches the closed one again.
    const ProgressCallback progress = [&work, &application, db](qint64 done, qint64 total) {
      return work.update(done, total) && application.rsqlDB.get() == db;
    };
    run = runIntegrityChecksNamingRecords(
        *db, application.rmVersion,
        [this](const QString& line, const ReportRecord& record) { lines->append(line, record); }, progress);
  }  // the progress and the wait cursor are gone before any message
  const QString incomplete = incompleteReportLine(run);
  if (!incomplete.isEmpty()) {
    // The list ends with the line, so a saved report says it too.
    lines->append(incomplete);
    setWindowTitle(QStringLiteral("Verification (incomplete)"));
  }
  checkLines = run.lines;
  checksFinished = run.end == IntegrityRun::End::Finished;
  if (run.end == IntegrityRun::End::Failed) {
    application.dialogs().message(QStringLiteral("The verification stopped at a check of %1; the checks after it "
                                                 "did not run. The list shows what was found before it.\n\n%2")
                                      .arg(run.failedTable, run.error));
  } else if (run.end == IntegrityRun::End::Cancelled && application.rsqlDB.get() != db) {
    application.dialogs().message(
        QStringLiteral("The verification stopped because another database was opened. "
                       "The list shows what was found until then."));
  }
  if (cbDeep->isChecked() && run.end != IntegrityRun::End::Cancelled) addDeepPart();
  widenToLongestLine();
  showCounts();
}

void VerifyWindow::runAgain() {
  setWindowTitle(QStringLiteral("Verification"));
  checkLines = 0;
  checksFinished = false;
  deepHeadingRow = -1;
  deepLines = 0;
  deepFinished = false;
  Event_Opening();
}

void VerifyWindow::addDeepPart() {
  App& application = app();
  RootsMagicDatabase* db = application.rsqlDB.get();
  if (!db->isConnected()) return;
  QStringList found;
  std::vector<ReportRecord> records;
  IntegrityRun run;
  {
    LongWork work(this, QStringLiteral("Running the deep checks..."), 0, true);
    const ProgressCallback progress = [&work, &application, db](qint64 done, qint64 total) {
      return work.update(done, total) && application.rsqlDB.get() == db;
    };
    run = runDeepChecks(
        *db, application.rmVersion,
        [&found, &records](const QString& line, const ReportRecord& record) {
          found << line;
          records.push_back(record);
        },
        progress);
  }
  // The heading counts the lines, so the part is added once they are all known.
  deepHeadingRow = lines->rowCount();
  deepLines = run.lines;
  deepFinished = run.end == IntegrityRun::End::Finished;
  lines->append(deepChecksHeading(run.lines));
  for (int i = 0; i < found.size(); ++i) lines->append(found.at(i), records[std::size_t(i)]);
  const QString incomplete = incompleteDeepReportLine(run);
  if (!incomplete.isEmpty()) lines->append(incomplete);
  if (run.end == IntegrityRun::End::Failed) {
    application.dialogs().message(QStringLiteral("The deep checks stopped at a check of %1; the deep checks after it "
                                                 "did not run. The list shows what they found before it.\n\n%2")
                                      .arg(run.failedTable, run.error));
  } else if (run.end == IntegrityRun::End::Cancelled && application.rsqlDB.get() != db) {
    application.dialogs().message(
        QStringLiteral("The deep checks stopped because another database was opened. "
                       "The list shows what they found until then."));
  }
}

void VerifyWindow::cbDeep_Toggled(bool on) {
  app().mDeepVerify = on;
  if (on && deepHeadingRow < 0) {
    addDeepPart();
  } else if (!on && deepHeadingRow >= 0) {
    lines->removeFrom(deepHeadingRow);
    deepHeadingRow = -1;
  }
  widenToLongestLine();
  showCounts();
}

void VerifyWindow::showCounts() {
  const bool deepShown = deepHeadingRow >= 0;
  // An empty list is told from an unfinished one.
  const bool nothingFound = checksFinished && checkLines == 0 && (!deepShown || (deepFinished && deepLines == 0));
  stNothingFound->setVisible(nothingFound);
  // A long report shows how long it is; the line that says a report is
  // incomplete is not one of its findings.
  const auto count = [](qint64 n) {
    return n == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(groupedNumber(n));
  };
  if (deepShown)
    stLineCount->setText(QStringLiteral("Checks: %1. Deep checks: %2.").arg(count(checkLines), count(deepLines)));
  else
    stLineCount->setText(count(checkLines));
  stLineCount->setVisible(deepShown ? !nothingFound : checkLines > 0);
}

void VerifyWindow::pbClose_Pressed() { close(); }

void VerifyWindow::lbVerify_Activated(int row) {
  const ReportRecord record = lines->recordAt(row);
  if (*record.where.table == 0) return;
  Q_EMIT recordChosen(QLatin1String(record.where.table), QLatin1String(record.where.keyColumn), record.key);
}

void VerifyWindow::pbSave_Pressed() {
  FileDialogRequest request;
  request.title = QStringLiteral("Save the verification report");
  request.initialFolder =
      app().startFolder(FolderKind::Report, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  request.filter = QStringLiteral("Text Files (*.txt)");
  request.suggestedName = QStringLiteral("verify.txt");
  Dialogs& dialogs = app().dialogs();
  const QString path = dialogs.saveFile(request);
  if (path.isEmpty()) {
    dialogs.message(QStringLiteral("No file specified."));
    return;
  }
  app().rememberFolder(FolderKind::Report, path);
  QString error;
  if (!writeVerifyReport(path, lines->lines(), &error)) {
    dialogs.message(error);
    return;
  }
  dialogs.message(QStringLiteral("File written successfully."));
}
