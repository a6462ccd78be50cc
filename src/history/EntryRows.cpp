/*
 * Reads the rows of one history entry from its stored changeset and turns their values into the
 * text a grid shows. readEntryRows walks the changeset through Changesets::forEachRow up to a
 * limit; rowColumns and rowKey name a row's columns and its single integer key. readableRowValues
 * first fetches an updated row as the tree holds it now (rowNow), then readSide runs the table's
 * readable SQL forms over each side's values, bound as parameters of a one-row SELECT.
 */
#include "history/EntryRows.h"

#include "db/DatabaseMethods.h"
#include "db/ReadableColumns.h"
#include "db/RootsMagicDatabase.h"
#include "format/ReadableCodes.h"

using DatabaseMethods::quoteIdentifier;

EntryRows readEntryRows(HistoryStore& history, RootsMagicDatabase& tree, const HistoryEntry& entry, size_t limit) {
  EntryRows read;
  // The total comes from the per-table counts filed with the entry, so it is known even when only
  // limit rows are read; 3 inserted and 2 changed in one table, 1 deleted in another, give 6.
  for (const HistoryTable& table : entry.tables) read.total += table.inserted + table.changed + table.deleted;
  // Read in the change's own direction, whichever way it is stored.
  const Changesets::Direction direction =
      entry.storedBackward ? Changesets::Direction::Backward : Changesets::Direction::Forward;
  QString error;
  const bool whole = Changesets::forEachRow(
      history.changeset(entry.number),
      [&](const Changesets::ChangedRow& row) {
        // Returning false stops forEachRow, so reading ends at limit rows and the rest of the
        // changeset is never unpacked.
        if (read.rows.size() >= limit) return false;
        read.rows.push_back(row);
        return true;
      },
      direction, &tree, &error);
  // forEachRow returns false both when the callback stopped it and when reading failed; only a
  // stop at the limit leaves limit rows, so fewer rows with a false result are reported as a
  // problem.
  if (!whole && read.rows.size() < limit)
    read.problem = QStringLiteral("The rows of entry %1 cannot be read: %2")
                       .arg(entry.number)
                       .arg(error.isEmpty() ? QStringLiteral("its changeset is damaged") : error);
  return read;
}

QStringList rowColumns(const Changesets::ChangedRow& row) {
  // The names are used only when there is one per key flag; otherwise three columns become "Column
  // 1", "Column 2", "Column 3".
  if (size_t(row.columns.size()) == row.key.size()) return row.columns;
  QStringList names;
  for (size_t i = 0; i < row.key.size(); ++i) names << QStringLiteral("Column %1").arg(i + 1);
  return names;
}

RowKey rowKey(const Changesets::ChangedRow& row) {
  const SqlValues key = row.keyValues();
  // A key of two or more columns, or unnamed columns, gives an empty RowKey.
  if (key.size() != 1 || size_t(row.columns.size()) != row.key.size()) return {};
  bool whole = false;
  const qint64 value = key.front().toLongLong(&whole);
  // A key value that does not convert to a whole number also gives an empty RowKey.
  if (!whole) return {};
  for (size_t i = 0; i < row.key.size(); ++i)
    if (row.key[i]) return {row.columns[int(i)], value};
  return {};
}

namespace {
// A stored value as the grid shows it when it has no readable form.
QString storedText(const QVariant& value) {
  // Null shows empty; a blob goes through blobText, anything else through its string form.
  if (value.isNull()) return QString();
  if (value.typeId() == QMetaType::QByteArray) return blobText(value.toByteArray());
  return value.toString();
}

// The values of one side, as read: the readable SQL of each column run over
// the values themselves. Columns the side lacks take the tree's values now
// (an OwnerID reads by its OwnerType), and show empty.
QStringList readSide(RootsMagicDatabase& tree, const Changesets::ChangedRow& row,
                     const std::vector<std::optional<QVariant>>& side, const SqlValues& now) {
  const QStringList names = rowColumns(row);
  QStringList shown;
  // The raw text is the result whenever the readable forms cannot be applied.
  for (const std::optional<QVariant>& value : side) shown << (value ? storedText(*value) : QString());
  bool any = false;
  for (const std::optional<QVariant>& value : side) any = any || value.has_value();
  // A side holding no value at all, or one whose width differs from the column names, keeps the
  // raw text.
  if (!any || size_t(row.columns.size()) != side.size()) return shown;
  const DatabaseMethods::ReadableColumns readable = readableColumnsOf(tree, row.table);
  QStringList given, wanted;
  SqlValues values;
  std::vector<int> read;
  for (int i = 0; i < names.size(); ++i) {
    const std::optional<QVariant>& value = side[size_t(i)];
    // A column the side lacks still binds a value, so a readable form that uses another column
    // still has it: the tree's current value, or null when the row is not there now.
    values.push_back(value ? *value : (size_t(i) < now.size() ? now[size_t(i)] : QVariant()));
    // Each value becomes the n-th parameter named by its quoted column, so a readable form can
    // name columns as if reading the table.
    given << QStringLiteral("?%1 AS %2").arg(i + 1).arg(quoteIdentifier(names[i]));
    const auto form = readable.constFind(names[i]);
    // Only columns the side holds and that have a readable form are computed; the others keep
    // their raw or empty text.
    if (value && form != readable.constEnd()) {
      wanted << form->shown;
      read.push_back(i);
    }
  }
  if (read.empty()) return shown;
  // The inner SELECT makes one row of the bound values, and the outer one evaluates the readable
  // forms over it; no table of the tree is read.
  const QueryResult result = tree.select(QStringLiteral("SELECT %1 FROM (SELECT %2)")
                                             .arg(wanted.join(QStringLiteral(", ")), given.join(QStringLiteral(", "))),
                                         values);
  // A failing readable form leaves every value as raw text.
  if (!result.ok || result.rows.rowCount() == 0) return shown;
  // Result column i belongs to grid column read[i].
  for (size_t i = 0; i < read.size(); ++i) shown[read[i]] = result.rows.text(0, int(i));
  return shown;
}

// The row as the tree holds it now, by its key; empty when it is not there.
SqlValues rowNow(RootsMagicDatabase& tree, const Changesets::ChangedRow& row) {
  // Without a name for each column no key condition can be written, so nothing is fetched.
  if (size_t(row.columns.size()) != row.key.size()) return {};
  QStringList conditions;
  const SqlValues key = row.keyValues();
  int k = 0;
  // Parameters are numbered over the key columns alone, so the k-th key column binds the key's
  // k-th value; IS also matches a null key value.
  for (size_t i = 0; i < row.key.size(); ++i)
    if (row.key[i]) conditions << QStringLiteral("%1 IS ?%2").arg(quoteIdentifier(row.columns[int(i)])).arg(++k);
  Statement found = tree.prepare(QStringLiteral("SELECT * FROM main.%1 WHERE %2")
                                     .arg(quoteIdentifier(row.table), conditions.join(QStringLiteral(" AND "))),
                                 key);
  SqlValues values;
  // A row that is no longer in the tree gives no values, and readSide then binds null.
  if (!found.next()) return values;
  for (int i = 0; i < found.columnCount(); ++i) values.push_back(found.value(i));
  return values;
}
}  // namespace

RowValues readableRowValues(RootsMagicDatabase& tree, const Changesets::ChangedRow& row) {
  // Only an update fetches the row now, since its sides hold only the columns it changed.
  const SqlValues now = row.change == Changesets::RowChange::Update ? rowNow(tree, row) : SqlValues();
  return {readSide(tree, row, row.before, now), readSide(tree, row, row.after, now)};
}
