// The session extension through db/ChangeSession: what a write changed is
// recorded, read back row by row, undone exactly, and refused as a whole
// when a row is no longer as the changeset expects; the differences between
// a tree and another database turn one into the other.

#include "RootsMagicFixture.h"
#include "db/ChangeSession.h"
#include "db/RootsMagicDatabase.h"

#include <gtest/gtest.h>

namespace {
// Shorthand for a QString made from UTF-8 text.
QString s(const char* text) { return QString::fromUtf8(text); }

// A write through a connection of its own, as another program makes it.
bool otherProgram(const QString& path, const QString& sql) {
  // Returns false if the connection, the module load or the statement fails; each step is tried
  // only after the one before it succeeded.
  RootsMagicDatabase other;
  return other.connect(path) && other.loadModule(rmnocaseModulePath()) && other.sqlExecute(sql);
}

// The fixture: a small tree file with two people and three events, plus one open connection to it
// that the sessions below watch.
struct ChangeSessionTest : ::testing::Test {
  TempFolder folder;
  QString path = folder.file(s("tree.rmtree"));
  RootsMagicDatabase db;

  void SetUp() override {
    RootsMagicFixture tree(path);
    // The three events hold a text, a NULL and a blob in Details, and integer and REAL sort dates.
    // This lets undo be checked for bringing back each value with its type.
    tree.exec(
        s("INSERT INTO PersonTable (PersonID, Sex, Note) VALUES (1, 0, 'first'), (2, 1, 'second');"
          "INSERT INTO EventTable (EventID, EventType, OwnerID, Details, SortDate) VALUES"
          " (1, 1, 1, 'born', 17), (2, 2, 1, NULL, 18), (3, 3, 2, x'00ff', 1.5)"));
    // The fixture's connection is closed before the test's own connection is opened.
    tree.close();
    ASSERT_TRUE(db.connect(path));
    ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  }

