#pragma once
// Lets the platform's Copy keys (Ctrl+C, Cmd+C) copy every selected cell of a
// list or grid as spreadsheet text, not only the current one, in whatever
// window it sits.
//
//   copyCellsOnCopyKey(lbVerify);

class QAbstractItemView;

void copyCellsOnCopyKey(QAbstractItemView* view);
