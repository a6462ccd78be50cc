#include "checks/Mends.h"

#include "db/DatabaseMethods.h"
#include "db/DerivedValues.h"
#include "db/IndexOrders.h"
#include "db/RootsMagicDatabase.h"
#include "history/TreeChange.h"

#include <QSet>
#include <map>

using DatabaseMethods::quoteIdentifier;

namespace {
QString latin(const char* text) { return QLatin1String(text); }

// What a change is to: its table, column (empty for a removal) and key.
QString changeIdentity(const MendStep& step, qint64 key) {
  return latin(step.table).toLower() + QLatin1Char('|') + (step.column ? latin(step.column).toLower() : QString()) +
         QLatin1Char('|') + QString::number(key);
}

// The statement that makes the changes of one step, one row per execution:
// ?1 the key (a removal); ?1 the value after, ?2 the key, ?3 the value
// before, ?4 the time of the change (a change of a value). The value before
// is compared byte for byte, so a row another program changed since the plan
// is not written.
struct StepWriter {
  Statement statement;
  SqlValues stamp;
};

StepWriter writerFor(TreeChange& change, const MendStep& step) {
  const QString table = quoteIdentifier(latin(step.table));
  const QString key = quoteIdentifier(latin(step.keyColumn));
  StepWriter writer;
  if (!step.column) {
    writer.statement = change.db().prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(table, key));
    return writer;
  }
  const QString column = quoteIdentifier(latin(step.column));
  const DerivedValues::Assignment stamp = change.changeStamp(latin(step.table), 4);
  writer.stamp = stamp.values;
  writer.statement =
      change.db().prepare(QStringLiteral("UPDATE %1 SET %2 = ?1%3 WHERE %4 = ?2 AND %2 COLLATE BINARY IS ?3")
                              .arg(table, column, stamp.sql, key));
  return writer;
}

QString notAsPlanned(const PlannedChange& change) {
  const MendStep& step = Mends::stepOf(change);
  return QStringLiteral(
             "%1 %2 %3 is no longer as it was when the mends were planned (another program changed it), so "
             "nothing was mended. Plan the mends again.")
      .arg(latin(step.table), latin(step.keyColumn))
      .arg(change.key);
}
}  // namespace

namespace Mends {
std::vector<int> allKinds() {
  std::vector<int> all;
  for (size_t i = 0; i < mendKinds().size(); ++i) all.push_back(int(i));
  return all;
}

std::vector<int> choreKinds() {
  std::vector<int> chores;
  for (size_t i = 0; i < mendKinds().size(); ++i)
    if (mendKinds()[i].offer != MendOffer::Findings) chores.push_back(int(i));
  return chores;
}

std::vector<int> findingKinds() {
  std::vector<int> findings;
  for (size_t i = 0; i < mendKinds().size(); ++i)
    if (mendKinds()[i].offer != MendOffer::Chore) findings.push_back(int(i));
  return findings;
}

const MendKind& kindOf(const PlannedChange& change) { return mendKinds()[size_t(change.kind)]; }

const MendStep& stepOf(const PlannedChange& change) { return kindOf(change).steps[size_t(change.step)]; }

MendPlan plan(RootsMagicDatabase& db, qint64 rmVersion, const std::vector<int>& kinds,
              const ProgressCallback& progress) {
  MendPlan made;
  QSet<QString> planned;
  qint64 stepsDone = 0;
  qint64 stepsInAll = 0;
  for (const int kind : kinds) stepsInAll += qint64(mendKinds()[size_t(kind)].steps.size());
  for (const int kind : kinds) {
    const std::vector<MendStep>& steps = mendKinds()[size_t(kind)].steps;
    for (size_t s = 0; s < steps.size(); ++s) {
      if (!reportProgress(progress, stepsDone++, stepsInAll)) {
        made.changes.clear();
        made.error = QStringLiteral("The mends were not planned to their end.");
        return made;
      }
      const MendStep& step = steps[s];
      if (!gateHolds(step.gate, rmVersion)) continue;
      Statement rows = db.prepare(latin(step.query));
      while (rows.next()) {
        PlannedChange change{kind, int(s), rows.int64(0), {}, {}};
        if (step.column) {
          change.before = rows.value(1);
          change.after = rows.value(2);
        }
        const QString identity = changeIdentity(step, change.key);
        if (planned.contains(identity)) continue;
        planned.insert(identity);
        made.changes.push_back(std::move(change));
      }
      if (rows.failed()) {
        made.changes.clear();
        made.error =
            QStringLiteral("The mends of %1 could not be planned: %2").arg(latin(step.table), rows.errorMessage());
        return made;
      }
    }
  }
  return made;
}

MendPlan onlyRecords(const MendPlan& plan, const std::vector<ReportRecord>& records) {
  QSet<QString> named;
  for (const ReportRecord& record : records)
    named.insert(latin(record.where.table).toLower() + QLatin1Char('|') + QString::number(record.key));
  MendPlan only;
  only.error = plan.error;
  for (const PlannedChange& change : plan.changes)
    if (named.contains(latin(stepOf(change).table).toLower() + QLatin1Char('|') + QString::number(change.key)))
      only.changes.push_back(change);
  return only;
}

std::vector<std::pair<int, qint64>> countsByKind(const MendPlan& plan) {
  std::vector<std::pair<int, qint64>> counts;
  for (const PlannedChange& change : plan.changes) {
    if (counts.empty() || counts.back().first != change.kind) counts.emplace_back(change.kind, 0);
    ++counts.back().second;
  }
  return counts;
}

QString words(const MendPlan& plan) {
  QStringList kinds;
  for (const auto& [kind, count] : countsByKind(plan))
    kinds << QStringLiteral("%1 (%2)").arg(latin(mendKinds()[size_t(kind)].name)).arg(count);
  return QStringLiteral("Mend: ") + kinds.join(QStringLiteral(", "));
}

QString valueText(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("NULL");
  if (value.typeId() == QMetaType::QByteArray) return QStringLiteral("X'") + value.toByteArray().toHex() + '\'';
  if (value.typeId() != QMetaType::QString) return value.toString();
  QString quoted = QStringLiteral("\"");
  for (const QChar c : value.toString()) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\') + QString(c);
    else if (c == QLatin1Char('\n'))
      quoted += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r'))
      quoted += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t'))
      quoted += QStringLiteral("\\t");
    else
      quoted += c;
  }
  return quoted + QLatin1Char('"');
}

