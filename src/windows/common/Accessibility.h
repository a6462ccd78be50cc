#pragma once
// Makes a window usable with a screen reader and the keyboard alone. Called
// once at the end of each window's construction:
//
//   nameForAccessibility(this);
//
// Buttons and labels are spoken by their current text, which Qt reads live
// (so "Fix 12" is heard as it changes); this adds what Qt cannot work out:
//   - a text field or combo box is named after the label (or button) to its
//     left on the same row, and that label becomes its buddy;
//   - a list is named after its headings, joined by ", ";
//   - a group box without a title keeps the name its window gave it.
// A control that already has an accessible name keeps it, so a window names
// the few controls with nothing to read (a list without headings) before the
// call. Every button and list takes keyboard focus by Tab, and a read-only
// grid lets Tab move on to the next control instead of to its next cell.

class QWidget;

void nameForAccessibility(QWidget* window);