  // Every row of the table with its values' types, in row order.
  QString rows(const QString& table) {
    const QueryResult info = db.select(s("SELECT name FROM pragma_table_info(?1)"), {table});
    QStringList quoted;
    for (const QStringList& column : info.rows.rows) quoted << s("quote(\"%1\")").arg(column[0]);
    const QueryResult all =
        db.select(s("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(quoted.join(s(" || '|' || ")), table));
    QStringList lines;
    for (const QStringList& row : all.rows.rows) lines << row[0];
    return lines.join(QLatin1Char('\n'));
  }

  // Attaches the session to every table before running the writes, then takes the changeset; both
  // the attach and the read are checked.
  QByteArray record(const std::function<void()>& writes) {
    ChangeSession session(db);
    EXPECT_TRUE(session.attachAll()) << session.errorMessage().toStdString();
    writes();
    const QByteArray changeset = session.changeset();
    EXPECT_TRUE(session.ok()) << session.errorMessage().toStdString();
    return changeset;
  }
};
}  // namespace

TEST_F(ChangeSessionTest, AnInsertAChangeAndADeleteAreUndoneExactly) {
  const QString people = rows(s("PersonTable")), events = rows(s("EventTable"));
  const QByteArray changeset = record([&] {
    ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET Details = 'baptised', SortDate = 20 WHERE EventID = 1")));
    ASSERT_TRUE(db.sqlExecute(s("DELETE FROM EventTable WHERE EventID = 3")));
    ASSERT_TRUE(db.sqlExecute(s("INSERT INTO PersonTable (PersonID, Note) VALUES (9, 'new')")));
  });
  ASSERT_NE(rows(s("EventTable")), events);

  // count gives one entry per table in the changeset. EventTable has the update of event 1 and the
  // delete of event 3; PersonTable has the insert of person 9.
  const auto counted = Changesets::count(changesetSource(changeset));
  ASSERT_TRUE(counted);
  ASSERT_EQ(counted->size(), 2u);
  EXPECT_EQ((*counted)[0].table, s("EventTable"));
  EXPECT_EQ(std::make_tuple((*counted)[0].inserted, (*counted)[0].updated, (*counted)[0].deleted),
            std::make_tuple(0, 1, 1));
  EXPECT_EQ(std::make_tuple((*counted)[1].inserted, (*counted)[1].updated, (*counted)[1].deleted),
            std::make_tuple(1, 0, 0));

  // Backward applies the inverse: the insert is deleted, the deleted row is put back and the
  // update is set back.
  const Changesets::ApplyOutcome undone =
      Changesets::apply(db, changesetSource(changeset), Changesets::Direction::Backward);
  ASSERT_TRUE(undone.applied) << undone.error.toStdString();
  EXPECT_EQ(rows(s("EventTable")), events);  // the blob and the REAL back with their types
  EXPECT_EQ(rows(s("PersonTable")), people);

  // And made again, from the same bytes.
  ASSERT_TRUE(Changesets::apply(db, changesetSource(changeset)).applied);
  // 'baptised' appears once again, in event 1.
  EXPECT_EQ(rows(s("EventTable")).count(s("baptised")), 1);
}

TEST_F(ChangeSessionTest, RowsReadBackWithTheirKeysValuesAndColumnNames) {
  const QByteArray changeset = record([&] {
    ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET Details = 'baptised' WHERE EventID = 1")));
    ASSERT_TRUE(db.sqlExecute(s("DELETE FROM EventTable WHERE EventID = 2")));
  });
  std::vector<Changesets::ChangedRow> read;
  // Each row passed to the callback is kept; returning true goes on to the next row.
  ASSERT_TRUE(Changesets::forEachRow(
      changesetSource(changeset),
      [&](const Changesets::ChangedRow& row) {
        read.push_back(row);
        return true;
      },
      Changesets::Direction::Forward, &db));
  ASSERT_EQ(read.size(), 2u);
  const Changesets::ChangedRow& edit = read[0];
  EXPECT_EQ(edit.change, Changesets::RowChange::Update);
  EXPECT_EQ(edit.keyValues(), SqlValues{QVariant(qint64(1))});
  const int details = int(edit.columns.indexOf(s("Details")));
  ASSERT_GT(details, 0);
  EXPECT_EQ(edit.before[size_t(details)], std::optional<QVariant>(s("born")));
  EXPECT_EQ(edit.after[size_t(details)], std::optional<QVariant>(s("baptised")));
  // An update carries new values only for the columns it changed, so OwnerID has none.
  EXPECT_FALSE(edit.after[size_t(edit.columns.indexOf(s("OwnerID")))]);  // left alone: no value
  EXPECT_EQ(read[1].change, Changesets::RowChange::Delete);
  // Event 2's Details was NULL, so the value is present and holds a null. That differs from an
  // absent value.
  EXPECT_TRUE(read[1].before[size_t(details)]->isNull());  // SQL's NULL, not absent

  // Backward, the same rows read as what undoes them.
  std::vector<Changesets::RowChange> inverted;
  Changesets::forEachRow(
      changesetSource(changeset),
      [&](const Changesets::ChangedRow& row) {
        inverted.push_back(row.change);
        return true;
      },
      Changesets::Direction::Backward);
  // Inverted, the update stays an update and the delete of event 2 becomes an insert.
  EXPECT_EQ(inverted,
            (std::vector<Changesets::RowChange>{Changesets::RowChange::Update, Changesets::RowChange::Insert}));
  // Inverting twice gives back the same bytes.
  EXPECT_EQ(Changesets::invert(Changesets::invert(changeset)), changeset);
}

TEST_F(ChangeSessionTest, AStreamedChangesetHoldsTheSameBytes) {
  ChangeSession session(db);
  ASSERT_TRUE(session.attachAll());
  // Inserts events 10 to 5000, which is 4991 rows, so the changeset is big enough to be streamed
  // in more than one piece.
  ASSERT_TRUE(db.sqlExecute(
      s("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        " INSERT INTO EventTable (EventID, Details) SELECT i, printf('event %d with some words', i) FROM n")));
  QByteArray streamed;
  int pieces = 0;
  // Each piece is appended and counted; returning true asks for the next piece.
  ASSERT_TRUE(session.writeChangeset([&](const char* bytes, int size) {
    streamed.append(bytes, size);
    ++pieces;
    return true;
  }));
  EXPECT_GT(pieces, 1);
  // The pieces joined together equal the changeset taken whole.
  EXPECT_EQ(streamed, session.changeset());
  // A callback that returns false makes the write fail.
  EXPECT_FALSE(session.writeChangeset([](const char*, int) { return false; }));
}

TEST_F(ChangeSessionTest, AnApplyMeetingARowChangedSinceChangesNothing) {
  const QByteArray changeset = record([&] {
    ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET Details = 'one' WHERE EventID = 1")));
    ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET Details = 'three' WHERE EventID = 3")));
  });
  // Another connection changes event 3 after it was recorded, so its Details is no longer 'three'.
  ASSERT_TRUE(otherProgram(path, s("UPDATE EventTable SET Details = 'theirs' WHERE EventID = 3")));
  const QString before = rows(s("EventTable"));
  const Changesets::ApplyOutcome undone =
      Changesets::apply(db, changesetSource(changeset), Changesets::Direction::Backward);
  // Nothing is applied: the conflict on event 3 stops the whole undo.
  EXPECT_FALSE(undone.applied);
  ASSERT_TRUE(undone.conflict);
  EXPECT_EQ(undone.conflict->kind, Changesets::Conflict::Kind::Changed);
  EXPECT_EQ(undone.conflict->row.table, s("EventTable"));
  EXPECT_EQ(undone.conflict->row.keyValues(), SqlValues{QVariant(qint64(3))});
  // The conflict reports the row's current values, and 'theirs' is among them.
  EXPECT_TRUE(std::find(undone.conflict->current.begin(), undone.conflict->current.end(),
                        std::optional<QVariant>(s("theirs"))) != undone.conflict->current.end());
  // Row 1 still reads 'one'.
  EXPECT_EQ(rows(s("EventTable")), before);  // row 1 was not undone either
}

TEST_F(ChangeSessionTest, TheConflictSaysWhatWasNotAsExpected) {
  struct Case {
    const char* meanwhile;
    Changesets::Conflict::Kind kind;
  };
  // Undoing this insert means deleting person 5, and that delete expects the row as it was
  // inserted.
  const QByteArray changeset =
      record([&] { ASSERT_TRUE(db.sqlExecute(s("INSERT INTO PersonTable (PersonID, Note) VALUES (5, 'added')"))); });
  // The result is Missing when the row to delete is gone, and Changed when its Note differs.
  for (const Case& c :
       {Case{"DELETE FROM PersonTable WHERE PersonID = 5", Changesets::Conflict::Kind::Missing},
        Case{"UPDATE PersonTable SET Note = 'x' WHERE PersonID = 5", Changesets::Conflict::Kind::Changed}}) {
    SCOPED_TRACE(c.meanwhile);
    // Each case changes person 5 inside a transaction and rolls it back after the apply, so the
    // next case starts again from the inserted row.
    ASSERT_TRUE(db.sqlExecute(s("BEGIN")));
    ASSERT_TRUE(db.sqlExecute(s(c.meanwhile)));
    const Changesets::ApplyOutcome undone =
        Changesets::apply(db, changesetSource(changeset), Changesets::Direction::Backward);
    db.rollback();
    ASSERT_TRUE(undone.conflict);
    EXPECT_EQ(undone.conflict->kind, c.kind);
  }
  // Made again while the row is still there.
  const Changesets::ApplyOutcome again = Changesets::apply(db, changesetSource(changeset));
  ASSERT_TRUE(again.conflict);
  EXPECT_EQ(again.conflict->kind, Changesets::Conflict::Kind::Exists);
}

// What a trigger wrote is in the changeset; undoing must not run the trigger again.
TEST_F(ChangeSessionTest, TriggersDoNotRunAgainWhenAChangesetIsApplied) {
  // The trigger copies a person's new Note into the Details of that person's events.
  ASSERT_TRUE(
      db.sqlExecute(s("CREATE TRIGGER CarryNote AFTER UPDATE OF Note ON PersonTable"
                      " BEGIN UPDATE EventTable SET Details = NEW.Note WHERE OwnerID = NEW.PersonID; END")));
  const QString events = rows(s("EventTable"));
  // The changeset holds both the PersonTable update and the EventTable updates the trigger made.
  const QByteArray changeset =
      record([&] { ASSERT_TRUE(db.sqlExecute(s("UPDATE PersonTable SET Note = 'moved' WHERE PersonID = 1"))); });
  const Changesets::ApplyOutcome undone =
      Changesets::apply(db, changesetSource(changeset), Changesets::Direction::Backward);
  ASSERT_TRUE(undone.applied) << (undone.conflict ? "conflict" : undone.error.toStdString());
  // The events match their earlier state: undoing the Note did not fire the trigger to write it
  // into the events again.
  EXPECT_EQ(rows(s("EventTable")), events);
  // The connection's triggers work again afterwards.
  ASSERT_TRUE(db.sqlExecute(s("UPDATE PersonTable SET Note = 'again' WHERE PersonID = 2")));
  EXPECT_EQ(db.select(s("SELECT Details FROM EventTable WHERE EventID = 3")).rows.text(0, 0), s("again"));
}

TEST_F(ChangeSessionTest, ATableWithoutAPrimaryKeyIsWrittenButNotRecorded) {
  ASSERT_TRUE(db.sqlExecute(s("CREATE TABLE Loose (Code TEXT, Detail TEXT)")));
  ChangeSession session(db);
  ASSERT_TRUE(session.attachAll());
  ASSERT_TRUE(db.sqlExecute(s("INSERT INTO Loose VALUES ('a', 'b')")));
  // The write is seen, but a table without a primary key gives the session nothing to record, so
  // the changeset is empty.
  EXPECT_EQ(session.tablesWritten(), QStringList{s("Loose")});
  EXPECT_TRUE(session.isEmpty());
}

TEST_F(ChangeSessionTest, TheDifferenceFromACopyTurnsTheTreeIntoTheCopy) {
  // The copy is changed through a separate connection: one event is added, one changed and one
  // deleted.
  const QString copyPath = folder.file(s("copy.rmtree"));
  ASSERT_TRUE(db.copyTo(copyPath).done());
  for (const char* sql : {"INSERT INTO EventTable (EventID, Details) VALUES (7, 'only in the copy')",
                          "UPDATE EventTable SET Details = 'changed in the copy' WHERE EventID = 1",
                          "DELETE FROM EventTable WHERE EventID = 2"})
    ASSERT_TRUE(otherProgram(copyPath, s(sql)));
  ASSERT_TRUE(db.sqlExecute(s("ATTACH DATABASE ?1 AS copy"), {copyPath}));
  // This session is for the attached copy. diff from main records what turns main into the copy,
  // as the apply below shows.
  ChangeSession session(db, s("copy"));
  ASSERT_TRUE(session.diff(s("main"), s("EventTable"))) << session.errorMessage().toStdString();
  ASSERT_TRUE(session.diff(s("main"), s("PersonTable")));
  const QByteArray changeset = session.changeset();
  const QString copied =
      db.select(s("SELECT group_concat(EventID || ':' || quote(Details)) FROM copy.EventTable")).rows.text(0, 0);
  const auto counted = Changesets::count(changesetSource(changeset));
  ASSERT_TRUE(counted);
  // There is one table in the changeset, with one change of each kind.
  ASSERT_EQ(counted->size(), 1u);  // PersonTable is the same in both
  EXPECT_EQ(std::make_tuple((*counted)[0].inserted, (*counted)[0].updated, (*counted)[0].deleted),
            std::make_tuple(1, 1, 1));

  ASSERT_TRUE(Changesets::apply(db, changesetSource(changeset)).applied);
  // After the apply, main's events read exactly as the copy's do.
  EXPECT_EQ(db.select(s("SELECT group_concat(EventID || ':' || quote(Details)) FROM main.EventTable")).rows.text(0, 0),
            copied);
}

TEST_F(ChangeSessionTest, AChangesetForATableThatChangedShapeIsCaughtBeforeApplying) {
  const QByteArray changeset =
      record([&] { ASSERT_TRUE(db.sqlExecute(s("UPDATE EventTable SET Details = 'x' WHERE EventID = 1"))); });
  const auto counted = Changesets::count(changesetSource(changeset));
  ASSERT_TRUE(counted);
  // An empty string means the table still matches the changeset's columns.
  EXPECT_EQ(Changesets::shapeProblem(db, counted->front()), QString());
  ASSERT_TRUE(db.sqlExecute(s("ALTER TABLE EventTable ADD COLUMN Extra TEXT")));
  // An added column alone is enough to refuse the changeset.
  EXPECT_EQ(Changesets::shapeProblem(db, counted->front()),
            s("The table EventTable no longer has the columns it had."));
  ASSERT_TRUE(db.sqlExecute(s("DROP TABLE EventTable")));
  EXPECT_EQ(Changesets::shapeProblem(db, counted->front()), s("The table EventTable is no longer in the tree."));
}

// A Delete All is recorded from the table itself: the same rows, with the
// same values and types, as SQLite's session gives for them.
TEST_F(ChangeSessionTest, ATableWrittenAsInsertsHoldsWhatTheSessionWouldHold) {
  // Adds edge values: an empty text, a NULL, a very negative integer, a zero-length blob, a very
  // large REAL and a long text.
  ASSERT_TRUE(
      db.sqlExecute(s("INSERT INTO EventTable (EventID, Details, Note, SortDate) VALUES "
                      "(300, '', NULL, -9223372036854775807), (301, 'x', zeroblob(0), 1e300), "
                      "(302, printf('%.*c', 200, 'y'), 'note', 0)")));
  // Renders each row's new values as type name and text, or '-' for an absent value, and sorts the
  // lines so the order rows arrive in does not matter.
  const auto rowsOf = [&](const QByteArray& changeset) {
    QStringList rows;
    Changesets::forEachRow(changesetSource(changeset), [&](const Changesets::ChangedRow& row) {
      QStringList values;
      for (const std::optional<QVariant>& value : row.after)
        values << (value ? s(value->typeName()) + s(":") + value->toString() : s("-"));
      rows << values.join(s("|"));
      return true;
    });
    rows.sort();
    return rows;
  };
  QByteArray written;
  Changesets::TableCount counted;
  ASSERT_TRUE(Changesets::writeTableAsInserts(
      db, s("EventTable"),
      [&](const char* bytes, int size) {
        written.append(bytes, size);
        return true;
      },
      &counted));
  // There are six: the three events from SetUp and the three added here.
  EXPECT_EQ(counted.inserted, 6);
  EXPECT_EQ(rowsOf(written).size(), 6);
  // The session's own record of the same rows: the difference from an empty table of the same key.
  ASSERT_TRUE(db.sqlExecute(s("ATTACH DATABASE ':memory:' AS empty")));
  const QString create = db.select(s("SELECT sql FROM main.sqlite_master WHERE name = 'EventTable'")).rows.text(0, 0);
  // Only the table name changes, so the columns and the key stay the same as main's.
  ASSERT_TRUE(db.sqlExecute(QString(create).replace(s("CREATE TABLE EventTable"), s("CREATE TABLE empty.EventTable"))));
  ChangeSession recorded(db);
  ASSERT_TRUE(recorded.diff(s("empty"), s("EventTable"))) << recorded.errorMessage().toStdString();
  EXPECT_EQ(rowsOf(written), rowsOf(recorded.changeset()));
  // Applied to the emptied table, they put back every row exactly.
  const QString before = rows(s("EventTable"));
  // Every row is deleted, then put back from the written bytes alone.
  ASSERT_TRUE(db.sqlExecute(s("DELETE FROM main.EventTable")));
  ASSERT_TRUE(Changesets::apply(db, changesetSource(written)).applied);
  EXPECT_EQ(rows(s("EventTable")), before);
  // A table without a key cannot be written so.
  ASSERT_TRUE(db.sqlExecute(s("CREATE TABLE Loose (a)")));
  // Without a primary key, writeTableAsInserts fails.
  EXPECT_FALSE(Changesets::writeTableAsInserts(db, s("Loose"), [](const char*, int) { return true; }));
}
