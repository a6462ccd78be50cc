#include "textfiles/XmlExport.h"

#include "db/DatabaseMethods.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/BufferedOutput.h"
#include "textfiles/ExportProgress.h"
#include "textfiles/XmlText.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <vector>

namespace {
constexpr qsizetype kPendingCharacters = 1 << 16;

QString flag(const QString& trueOrFalse) {
  return trueOrFalse.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? QStringLiteral("true")
                                                                                : QStringLiteral("false");
}

void writeField(QXmlStreamWriter& xml, const QString& name, const QString& type, const QString& primary,
                const QString& notNull, const QString& length) {
  xml.writeEmptyElement(QStringLiteral("field"));
  xml.writeAttribute(QStringLiteral("Name"), XmlText::characters(name));
  xml.writeAttribute(QStringLiteral("FieldType"), type);
  xml.writeAttribute(QStringLiteral("Primary"), primary);
  xml.writeAttribute(QStringLiteral("NotNull"), notNull);
  xml.writeAttribute(QStringLiteral("ByteLength"), XmlText::characters(length));
}

// A reader turns a bare carriage return into a line feed, so it is written
// as a character reference and reads back as itself.
void writeValue(QXmlStreamWriter& xml, const QString& name, const QString& text) {
  xml.writeStartElement(name);
  qsizetype start = 0;
  for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', start)) {
    xml.writeCharacters(text.mid(start, cr - start));
    xml.writeEntityReference(QStringLiteral("#13"));
    start = cr + 1;
  }
  xml.writeCharacters(start == 0 ? text : text.mid(start));
  xml.writeEndElement();
}

// The row id entry when "PriKey" leads the chosen fields, then each chosen
// column in the table's order.
void writeSchema(QXmlStreamWriter& xml, const RowSet& columns, const QStringList& chosenFields) {
  xml.writeStartElement(QStringLiteral("schema"));
  if (!chosenFields.isEmpty() && chosenFields.first().compare(QStringLiteral("PriKey"), Qt::CaseInsensitive) == 0)
    writeField(xml, QStringLiteral("rowid"), QStringLiteral("Int64"), QStringLiteral("true"), QStringLiteral("true"),
               QStringLiteral("Variable, Max 8"));
  for (int row = 0; row < columns.rowCount(); ++row) {
    const QString name = columns.text(row, QStringLiteral("ColumnName"));
    if (!chosenFields.contains(name, Qt::CaseInsensitive)) continue;
    writeField(xml, name, RootsMagicDatabase::FieldType(columns.int64(row, QStringLiteral("FieldType"))),
               flag(columns.text(row, QStringLiteral("IsPrimary"))), flag(columns.text(row, QStringLiteral("NotNull"))),
               columns.text(row, QStringLiteral("Length")));
  }
  xml.writeEndElement();
}
}  // namespace

ExportOutcome exportXml(RootsMagicDatabase& db, const QString& table, const QStringList& chosenFields,
                        const QStringList& sortFields, const QString& exportRoot, const ProgressCallback& progress) {
  using namespace ExportFiles;
  const QDateTime created = GeneralMethods::now();
  ExportOutcome outcome;
  QSaveFile file;
  const QString prefix = GeneralMethods::rsAlphaDateTime(3, created) + QStringLiteral("XML_");
  if (!startExportFile(outcome, file, exportRoot, QString::fromLatin1(kXmlFolderName), prefix, table))
    return outcome;

  Statement query = db.prepare(DatabaseMethods::rsSQL_GetCertainFields(table, chosenFields, sortFields));
  const QueryResult columns = query.failed() ? QueryResult() : db.fieldSchema(table);
  if (query.failed() || !columns.ok) {
    // Nothing is written: an XML file without its data would only mislead.
    outcome.status = ExportStatus::QueryFailed;
    outcome.messages << (query.failed() ? query.errorMessage() : columns.error) << invalidRecordSetMessage();
    return outcome;
  }

  // The writer fills a text that goes to the file in large UTF-8 blocks: a
  // device would be called for every tag. Written to a text, the writer's
  // declaration would name no encoding, so the declaration is written here.
  BufferedOutput out(file);
  QString pending;
  const auto drain = [&out, &pending]() {
    const QByteArray utf8 = pending.toUtf8();
    out.append(utf8.constData(), utf8.size());
    pending.resize(0);
  };
  static const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  out.append(kDeclaration, qsizetype(sizeof kDeclaration - 1));
  QXmlStreamWriter xml(&pending);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeComment(XmlText::exportComment(created, QFileInfo(db.databaseFile()).fileName()));
  xml.writeStartElement(QStringLiteral("sqlite"));
  xml.writeStartElement(QStringLiteral("table"));
  xml.writeAttribute(QStringLiteral("Name"), XmlText::characters(table));
  writeSchema(xml, columns.rows, chosenFields);

  xml.writeStartElement(QStringLiteral("data"));
  std::vector<QString> names;
  for (int column = 0; column < query.columnCount(); ++column)
    names.push_back(XmlText::elementName(query.columnName(column)));
  const qint64 total = progress ? ExportProgress::rowTotal(db, table) : 0;
  int size = 0;
  while (query.next()) {
    xml.writeStartElement(QStringLiteral("row"));
    for (size_t column = 0; column < names.size(); ++column) {
      const char* value = query.textData(int(column), &size);
      writeValue(xml, names[column], XmlText::characters(QString::fromUtf8(value, size)));
    }
    xml.writeEndElement();
    if (pending.size() >= kPendingCharacters) drain();
    ++outcome.rows;
    if (!ExportProgress::due(outcome.rows)) continue;
    if (out.failed()) break;
    if (!reportProgress(progress, outcome.rows, total)) {
      file.cancelWriting();
      outcome.status = ExportStatus::Cancelled;
      outcome.messages << cancelledMessage(outcome.fileName);
      return outcome;
    }
  }
  if (query.failed()) {
    // The database stopped part-way; the unfinished document is discarded.
    outcome.status = ExportStatus::QueryFailed;
    outcome.messages << query.errorMessage() << invalidRecordSetMessage();
    return outcome;
  }
  reportProgress(progress, outcome.rows, total);
  xml.writeEndDocument();
  drain();
  // An uncommitted file is removed with the QSaveFile, leaving any older one.
  QString problem = out.flushBlock() ? QString() : out.failure();
  if (problem.isEmpty() && xml.hasError()) problem = QStringLiteral("the document could not be written");
  if (problem.isEmpty() && !file.commit()) problem = file.errorString();
  if (!problem.isEmpty()) {
    outcome.status = ExportStatus::WriteFailed;
    outcome.messages << cannotWriteFileMessage(outcome.filePath, problem);
    return outcome;
  }
  outcome.messages << exportCompleteMessage(outcome.fileName);
  return outcome;
}
