#pragma once
// The menu bar: File, Edit, View, Tools, Help. Every menu and item carries its name
// as objectName, and code finds items by that name (item("ToolsCensusFix")).
// The Edit commands act on whichever text field has the keyboard focus; Copy
// and Select All also on the cells of a focused list or grid. Undo and Redo
// with no text field focused act on the tree's history: they ask for it
// (historyUndoRequested) and say what they will do (undoCaption). The
// commands that open windows and act on the history are connected by the
// windows layer.

#include <QMenuBar>
#include <functional>

class QAction;

class MenuBar1 : public QMenuBar {
  Q_OBJECT
public:
  explicit MenuBar1(QWidget* parent = nullptr);

  // The item of that name, or nullptr.
  QAction* item(const QString& name) const;

  // What Undo and Redo would do to the tree ("Undo Delete All of
  // EventTable"); shown when the Edit menu opens with no text field focused.
  std::function<QString()> undoCaption;
  std::function<QString()> redoCaption;

Q_SIGNALS:
  // Undo or Redo with no text field focused.
  void historyUndoRequested();
  void historyRedoRequested();

private:
  void buildFileMenu();
  void buildEditMenu();
  void buildViewMenu();
  void buildToolsMenu();
  void buildHelpMenu();

  void EditUndo_Action();
  void EditRedo_Action();
  void EditMenu_Opening();
  void EditCut_Action();
  void EditCopy_Action();
  void EditPaste_Action();
  void EditClear_Action();
  void EditSelectAll_Action();
};
