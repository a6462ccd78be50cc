#pragma once
// The selected cells of a list or grid as text for the clipboard, the way
// spreadsheets exchange cells: a tab between the cells of a row, a line
// break after each row, rows and columns in the order shown. A cell holding a
// tab, a line break or a double quote is quoted, its quotes doubled.
//
//   QGuiApplication::clipboard()->setText(selectedCellsText(*view));

#include <QString>

class QAbstractItemView;

// Whole texts (a model's EditRole where it gives one, else what is shown);
// an unselected cell inside the selection's rows and columns is empty.
QString selectedCellsText(const QAbstractItemView& view);
// Puts them on the clipboard; false (and the clipboard as it was) when nothing is selected.
bool copySelectedCells(const QAbstractItemView& view);
