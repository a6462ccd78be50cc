#pragma once
// The one document window: the table list on the left and, on the right, the
// tab panel with Schema, Data, Export and Import. This header holds the
// controls, the window-wide state every tab shares, and the operations of
// each concern; each concern lives in its own .cpp:
//   MainWindowFrame.cpp  controls, opening step, Open / Verify / Batch
//   TableList.cpp        table list, schema grid, field arrays
//   RecordGrid.cpp       record grid (Data tab)
//   RecordSearch.cpp     find, sort and the way to one record (Data tab)
//   RecordEditor.cpp     one-line record editor (Data tab)
//   RecordDeletion.cpp   Delete and Delete All (Data tab)
//   ReadableView.cpp     View > Readable Values: the grid as people read it
//   ReadableEditor.cpp   the record editor in readable values
//   TreeHistory.cpp      Edit > Undo and Redo of changes to the tree
//   ExportFields.cpp     export and import field lists
//   ImportPreview.cpp    import preview

#include "db/DatabaseMethods.h"
#include "db/ReadableValueReader.h"
#include "format/DateStyle.h"

#include <QLocale>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class AnchorKeeper;
class RecordGridModel;
class Statement;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QTreeWidget;

enum class DelimitedVariant;
namespace Undo {
struct Outcome;
}

