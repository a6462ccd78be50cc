#pragma once
// What every window that changes the tree calls first: before the first
// change of a session it has App's safety copies copy the tree, with progress
// and Cancel, and asks whether to go on without a copy when none can be made.
//
//   if (!safetyCopyBeforeChange(this)) return;  // nothing written, nothing to say
//   ... the change ...

class QString;
class QWidget;

// True when the change may go ahead: a copy was made now or earlier in the
// session, or the user chose to go on without one. False when the user
// cancelled the copy or answered No; the tree is then as it was.
bool safetyCopyBeforeChange(QWidget* parent);

// Makes a copy whether or not the session has one (before a restore), with
// the same progress and question. True when the work may go ahead; madePath
// then holds the copy, or is empty when the user went on without one.
bool safetyCopyNow(QWidget* parent, QString* madePath = nullptr);
