#pragma once
// Cutting one record into its tab-separated fields, in one scan of the
// record. The first record of a file fixes how many fields every record has:
// a record with c tabs has c + 1 fields; a later record with fewer gives empty
// texts for the missing ones and one with more loses the extra ones.
//
//   const qsizetype count = fieldCount(first);
//   std::vector<QByteArrayView> pieces;
//   splitFields(record, count, pieces);   // exactly count pieces

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

// Tabs in the record, plus one.
qsizetype fieldCount(QByteArrayView record);

// The first count fields of the record, as views into it; empty views where
// the record has fewer. The scan stops after the count-th field.
void splitFields(QByteArrayView record, qsizetype count, std::vector<QByteArrayView>& fields);

// Field text: the field's bytes read as UTF-8, a byte-order mark at its start
// included (QString::fromUtf8 would drop it). The import refuses records that
// are not UTF-8 before they get here; anything else still becomes replacement
// characters rather than being lost.
QString fieldText(QByteArrayView field);

// The first count fields of the record as texts.
QStringList fieldTexts(QByteArrayView record, qsizetype count);