class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- Window-wide state --------------------------------------------------
  QString CurrentTable;            // the table chosen in lbTable; empty = none
  QStringList asFieldName;         // its columns in table order, rowid not included
  QStringList asPrimaryTrueFalse;  // per column: "True" for a primary-key column
  qint64 totField = 0;             // number of columns; never more than asFieldName holds
  QStringList asChosenField;       // columns ticked for export, in list order
  QStringList asSortField;         // sort columns in lbSortField order
  QString fi_Import;               // the text file chosen for import; empty = none
  qint64 asciiDelimiter = 0;       // record separator of the import variant: 13, 126 or 172

  // ---- Controls: top row and table list -----------------------------------
  QPushButton* pbOpen = nullptr;
  QPushButton* pbVerify = nullptr;
  QLabel* stDatabaseName = nullptr;
  QLabel* stTableDisplayed = nullptr;
  QLabel* stNumRecords = nullptr;
  QTreeWidget* lbTable = nullptr;
  QTabWidget* tpField = nullptr;
  QTimer* tiReorder = nullptr;

  // ---- Controls: Schema tab -----------------------------------------------
  QTreeWidget* lbSchema = nullptr;

  // ---- Controls: Data tab -------------------------------------------------
  QLineEdit* tfFind = nullptr;  // narrows the grid to the records containing its text
  QTableView* lbRecords = nullptr;
  QPushButton* pbNewRecord = nullptr;
  QPushButton* pbEdit = nullptr;
  QPushButton* pbDelete = nullptr;
  QPushButton* pbDeleteAll = nullptr;
  QGroupBox* gbEnter = nullptr;
  QTableWidget* lbOneLine = nullptr;
  QPushButton* pbCancel = nullptr;
  QPushButton* pbAccept = nullptr;

  // ---- Controls: Export tab -----------------------------------------------
  QTreeWidget* lbFieldExport = nullptr;
  QTreeWidget* lbSortField = nullptr;
  QGroupBox* gbExport = nullptr;
  QPushButton* pbAddSortField = nullptr;  // adds the selected fields to Sort Order
  QPushButton* pbExpTAB = nullptr;
  QPushButton* pbExpTAB_Tilde = nullptr;
  QPushButton* pbExpTAB172 = nullptr;
  QPushButton* pbXML = nullptr;
  QCheckBox* cbImportReadable = nullptr;  // "Readable values": the imports read names, words and dates back
  QCheckBox* cbReadableExport = nullptr;  // "Readable values": the exports write what the readable grid shows

  // ---- Controls: Import tab -----------------------------------------------
  QLabel* stWarnPrimary = nullptr;
  QTreeWidget* lbFieldImport = nullptr;
  QTreeWidget* lbSample = nullptr;
  QPushButton* pbImpTAB = nullptr;
  QPushButton* pbImpTAB_Tilde = nullptr;
  QPushButton* pbImpTAB172 = nullptr;
  QPushButton* pbBatch = nullptr;
  QPushButton* pbDoImport = nullptr;

  // ---- Table list and schema (TableList.cpp) ------------------------------
  void DisplayTables();
  void DisplayTableColumns();
  void SetFieldNamesAndNum();
  // Counts the listed tables of these names again (names ignore letter case);
  // one that cannot be counted shows "(cannot count)".
  void recountTables(const QStringList& tables);

  // ---- Record grid (RecordGrid.cpp) ---------------------------------------
  // mayWarnAboutColumns: 1 lets the grid say it cannot show every column.
  void DisplayRecords(int mayWarnAboutColumns);
  void lbRecords_CellPressed(int row, int column);
  void lbRecords_SelectionChanged();
  // The record count label for the table the grid holds, counted in the table.
  void showRecordCount();
  RecordGridModel* recordsModel = nullptr;  // the rows of lbRecords, owned by the window
  // Shows the records that contain tfFind's text (all of them when it is
  // empty), in the chosen sort order. Typing waits for a pause; Enter and
  // Escape (which first empties the field) apply at once.
  void tfFind_Apply();
  void tfFind_Escape();
  // A click on a heading sorts by that column alone: ascending, then
  // descending, then the table's row order. With addToSort (Shift held) the
  // column joins the sort after the columns already in it, or, when it is in
  // it, turns descending and then leaves it.
  void lbRecords_HeadingClicked(int column, bool addToSort = false);
  // Brings the window forward with the record of `table` whose `keyColumn`
  // holds `key` selected on the Data tab; says so when there is none.
  void showRecord(const QString& table, const QString& keyColumn, qint64 key);

  // ---- Readable values (ReadableView.cpp) ---------------------------------
  // Shows the grid's values stored or readable, keeping its find and sort,
  // and keeps the choice with the preferences.
  void ViewReadableValues_Toggled(bool on);
  // View > Date Style: readable dates show as chosen there, in the grid
  // (found and sorted anew) and in whatever reads the connection after it.
  void ViewDateStyle_Chosen(const DateStyle& style);
  // ---- Record editor (RecordEditor.cpp) -----------------------------------
  void BlankOutOneLine();
  bool rfOneLineEmpty() const;
  void pbNewRecord_Pressed();
  void pbEdit_Pressed();
  void lbOneLine_CellAction();
  // True when the key was handled (Tab), so the list does nothing more with it.
  bool lbOneLine_CellKeyDown(int row, int column, int key);
  void pbAccept_Pressed();
  void pbCancel_Pressed();

  // ---- Record deletion (RecordDeletion.cpp) -------------------------------
  void pbDelete_Pressed();
  void pbDeleteAll_Pressed();

  // ---- Undo and Redo (TreeHistory.cpp) ------------------------------------
  // Takes back the newest change still in effect, or makes the one taken
  // back last again; then the grid, the counts and open verification
  // reports show the tree as it is. What it did shows in the status bar;
  // why not, in a message.
  void undoLastChange();
  void redoLastChange();
  // What follows an undo or a redo made anywhere (the History window too):
  // the grid, the counts and the reports read afresh and the status bar
  // says what was done; a refusal or a failure is said in a message.
  void showTakenBack(const Undo::Outcome& done);

