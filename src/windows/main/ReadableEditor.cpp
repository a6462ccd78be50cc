// The record editor with Readable Values on: the line shows a record as the
// grid shows it and takes what people type, read back into what the table
// stores (db/ReadableValueReader) before anything is written. A date that
// reads as no date is said before it is kept as a text date; a name that is
// unknown or ambiguous is refused with its candidates, never guessed. Each
// loaded cell's tooltip gives its stored value. A code column offers its
// words, a link column completes names over the linked table.

#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "db/Statement.h"

#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <limits>

namespace {
constexpr int kMostCompletions = 20;
}  // namespace

QStringList MainWindow::startOneLine(qint64 rowid, const QStringList& storedRow) {
  if (recordsReadable.isEmpty()) return storedRow;
  oneLineReader = std::make_unique<ReadableValueReader>(*app().rsqlDB, recordsTable);
  loadedStored = storedRow;
  QStringList shown = storedRow;
  if (rowid != 0) {
    const DatabaseMethods::BoundQuery query =
        DatabaseMethods::rsSQL_GetOneShownRecord(recordsTable, recordsFields, rowid, recordsReadable);
    Statement record = app().rsqlDB->prepare(query.sql, query.values);
    if (record.next())
      for (int column = 0; column < shown.size() && column < record.columnCount(); ++column)
        shown[column] = record.text(column);
  }
  for (int column = 1; column < lbOneLine->columnCount(); ++column) {
    if (!recordsReadable.contains(recordsFields.value(column - 1))) continue;
    QTableWidgetItem* cell = lbOneLine->item(0, column);
    if (!cell) continue;
    cell->setToolTip(rowid != 0 ? QStringLiteral("Stored: ") + storedRow.value(column)
                                : QStringLiteral("Takes the value as readable values show it"));
  }
  return shown;
}

qint64 MainWindow::oneLineOwnerType(const QStringList& texts) {
  const int field = int(recordsFields.indexOf(QStringLiteral("OwnerType")));
  if (field < 0 || !oneLineReader) return 0;
  const int cell = field + 1;
  if (!loadedRow.isEmpty() && texts.value(cell) == loadedRow.value(cell)) return loadedStored.value(cell).toLongLong();
  return oneLineReader->read(QStringLiteral("OwnerType"), texts.value(cell)).stored.toLongLong();
}

std::optional<QStringList> MainWindow::storedOneLine(const QStringList& texts) {
  if (!oneLineReader) return texts;
  QStringList stored = texts;
  const qint64 ownerType = oneLineOwnerType(texts);
  for (int cell = 1; cell < texts.size() && cell - 1 < recordsFields.size(); ++cell) {
    const QString& field = recordsFields[cell - 1];
    if (recordsGenerated.value(cell - 1)) continue;
    // An untouched cell keeps its stored value exactly.
    if (!loadedRow.isEmpty() && texts[cell] == loadedRow.value(cell)) {
      stored[cell] = loadedStored.value(cell);
      continue;
    }
    const ValueReading reading = oneLineReader->read(field, texts[cell], ownerType);
    switch (reading.outcome) {
      case ValueReading::Outcome::Read: break;
      case ValueReading::Outcome::TextDate:
        if (!app().dialogs().confirm(
                QStringLiteral("\"%1\" in %2 is not a date the genealogy program reads. Keep it as a text date?")
                    .arg(texts[cell], field),
                ConfirmDefault::Cancel,
                QStringLiteral("A text date is kept as typed and does not sort with the other dates."))) {
          return std::nullopt;
        }
        break;
      case ValueReading::Outcome::NotTaken:
      case ValueReading::Outcome::Refused:
        app().dialogs().message(field + QStringLiteral(": ") + reading.reason);
        return std::nullopt;
    }
    stored[cell] = reading.stored;
  }
  return stored;
}

QWidget* MainWindow::oneLineEditor(QWidget* parent, int column) {
  if (!oneLineReader || column < 1) return nullptr;
  const QString field = recordsFields.value(column - 1);
  const ReadableKind kind = oneLineReader->kindOf(field);
  if (kind.kind == ReadableKind::Code) {
    auto* words = new QComboBox(parent);
    words->setObjectName(QStringLiteral("cbOneLineWords"));
    words->setEditable(true);  // the number is taken too
    words->setInsertPolicy(QComboBox::NoInsert);
    words->addItems(codeWords(kind.code));
    return words;
  }
  if (kind.kind != ReadableKind::Link) return nullptr;
  auto* line = new QLineEdit(parent);
  line->setMaxLength(std::numeric_limits<int>::max());
  auto* names = new QStandardItemModel(line);
  auto* completer = new QCompleter(names, line);
  // The names come already matched at the first level (accents and case
  // ignored), which the completer's own prefix match would undo.
  completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer->setCompletionRole(Qt::UserRole);
  line->setCompleter(completer);
  connect(line, &QLineEdit::textEdited, line, [this, line, names, completer, field](const QString& typed) {
    names->clear();
    if (typed.isEmpty() || !oneLineReader) return;
    for (const LinkCandidate& candidate :
         oneLineReader->complete(field, typed, kMostCompletions, oneLineOwnerType(oneLineTexts()))) {
      // Shown with what tells it from others of its name; the exact text goes in.
      auto* item = new QStandardItem(candidate.details.isEmpty()
                                         ? candidate.exact
                                         : candidate.exact + QStringLiteral("  —  ") + candidate.details);
      item->setData(candidate.exact, Qt::UserRole);
      names->appendRow(item);
    }
    completer->complete();
  });
  connect(completer, QOverload<const QString&>::of(&QCompleter::activated), line, [line](const QString& chosen) {
    line->setText(chosen);
    line->setModified(true);
  });
  return line;
}
