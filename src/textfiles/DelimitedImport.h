#pragma once
// The second step of an import: every record of a delimited text file becomes
// one row of a table. No window: the outcome says what happened and the
// window shows it.
//
//   ImportOutcome done = importDelimitedFile(db, "EventTable", path, DelimitedVariant::TabTilde,
//                                            {"EventID", "", "Details"}, longWork.callback());
//   if (!done.fatalError.isEmpty()) show(done.fatalError);
//
// The whole file goes in one change of the tree (history/TreeChange: one
// transaction, and an entry of the tree's history when one is kept), so a
// cancel, a failure of the database, a crash or a killed program leaves the
// table as it was. Inside
// it a record the database refuses (a duplicate key, a missing column, a
// constraint) is undone alone and the next follows, so a completed import
// leaves exactly the rows that inserting and committing record by record
// would leave. The database's own statement atomicity undoes a refused
// record; tables where it may not (FAIL conflict clauses, triggers) get a
// savepoint around each record.
//
// Fields are cut by the first record: with c tabs in it every record has
// c + 1 fields, missing ones empty, extra ones dropped; but when the first
// record has one field per column of the table, or one more (PriKey first,
// as the Export tab writes), a record with another count would put its
// fields into the wrong columns and refuses the file (ImportMapping decides
// the layout). In the genealogy program's tables a field its column cannot
// hold (ImportValueCheck: text in a number column, a date the program would
// not write) refuses the file too. A refused file leaves nothing behind and
// the message names the record and field. An empty field is
// stored as NULL in a column of numeric type (INTEGER, REAL, NUMERIC
// affinity) and as an empty text in any other: the export writes NULL as an
// empty field, and this gives numeric columns back their NULL (an empty key
// column then takes a new rowid) while text columns get the empty text the
// database itself uses, instead of text in a number column. In the genealogy
// program's own tables every row is then completed as the program writes
// one (db/DerivedValues): an empty field and an unmapped column get the
// program's value for an empty field, sort dates, reversed place names and
// name match forms follow their sources unless the file gives them, and
// UTCModDate is the time of the import.
//
// With readable set, the file holds readable values (as the readable exports
// write them, or as people type them): every field of a date, sort date,
// link or code column is first read back into its stored value
// (db/ReadableValueReader); a field that cannot be read (an unknown or
// ambiguous name, a word no code has) refuses the file, naming the record,
// the field and the candidates. A modification time written as a time is not
// taken (the column gets the import's time) and a blob is taken as the text
// it shows; both only in their stored form.

#include "db/Progress.h"
#include "textfiles/DelimitedVariant.h"
#include "textfiles/ImportLimits.h"

#include <QString>
#include <QStringList>

class RootsMagicDatabase;
class TreeChange;

struct ImportOutcome {
  enum class Stop {
    None,            // the import ran to its end and was saved
    FileMissing,     // no file, or it is gone
    FileTooLarge,    // over the size limit (batch only)
    EmptyFile,       // the file has no bytes
    FileUnreadable,  // it cannot be opened or read to its end
    NoColumns,       // the table's columns cannot be read (batch only)
    FileRefused,     // a record does not fit the file's layout, or a field its column: nothing was imported
    DatabaseError,   // the database could not start, keep or save the import
    Cancelled,       // the progress callback asked to stop
  };
  Stop stop = Stop::None;
  qint64 recordsRead = 0;
  qint64 recordsInserted = 0;  // rows that stay in the table: 0 unless the import completed
  qint64 recordsRefused = 0;   // records the database refused; a record with no mapped field is neither
  QString firstRefusal;        // the database's message for the first refused record
  bool cancelled = false;
  QString fatalError;          // why the import stopped, for the user; empty when it completed or was cancelled

  bool completed() const { return stop == Stop::None; }
};

// Imports a file into table. mapping[k] names the column of field k, empty
// (or "Not Imported") for a field that is skipped; fields beyond the mapping
// are not imported. A record without any mapped field inserts nothing.
// The import begins `change` when it has read the first record and commits
// it when it completes, with the words "Import of FILE into TABLE: N records".
ImportOutcome importDelimitedFile(TreeChange& change, const QString& table, const QString& path,
                                  DelimitedVariant variant, const QStringList& mapping,
                                  const ProgressCallback& progress = {},
                                  qsizetype blockSize = ImportLimits::kBlockSize, bool readable = false);
// The same as a change of its own, without safety copy or history.
ImportOutcome importDelimitedFile(RootsMagicDatabase& db, const QString& table, const QString& path,
                                  DelimitedVariant variant, const QStringList& mapping,
                                  const ProgressCallback& progress = {},
                                  qsizetype blockSize = ImportLimits::kBlockSize, bool readable = false);

// Imports a "Tab Ascii 172" file into table by its layout: one field per
// column, or PriKey first and then one per column (ImportMapping). The key
// column takes new values, as in the Import tab. A file whose first record
// fits neither layout is refused, as is a file over the size limit, an empty
// file or a table whose columns cannot be read: nothing is inserted. The
// message of an empty file names it by its file name.
// Meant for the batch run: inside its change, the file goes in a savepoint.
ImportOutcome importBatchFile(RootsMagicDatabase& db, const QString& table, const QString& path,
                              const ProgressCallback& progress = {}, qsizetype blockSize = ImportLimits::kBlockSize,
                              bool readable = false);
