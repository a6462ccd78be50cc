// The import of the Import tab: every record of the previewed file becomes a
// row of the current table, as column 0 of the preview maps its fields.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "textfiles/DelimitedImport.h"
#include "textfiles/ImportMapping.h"
#include "textfiles/ImportMessages.h"
#include "windows/common/ChangeGate.h"
#include "windows/common/LongWork.h"
#include "windows/common/SafetyCopyGate.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <optional>

namespace {
constexpr int kDataTab = 1;

// Field k goes to the column named in column 0 of preview row k. Only rows
// that exist are read: fields beyond them are not imported.
QStringList mappingFromSample(const QTreeWidget* sample) {
  QStringList columnZero;
  for (int k = 0; k < sample->topLevelItemCount(); ++k) columnZero << sample->topLevelItem(k)->text(0);
  return ImportMapping::importMapping(columnZero);
}

// What the user is told when the import stopped before its end; nothing of
// it stays in the table.
QString stopMessage(const ImportOutcome& done) {
  if (done.stop == ImportOutcome::Stop::Cancelled) return ImportMessages::importCancelled();
  return done.fatalError;
}
}  // namespace

void MainWindow::pbDoImport_Pressed() {
  if (CurrentTable.isEmpty()) return;
  const std::optional<DelimitedVariant> variant = variantForAsciiDelimiter(int(asciiDelimiter));
  if (fi_Import.isEmpty() || !variant) {
    app().dialogs().message(ImportMessages::lostLink());
    return;
  }
  if (!tableMayChange(CurrentTable)) return;
  TreeChange change(changeTarget(this), QStringLiteral("Import into ") + CurrentTable, TreeChange::Reach::WholeTable);
  if (!change.prepare()) {
    reportUnchanged(change);
    return;
  }

  ImportOutcome done;
  {
    LongWork work(this, QStringLiteral("Importing records..."), QFileInfo(fi_Import).size(), true);
    done = importDelimitedFile(change, CurrentTable, fi_Import, *variant, mappingFromSample(lbSample), work.callback(),
                               ImportLimits::kBlockSize, app().mReadableImport);
  }
  if (!done.completed()) {
    if (offeredReopening(change)) return;
    // The preview and its button stay, so the user can try again.
    app().dialogs().message(stopMessage(done));
    return;
  }

  pbDoImport->setEnabled(false);
  lbSample->clear();
  DisplayAllFieldNames();
  DisplayRecords(1);
  recountTables({CurrentTable});
  // One message: never "complete" before a box that says records were refused.
  app().dialogs().message(ImportMessages::importFinished(done.recordsInserted, done.recordsRefused, done.firstRefusal));
  tpField->setCurrentIndex(kDataTab);
}
