#pragma once
// Stored values of a tree as words: the program's fixed codes (sex, proof,
// name types...), the owner types that say which table an OwnerID points
// into, blobs that hold text, day-number times, and the tree's date format
// setting. Pure functions of the stored value.
//
//   codeWord(CodeKind::Sex, 1);        // "Female"
//   dayNumberText(45921.6025);         // local date and time of that UTC moment

#include "format/RmDate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

enum class CodeKind { Sex, YesNo, Proof, NameType, PlaceType, TaskStatus, Color, OwnerType };

// The kind by its name in SQL ("sex", "yesno", "proof", "nametype",
// "placetype", "taskstatus", "color", "ownertype").
std::optional<CodeKind> codeKindNamed(QStringView name);
// The word for a code; a code without a fixed meaning shows as its number.
QString codeWord(CodeKind kind, qint64 code);
// The inverse: the code whose word this is, case ignored ("female" is 1), or
// the code written as a number; nothing for a word no code of the kind has.
std::optional<qint64> codeOfWord(CodeKind kind, QStringView word);
// The words a column of the kind offers to choose from, in the order of their
// codes: every code with a fixed meaning ("Male", "Female", "Unknown").
QStringList codeWords(CodeKind kind);

// What an OwnerType points at: 0 person, 1 family, 2 event, 3 source,
// 4 citation, 5 place, 6 task, 7 name, 11 media, 14 place detail, 18 task
// folder. The names are those rm_link() takes; empty for other numbers.
QString ownerKind(qint64 ownerType);

// A blob as the text it holds (UTF-8, the byte-order mark left out), or
// "(binary, N bytes)" when it is not text.
QString blobText(const QByteArray& bytes);

// Days since 30 December 1899 (UTC), as the local date and time
// "yyyy-MM-dd hh:mm:ss".
QString dayNumberText(double days);

// The DateFormat setting in the version record (ConfigTable.DataRec of
// RecType 1); 0 when it has none.
int dateFormatSettingOf(const QByteArray& dataRec);