private:
  // ---- Data tab: grid, editor and deletion --------------------------------
  // The grid, the editor and their writes stay with the table whose records
  // the grid holds, so a rowid is never applied to another table, even when
  // showing a newly chosen table failed and the grid kept the previous one.
  QString recordsTable;          // the table whose records lbRecords holds
  QStringList recordsFields;     // its columns shown after PriKey: grid cell k is recordsFields[k - 1]
  QList<bool> recordsGenerated;  // per recordsFields: computed by the table, shown read-only, never written
  DatabaseMethods::ReadableColumns recordsReadable;  // how its columns read; empty: the grid shows stored values
  QStringList loadedRow;                             // the row as Edit Record loaded it; empty when adding
  // With Readable Values on when the line was started, the line shows and
  // takes readable values (ReadableEditor.cpp); loadedStored holds the stored row.
  std::unique_ptr<ReadableValueReader> oneLineReader;
  QStringList loadedStored;
  int editingRow = -1;                               // the grid row Edit Record loaded
  QString findText;                                  // the search the grid's rows match; empty for none
  struct SortedColumn {
    int column = 0;  // a grid column, 0 for PriKey
    bool descending = false;
  };
  QList<SortedColumn> sortColumns;  // the grid columns the rows are sorted by, first key first; none: row order
  QTimer* tiFind = nullptr;         // waits for a pause in typing before searching
  // The search and sort of the grid as a query's terms, for `fields`.
  DatabaseMethods::RecordView recordView(const QStringList& fields) const;
  // Reads the rows of recordsTable that the search and the sort choose into
  // the grid; false (with the database's message shown) when the query failed.
  bool fillRecordGrid();
  // Reads the statement's rows into the grid and sets the count label.
  void readRecords(Statement& records);
  void showSortState();
  // A table chosen anew, or another file: all its records, in row order.
  void forgetSearchAndSort();
  // The grid row holding the record with this rowid, -1 when none.
  int gridRowOfRowid(qint64 rowid) const;
  // True when the window names CurrentTable as the table it shows: Delete
  // All empties only such a table, New Record adds only to it.
  bool showsCurrentTable() const;
  void setUpRecordGrid();
  void setUpRecordSearch();
  void setUpRecordEditor();
  void setUpRecordDeletion();
  void setUpReadableView();
  // The readable columns of recordsTable when the view is on, none otherwise.
  DatabaseMethods::ReadableColumns readableColumnsShown() const;
  // Headings and tooltips say which columns show readable values; the
  // editor says it edits stored ones.
  void showReadableState();
  // The record's cells in the grid's columns as stored (as the grid holds
  // them, whatever it shows); `fallback` when the row is gone.
  QStringList storedCells(qint64 rowid, const QStringList& fallback);
  // ---- Readable values in the record editor (ReadableEditor.cpp) ----------
  // Starts the line readable when the grid shows readable values: the
  // loaded cells then read as shown, each with its stored value in its tooltip.
  QStringList startOneLine(qint64 rowid, const QStringList& storedRow);
  // The line's texts as the table stores them: readable cells the user
  // changed read back; nothing (a message shown) when one cannot be read or
  // the user does not keep a text date.
  std::optional<QStringList> storedOneLine(const QStringList& texts);
  // The editor a cell of the line gets: a drop-down of words for a code column,
  // completion over the linked table for a link column, a line otherwise.
  QWidget* oneLineEditor(QWidget* parent, int column);
  // The row's OwnerType as stored, from the line (read back) or as loaded.
  qint64 oneLineOwnerType(const QStringList& texts);
  void shapeRecordLists(const QStringList& headings);
  // The width the grid's columns share: its viewport less a vertical scroll bar.
  int recordGridRoom() const;
  // Widens the grid's columns to their heading and first rows, and gives the editor the same widths.
  void fitRecordColumns();
  // Empties the grid and the editor and forgets their table: the file they
  // came from was closed.
  void forgetRecords();
  int selectedRecordRow() const;
  QStringList oneLineTexts() const;
  void finishOneLineEdit();
  // stored: the texts as the table stores them (storedOneLine).
  bool acceptEdit(const QStringList& texts, const QStringList& stored);
  bool acceptAdd(const QStringList& texts, const QStringList& stored);
  // Puts the cursor, with the cell's editor open, in the editor's first cell that takes text.
  void startTypingInFirstCell();

