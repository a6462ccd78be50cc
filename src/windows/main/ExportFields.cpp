// The field lists of the Export and Import tabs.

#include "windows/main/MainWindow.h"

#include <QLabel>
#include <QTreeWidget>

namespace {
const QString kPriKey = QStringLiteral("PriKey");

void addCheckedRow(QTreeWidget* list, const QString& text) {
  auto* row = new QTreeWidgetItem(list, QStringList{text});
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(0, Qt::Checked);
}
}  // namespace

void MainWindow::DisplayAllFieldNames() {
  lbFieldExport->clear();
  addCheckedRow(lbFieldExport, kPriKey);
  for (const QString& name : asFieldName) addCheckedRow(lbFieldExport, name);

  lbFieldImport->clear();
  const int sampleRows = lbSample->topLevelItemCount();
  for (int i = 0; i < sampleRows; ++i) lbSample->topLevelItem(i)->setText(0, QString());
  stWarnPrimary->hide();
  for (int i = 0; i < asFieldName.size(); ++i) {
    const bool primary = i < asPrimaryTrueFalse.size() &&
                         asPrimaryTrueFalse[i].compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    if (primary) stWarnPrimary->show();
    new QTreeWidgetItem(lbFieldImport, QStringList{primary ? QStringLiteral("*pk") + asFieldName[i] : asFieldName[i]});
    if (i < sampleRows) lbSample->topLevelItem(i)->setText(0, asFieldName[i]);
  }
  while (lbFieldImport->topLevelItemCount() < sampleRows)
    new QTreeWidgetItem(lbFieldImport, QStringList{QStringLiteral("Not Imported")});
}
