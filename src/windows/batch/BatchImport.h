#pragma once
// The batch import window: pairs the files of a folder with tables of the
// open database by drag and drop (or by keyboard and the Pair and Unpair
// buttons; a file named after a table is paired with it as the folder is
// read, and a file goes to a second table only after a question), then
// imports each paired file ("Tab Ascii 172" variant) into its table, laid
// out by the table's columns (textfiles/ImportMapping). Modeless, deleted
// when closed; openBatchImportWindow keeps it to one at a time.
//
//   auto* window = new BatchImport(tableNames, mainWindow);
//   window->show();

#include <QStringList>
#include <QWidget>

class BatchList;
class QCheckBox;
class QLabel;
class QPushButton;

class BatchImport : public QWidget {
  Q_OBJECT
public:
  explicit BatchImport(const QStringList& tableNames, QWidget* parent = nullptr);
  ~BatchImport() override;

  qint64 dropOnRow = 0;       // the row of lbTableFile under a drag
  qint64 dragSourceRow = -1;  // the row a pairing is dragged from; -1 for none
  QString batchFolder;        // the folder chosen last; empty for none

  BatchList* lbTableFile = nullptr;     // table name, paired file name
  BatchList* lbFileInFolder = nullptr;  // the items of every folder chosen
  QLabel* stWarn = nullptr;
  QPushButton* pbPair = nullptr;    // pairs the current file with the current table
  QPushButton* pbUnpair = nullptr;  // removes the current table's pairing
  QPushButton* pbSelectFolder = nullptr;
  QPushButton* pbImport = nullptr;
  QCheckBox* cbImportReadable = nullptr;  // the files hold readable values (the Import tab's choice)
  QPushButton* pbCancel = nullptr;

Q_SIGNALS:
  // An import ran: these tables' records may have changed.
  void tablesChanged(const QStringList& tables);

public Q_SLOTS:
  void pbSelectFolder_Pressed();
  void pbImport_Pressed();
  void pbCancel_Pressed();
  // A drag starts: the text it carries.
  QString lbFileInFolder_DragRow(int row);
  QString lbTableFile_DragRow(int row);
  void lbTableFile_DragOver(int row);
  void lbTableFile_DropObject(const QString& text);
  void lbTableFile_DragExit();
  void lbTableFile_SelectionChanged();
  void lbTableFile_FocusLost();
  // The keyboard's way to what dragging does: Enter in either list pairs the
  // current file with the current table, Delete or Backspace in the table
  // list removes the current table's pairing.
  void pbPair_Pressed();
  void pbUnpair_Pressed();
  bool lbList_KeyDown(int key, bool inTableList);

private:
  void Event_Opening(const QStringList& tableNames);
  QStringList pairedFiles() const;
  QStringList tableNames() const;
  // Asks before a file paired with another table goes with `row` as well;
  // true when it may (it goes to no second table, or the user said OK).
  bool mayPair(const QStringList& files, qint64 row, qint64 sourceRow, const QString& file);
  void showPairedFiles(const QStringList& files);
};
