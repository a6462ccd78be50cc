// `tarnwick diff TREE OTHER`: the rows that differ between two trees, table
// by table: what OTHER added, what it changed (the columns that differ,
// before and after) and what it removed; with --summary one line per table
// that differs. Both trees are opened read-only.

#include "cli/CommandLine.h"
#include "cli/CommandTree.h"
#include "cli/CommandOutput.h"
#include "cli/Commands.h"
#include "db/RootsMagicDatabase.h"
#include "db/TreeDiff.h"
#include "textfiles/BufferedOutput.h"

#include <QFileDevice>

namespace {
QByteArray summaryLine(const TableDiff& table) {
  return QStringLiteral("%1: %2 added, %3 changed, %4 removed\n")
      .arg(table.table)
      .arg(table.added.size())
      .arg(table.changed.size())
      .arg(table.removed.size())
      .toUtf8();
}

// A value as a line shows it: text in double quotes (with \", \\ and the
// control characters escaped, so one row stays one line), numbers as they
// are, a blob as X'...', NULL as NULL.
QString valueText(const DiffValue& value) {
  switch (value.kind) {
    case DiffValue::Kind::Null:
      return QStringLiteral("NULL");
    case DiffValue::Kind::Integer:
    case DiffValue::Kind::Real:
      return value.text;
    case DiffValue::Kind::Blob:
      return QStringLiteral("X'") + value.text + QLatin1Char('\'');
    case DiffValue::Kind::Text:
      break;
  }
  QString quoted;
  quoted.reserve(value.text.size() + 2);
  quoted += QLatin1Char('"');
  for (const QChar c : value.text) {
    switch (c.unicode()) {
      case '"':
        quoted += QStringLiteral("\\\"");
        break;
      case '\\':
        quoted += QStringLiteral("\\\\");
        break;
      case '\n':
        quoted += QStringLiteral("\\n");
        break;
      case '\r':
        quoted += QStringLiteral("\\r");
        break;
      case '\t':
        quoted += QStringLiteral("\\t");
        break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
          quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
          quoted += c;
    }
  }
  quoted += QLatin1Char('"');
  return quoted;
}

// Reads the rows of one kind in blocks, so a table of a million rows added
// never sits in memory at once.
class RowWriter {
public:
  RowWriter(RootsMagicDatabase& tree, RootsMagicDatabase& other, const TableDiff& table, DiffValues shown,
            BufferedOutput& out)
      : tree(tree), other(other), table(table), shown(shown), out(out) {}

  // Each row whole: "  added EventID 7: Date: "..."; ...".
  bool writeWholeRows(const char* kind, DiffSide side, const std::vector<qint64>& keys) {
    for (size_t start = 0; start < keys.size(); start += kRowsPerBlock) {
      const std::vector<qint64> block = slice(keys, start);
      const DiffRows rows = readDiffRows(side == DiffSide::Tree ? tree : other, table, side, block, shown);
      if (!rows.problem.isEmpty()) return fail(rows.problem);
      for (size_t i = 0; i < block.size(); ++i) {
        QStringList values;
        for (int column = 0; column < table.columns.size(); ++column)
          values << table.columns[column] + QStringLiteral(": ") + valueText(valueAt(rows.rows[i], column));
        writeRow(kind, block[i], values);
      }
    }
    return true;
  }

  // Each changed row with the columns that differ: "Date: "before" -> "after"".
  bool writeChangedRows() {
    for (size_t start = 0; start < table.changed.size(); start += kRowsPerBlock) {
      const ChangedRowValues rows = readChangedRows(tree, other, table, start, kRowsPerBlock, shown);
      if (!rows.problem.isEmpty()) return fail(rows.problem);
      for (size_t i = 0; i < rows.before.size(); ++i) {
        QStringList values;
        for (const int column : table.changedColumns(start + i))
          values << table.columns[column] + QStringLiteral(": ") + valueText(valueAt(rows.before[i], column)) +
                        QStringLiteral(" -> ") + valueText(valueAt(rows.after[i], column));
        writeRow("changed", table.changed[start + i], values);
      }
    }
    return true;
  }

  QString problem;

private:
  static constexpr size_t kRowsPerBlock = 1024;

  static std::vector<qint64> slice(const std::vector<qint64>& keys, size_t start) {
    const size_t end = std::min(keys.size(), start + kRowsPerBlock);
    return std::vector<qint64>(keys.begin() + qptrdiff(start), keys.begin() + qptrdiff(end));
  }

  static DiffValue valueAt(const DiffRow& row, int column) {
    return size_t(column) < row.values.size() ? row.values[size_t(column)] : DiffValue();
  }

  void writeRow(const char* kind, qint64 key, const QStringList& values) {
    out.append(QStringLiteral("  %1 %2 %3: %4\n")
                   .arg(QLatin1String(kind), table.keyColumn)
                   .arg(key)
                   .arg(values.join(QStringLiteral("; ")))
                   .toUtf8());
  }

  bool fail(const QString& reason) {
    problem = QStringLiteral("The rows of %1 cannot be read: %2").arg(table.table, reason);
    return false;
  }

  RootsMagicDatabase& tree;
  RootsMagicDatabase& other;
  const TableDiff& table;
  DiffValues shown;
  BufferedOutput& out;
};

int writeFailure(QFileDevice& errors, const BufferedOutput& out) {
  return refuse(errors, QStringLiteral("Cannot write to standard output: %1").arg(out.failure()));
}
}  // namespace

int runDiffCommand(const CommandRequest& request, CommandOutput& output, QFileDevice& errors) {
  RootsMagicDatabase tree;
  QString problem = openTreeForCommand(tree, request.tree, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);
  RootsMagicDatabase other;
  problem = openTreeForCommand(other, request.other, request.module);
  if (!problem.isEmpty()) return refuse(errors, problem);

  // The rows listed come from the state the comparison saw.
  const ReadSnapshot treeSnapshot(tree);
  const ReadSnapshot otherSnapshot(other);
  const TreeDiff diff = diffTrees(tree, other);
  if (diff.end != TreeDiff::End::Done)
    return refuse(errors, QStringLiteral("The trees could not be compared: ") + diff.problem);

  BufferedOutput out(output.device());
  if (!diff.differs()) {
    out.append(QByteArray("No differences.\n"));
    return out.flushBlock() ? kStatusClean : writeFailure(errors, out);
  }
  const DiffValues shown = request.stored ? DiffValues::Stored : DiffValues::Readable;
  for (const TableDiff& table : diff.tables) {
    if (!table.differs()) continue;
    out.append(summaryLine(table));
    if (request.summary) continue;
    RowWriter rows(tree, other, table, shown, out);
    if (!rows.writeWholeRows("added", DiffSide::Other, table.added) || !rows.writeChangedRows() ||
        !rows.writeWholeRows("removed", DiffSide::Tree, table.removed))
      return refuse(errors, rows.problem);
    if (out.failed()) return writeFailure(errors, out);
  }
  return out.flushBlock() ? kStatusFound : writeFailure(errors, out);
}
