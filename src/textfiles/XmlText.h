#pragma once
// Making any text safe for an XML 1.0 document: element names from column
// names, character data and comment text.

#include <QDateTime>
#include <QString>

namespace XmlText {
// A column name as an element name. Every character that cannot stand in an
// XML name becomes "_", and so do ":" (it would read as a namespace prefix)
// and characters beyond the Basic Multilingual Plane (older readers refuse
// them); when the first character cannot start a name, "_" is put in front.
// "2nd name" gives "_2nd_name", "a:b" gives "a_b", "" gives "_".
QString elementName(const QString& columnName);
// The text with every character that XML 1.0 cannot carry (control
// characters other than tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF) replaced by U+FFFD. Unchanged text is
// returned as it is, without a copy.
QString characters(const QString& text);
// The export's comment: created at the given moment, for the database file
// (its name, without folder). "--" cannot stand in a comment and becomes "- -".
QString exportComment(const QDateTime& created, const QString& databaseFileName);
}  // namespace XmlText
