#pragma once
// The batch import without widgets: the items of a chosen folder, and the run
// that imports each paired file into its table. The window shows the result's
// messages in order and then, when the run completed, "Importation complete".
//
//   BatchRunResult done = runBatchImport(db, folder, {{"EventTable", "events.txt"}}, work.callback());
//   for (const QString& text : done.messages) dialogs.message(text);
//
// The whole run is one change of the tree (history/TreeChange), saved at its
// end: a program killed part-way leaves the tree as before the run or as
// after it. Inside it each
// file goes in whole (less the records the database refuses) or not at all;
// when the run stops early (a cancel, a file the database cannot take), the
// files before it are saved.

#include "db/Progress.h"

#include <QString>
#include <QStringList>
#include <vector>

class RootsMagicDatabase;
class TreeChange;

// One row of the window's table list: a table and the name of the file
// paired with it, empty when none.
struct BatchPairingRow {
  QString table;
  QString fileName;
};

struct BatchRunResult {
  enum class Ending {
    Completed,  // every pairing was handled, or the run ended at an empty file
    TooLarge,   // ended without a word at a file over the size limit
    Stopped,    // ended by a cancel or a database failure, said in messages
  };
  Ending ending = Ending::Completed;
  QStringList messages;        // to show in this order
  qint64 recordsInserted = 0;  // over all files
};

// The names of every item of folder (files, folders, hidden ones), in name
// order, as the folder list shows them.
QStringList batchFolderItems(const QString& folder);

// The path of the file called name directly inside folder, or an empty text
// when there is no such file or the name would lead out of the folder (a
// dropped text may be anything).
QString batchFilePath(const QString& folder, const QString& name);

// Imports, top to bottom, the file of every row that has one into the row's
// table. Rows whose file the folder lacks are passed over without a word.
// A table whose columns cannot be read, a table Tarnwick refuses to change
// (IndexOrders), a file that cannot be read, or one the import refuses (its
// layout does not fit the table, or a column cannot hold one of its values),
// is reported and passed over with nothing of it imported; the run goes on. An empty file is reported and
// ends the run, which still counts as completed. The records the database
// refused are reported at the end, one line per file, in one message.
// The run begins `change` and commits it, with the words "Batch Import from
// FOLDER: N records".
BatchRunResult runBatchImport(TreeChange& change, const QString& folder, const std::vector<BatchPairingRow>& rows,
                              const ProgressCallback& progress = {}, bool readable = false);
// The same as a change of its own, without safety copy or history.
BatchRunResult runBatchImport(RootsMagicDatabase& db, const QString& folder, const std::vector<BatchPairingRow>& rows,
                              const ProgressCallback& progress = {}, bool readable = false);