public:
  // ---- Export and import field lists (ExportFields.cpp) -------------------
  void DisplayAllFieldNames();
  void SetChosenField();
  void SetSortField();
  bool rfThisIsAChosenField(const QString& name) const;
  // With the Option (Alt) key held, every row takes the new state of the clicked box.
  void lbFieldExport_CellAction(int row, int column);
  void lbSortField_Opening();
  void lbSortField_DropObject(const QStringList& names);
  // True when the key was handled: Backspace removes the selected row.
  bool lbSortField_KeyDown(int key);
  // Enter adds the selected fields to Sort Order, as dragging them there does.
  bool lbFieldExport_KeyDown(int key);
  void pbAddSortField_Pressed();
  void lbFieldImport_DragReorderRows();
  void tiReorder_Action();

  // ---- Exports (DelimitedExport.cpp, XmlExport.cpp) -----------------------
  void pbExpTAB_Pressed();
  void pbExpTAB_Tilde_Pressed();
  void pbExpTAB172_Pressed();
  void ExportSelectFields(DelimitedVariant variant);
  void pbXML_Pressed();

  // ---- Import preview (ImportPreview.cpp) ---------------------------------
  void BlankSample();

public Q_SLOTS:
  // ---- Frame (MainWindowFrame.cpp) ----------------------------------------
  void pbOpen_Pressed();
  void pbVerify_Pressed();
  void pbBatch_Pressed();
  // The module setting changed in the preferences: Open is enabled when one is set.
  void UnifuzzModuleChosen();
  // Opens a tree named on the command line as Open would, once Open is
  // enabled (a module is set or Tarnwick's own is found).
  void openTree(const QString& path);
  // Other windows changed the records of these tables: their counts, and the
  // grid when it shows one of them, are read again.
  void tablesChanged(const QStringList& tables);
  // A safety copy was written into the open tree: everything shown is read
  // afresh, and the note says so in the status bar.
  void TreeRestored(const QString& note);

  // ---- Table list and schema (TableList.cpp) ------------------------------
  void lbTable_CellPressed(int row, int column);

  // ---- Import preview (ImportPreview.cpp) ---------------------------------
  // Each asks for a file of its variant and previews its first records.
  void pbImpTAB_Pressed();
  void pbImpTAB_Tilde_Pressed();
  void pbImpTAB172_Pressed();

  // ---- Import (Import.cpp) ------------------------------------------------
  // Imports fi_Import into CurrentTable as column 0 of lbSample maps it.
  void pbDoImport_Pressed();

private:
  // ---- Frame (MainWindowFrame.cpp) ----------------------------------------
  void buildTopRow(QWidget* frame);
  void buildSchemaTab(QWidget* page);
  void buildDataTab(QWidget* page);
  void buildExportTab(QWidget* page);
  void buildImportTab(QWidget* page);
  void Event_Opening();
  void showOpenedDatabase();
  void clearAfterFailedOpen();
  // The status bar says where the session's safety copy went.
  void showSafetyCopyNote(const QString& copyPath);
  // Where a tab page's top-left corner lies in the frame's coordinates.
  QPoint pageOrigin() const;
  QWidget* frame = nullptr;
  AnchorKeeper* anchors = nullptr;

  // ---- Export and import field lists (ExportFields.cpp) -------------------
  // Lets the field lists take part in drag and drop and wires their events.
  void setUpFieldLists();

  // ---- Table list and schema (TableList.cpp) ------------------------------
  // Forgets CurrentTable when the open database has no table of that name.
  void keepCurrentTableOnlyIfListed();
};

// The RootsMagic version as shown after "Version ": thousandths with the
// locale's decimal point and no leading zero (8000 "8.000", 0 ".000").
QString versionText(qint64 rmVersion, const QLocale& locale = QLocale());
