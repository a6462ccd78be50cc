#pragma once
// What the operations share: their work folders beside the tree, fresh
// copies of the tree, opening it as the application does, and comparing
// result files.

#include "Operations.h"

#include <QString>
#include <QStringList>

class RootsMagicDatabase;

namespace BenchFiles {
// <tree folder>/work/<name>, emptied and made anew.
QString freshFolder(const BenchContext& context, const QString& name);
// <tree folder>/work/<name>, made when missing and kept as it is.
QString folder(const BenchContext& context, const QString& name);
// A copy of the tree at target, written to disk before it is returned so that
// no write-back of the copy falls into the timed part. Empty on failure.
QString freshTreeCopy(const BenchContext& context, const QString& target, QString& error);
// Connects and loads the RMNOCASE module, as opening a database in the window does.
bool openTree(RootsMagicDatabase& db, const QString& path, const BenchContext& context, QString& error);
// "PriKey" and every column of the table: the export lists with every field checked.
QStringList everyField(RootsMagicDatabase& db, const QString& table);
// The only file in a folder, or empty when there is not exactly one.
QString onlyFileIn(const QString& folderPath);
// Empty when both files hold the same bytes, otherwise where they part.
QString differenceBetween(const QString& first, const QString& second);
qint64 fileSize(const QString& path);
}  // namespace BenchFiles