QString lineText(const PlannedChange& change) {
  const MendStep& step = stepOf(change);
  const QString record = QStringLiteral("%1 %2 %3: ").arg(latin(step.table), latin(step.keyColumn)).arg(change.key);
  if (!step.column) return record + QStringLiteral("removed");
  return record +
         QStringLiteral("%1 %2 -> %3").arg(latin(step.column), valueText(change.before), valueText(change.after));
}

QString refusal(RootsMagicDatabase& db, const MendPlan& plan) {
  QStringList tables;
  for (const PlannedChange& change : plan.changes) {
    const QString table = latin(stepOf(change).table);
    if (!tables.contains(table)) tables << table;
  }
  QStringList reasons;
  for (const QString& table : tables) {
    const QString reason = IndexOrders::changeRefusal(db, table);
    if (!reason.isEmpty()) reasons << reason;
  }
  return reasons.join(QLatin1Char('\n'));
}

QString apply(TreeChange& change, const MendPlan& plan) {
  if (plan.changes.empty()) return {};
  const QString refused = refusal(change.db(), plan);
  if (!refused.isEmpty()) return refused + QStringLiteral("\nNothing was mended.");
  if (!change.begin()) return change.error();
  change.setWords(words(plan));
  std::map<std::pair<int, int>, StepWriter> writers;
  for (const PlannedChange& planned : plan.changes) {
    auto found = writers.find({planned.kind, planned.step});
    if (found == writers.end())
      found = writers.emplace(std::make_pair(planned.kind, planned.step), writerFor(change, stepOf(planned))).first;
    StepWriter& writer = found->second;
    SqlValues values;
    if (stepOf(planned).column) {
      values = {planned.after, planned.key, planned.before};
      values.insert(values.end(), writer.stamp.begin(), writer.stamp.end());
    } else {
      values = {planned.key};
    }
    if (!writer.statement.execute(values)) {
      const QString error = writer.statement.errorMessage();
      change.rollback();
      return QStringLiteral("The tree refused a mend, so nothing was mended: ") + error;
    }
    if (change.db().changedRows() != 1) {
      change.rollback();
      return notAsPlanned(planned);
    }
  }
  writers.clear();
  if (!change.commit()) return change.error();
  return {};
}

QStringList rmnocaseIndexes(RootsMagicDatabase& db) {
  QStringList indexes;
  Statement found = db.prepare(
      QStringLiteral("SELECT m.name FROM main.sqlite_master AS m WHERE m.type = 'index' AND m.sql IS NOT NULL"
                     " AND EXISTS (SELECT 1 FROM pragma_index_xinfo(m.name) AS x WHERE x.key = 1 AND x.coll = "
                     "'RMNOCASE' COLLATE NOCASE)"
                     " ORDER BY m.rowid"));
  while (found.next()) indexes << found.text(0);
  return indexes;
}

QString treeOrder(RootsMagicDatabase& db) {
  const QueryResult order = db.select(QStringLiteral("SELECT rmnocase_order()"));
  return order.ok ? order.rows.text(0, 0) : QString();
}

QString rebuildRmnocaseIndexes(TreeChange& change) {
  RootsMagicDatabase& db = change.db();
  const QStringList indexes = rmnocaseIndexes(db);
  if (!change.begin()) return change.error();
  for (const QString& index : indexes) {
    if (!db.sqlExecute(QStringLiteral("REINDEX ") + quoteIdentifier(index))) {
      const QString error = db.errorMessage();
      change.rollback();
      return QStringLiteral("The index %1 could not be rebuilt, so no index was: %2").arg(index, error);
    }
  }
  if (!change.commit()) return change.error();
  // What was learnt of the indexes' orders no longer holds.
  IndexOrders::forget(db);
  return {};
}
}  // namespace Mends
