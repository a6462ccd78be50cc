#pragma once
// The verification report file: UTF-8 text, each report line exactly as shown
// (trailing blanks kept) followed by a line feed, the last one included; an
// empty report gives an empty file.

#include <QString>
#include <QStringList>

// Writes the whole file or nothing: the lines go to a temporary file beside
// the target that replaces it only once complete, so a failed write leaves an
// older report untouched. On failure *error says why.
bool writeVerifyReport(const QString& path, const QStringList& lines, QString* error);
