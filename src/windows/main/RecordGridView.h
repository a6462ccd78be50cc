#pragma once
// How the record grid's view is set up so that a million rows cost nothing
// outside the visible ones: rows of one fixed height (the vertical header
// never measures a row), whole-row selection (several rows to copy them, with
// the Copy keys giving every selected cell), no editing in place, no word
// wrap, striped rows, no row numbers.

class QTableView;

void configureRecordGridView(QTableView* view);
