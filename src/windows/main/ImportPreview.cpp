// The import preview of the Import tab: the first records of the chosen file,
// field by field, next to the column each field goes to.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "app/OpenDatabase.h"
#include "textfiles/DelimitedPreview.h"
#include "textfiles/ImportMapping.h"
#include "textfiles/ImportMessages.h"
#include "windows/main/ExportRun.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The folder an import was last chosen from; before the first, where the
// export of the same variant writes its files, when it has written any.
QString importFolder(DelimitedVariant variant) {
  const QString exported = QDir(exportRoot()).filePath(variantInfo(variant).folderName);
  return app().startFolder(FolderKind::ImportFile, exported);
}

QString askForImportFile(DelimitedVariant variant) {
  FileDialogRequest request;
  request.title = QStringLiteral("Select a file to import");
  request.prompt = QStringLiteral("Select the text file to import");
  request.initialFolder = importFolder(variant);
  // No filter: exported files have no extension, and any text file may be imported.
  const QString chosen = app().dialogs().openFile(request);
  app().rememberFolder(FolderKind::ImportFile, chosen);
  return chosen;
}

QStringList rowTexts(const QTreeWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(0);
  return texts;
}

// One row per field of the first record: the column it feeds, then the field
// in each record read.
void fillSample(QTreeWidget* sample, const QStringList& importFieldRows, const DelimitedPreview& preview) {
  const QStringList columnZero = ImportMapping::previewColumnZero(importFieldRows, preview.fieldCount);
  for (qsizetype k = 0; k < preview.fieldCount; ++k) {
    QStringList cells{columnZero[k]};
    for (const QStringList& record : preview.records) cells << record[k];
    new QTreeWidgetItem(sample, cells);
  }
}

// Adds "Not Imported" rows until every preview row has a row of its own.
void padImportFieldList(QTreeWidget* fields, qsizetype previewRows) {
  const QStringList padded = ImportMapping::paddedImportFieldRows(rowTexts(fields), previewRows);
  for (qsizetype i = fields->topLevelItemCount(); i < padded.size(); ++i)
    new QTreeWidgetItem(fields, QStringList{padded[i]});
}

// The three variants share one preview.
void previewImportFile(MainWindow& window, DelimitedVariant variant) {
  // A cancelled dialog leaves no file to import, though the preview stays.
  window.fi_Import = askForImportFile(variant);
  const DelimitedPreview preview = previewDelimitedFile(window.fi_Import, variant);
  if (preview.outcome == DelimitedPreview::Outcome::FileMissing) return;
  window.asciiDelimiter = variantInfo(variant).asciiDelimiter;

  // A refused file leaves the earlier preview and its button as they were.
  if (preview.outcome != DelimitedPreview::Outcome::Kept) window.lbSample->clear();
  QStringList messages = preview.messages;
  if (preview.outcome == DelimitedPreview::Outcome::Shown) {
    // A file exported with the defaults starts with the rowid, which the
    // import field list has no row for: without one every field would land
    // one column off.
    const QStringList rows = rowTexts(window.lbFieldImport);
    using ImportMapping::FileLayout;
    if (ImportMapping::fileLayout(preview.fieldCount, window.asFieldName.size()) == FileLayout::PriKeyFirst &&
        !rows.isEmpty() && !ImportMapping::isNotImported(rows.first())) {
      window.lbFieldImport->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{ImportMapping::notImported()}));
      messages << ImportMessages::priKeyFieldNotImported(window.CurrentTable);
    }
    fillSample(window.lbSample, rowTexts(window.lbFieldImport), preview);
    padImportFieldList(window.lbFieldImport, preview.fieldCount);
  }
  for (const QString& message : messages) app().dialogs().message(message);
  if (preview.outcome == DelimitedPreview::Outcome::Shown) window.pbDoImport->setEnabled(true);
}
}  // namespace

void MainWindow::BlankSample() {
  lbSample->clear();
  pbDoImport->setEnabled(false);
}

void MainWindow::pbImpTAB_Pressed() { previewImportFile(*this, DelimitedVariant::TabDelimited); }

void MainWindow::pbImpTAB_Tilde_Pressed() { previewImportFile(*this, DelimitedVariant::TabTilde); }

void MainWindow::pbImpTAB172_Pressed() { previewImportFile(*this, DelimitedVariant::TabAscii172); }
