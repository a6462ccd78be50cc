// Real trees written by the genealogy program, of every generation we have:
// the module takes the order each was built in, so each is consistent as it
// comes, and stays so after names with hyphens, apostrophes, spaces and
// accents are written through an import.

#include "RealTrees.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"

#include <gtest/gtest.h>

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }

// Surname and given name pairs whose order differs between the two orders.
const QList<QPair<QString, QString>>& awkwardNames() {
  static const QList<QPair<QString, QString>> names{{u("Smith-Jones"), u("Mary-Ann")},
                                                    {u("Smith Jones"), u("Mary Ann")},
                                                    {u("SmithJones"), u("Maryann")},
                                                    {u("O'Brien"), u("Se\xC3\xA1n")},
                                                    {u("OBrien"), u("Sean")},
                                                    {u("O Brien"), u("S\xC3\xA9\x61n")},
                                                    {u("D\xE2\x80\x99"
                                                       "Arcy"),
                                                     u("Anne-Marie")},
                                                    {u("M\xC3\xBCller-L\xC3\xBC"
                                                       "denscheidt"),
                                                     u("J\xC3\xBCrgen")},
                                                    {u("co-op"), u("co'op")},
                                                    {u("de la Cruz"), u("Mar\xC3\xAD"
                                                                        "a Jos\xC3\xA9")}};
  return names;
}

QString scalar(RootsMagicDatabase& db, const QString& sql, const SqlValues& values = {}) {
  const QueryResult result = db.select(sql, values);
  EXPECT_TRUE(result.ok) << result.error.toStdString() << " in " << sql.toStdString();
  return result.ok && result.rows.rowCount() > 0 ? result.rows.text(0, 0) : QString();
}

void openWithModule(RootsMagicDatabase& db, const QString& path) {
  ASSERT_TRUE(db.connect(path)) << db.errorMessage().toStdString();
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath())) << db.errorMessage().toStdString();
}

// Imports the awkward names into NameTable as a "Tab Tilde" file would.
void importAwkwardNames(RootsMagicDatabase& db, const TempFolder& folder) {
  QByteArray bytes;
  for (const auto& name : awkwardNames()) bytes += name.first.toUtf8() + '\t' + name.second.toUtf8() + '~';
  const QString file = folder.write(u("names.txt"), bytes);
  const ImportOutcome done =
      importDelimitedFile(db, u("NameTable"), file, DelimitedVariant::TabTilde, {u("Surname"), u("Given")});
  ASSERT_TRUE(done.fatalError.isEmpty()) << done.fatalError.toStdString();
  ASSERT_EQ(done.recordsInserted, awkwardNames().size()) << done.firstRefusal.toStdString();
}

// Every written name is found through the name indexes, and the file is consistent.
void expectConsistentAndFound(RootsMagicDatabase& db) {
  EXPECT_EQ(scalar(db, u("PRAGMA integrity_check")), u("ok"));
  for (const auto& name : awkwardNames()) {
    SCOPED_TRACE(name.first.toStdString());
    EXPECT_EQ(scalar(db, u("SELECT COUNT(*) FROM NameTable INDEXED BY idxSurname WHERE Surname = ?1"), {name.first}),
              u("1"));
    EXPECT_EQ(scalar(db, u("SELECT COUNT(*) FROM NameTable INDEXED BY idxGiven WHERE Given = ?1"), {name.second}),
              u("1"));
  }
}
// Adds the awkward names in the tree's own order, then rebuilds `what` (an
// index, or every RMNOCASE index) in string order, as another tool might, and
// drops the template index, so that the names alone tell the order.
void rebuildWithAwkwardNames(const QString& path, const TempFolder& folder, const QString& what) {
  RootsMagicDatabase rebuilder;
  openWithModule(rebuilder, path);
  importAwkwardNames(rebuilder, folder);
  ASSERT_EQ(scalar(rebuilder, u("SELECT rmnocase_order('string')")), u("string"));
  ASSERT_TRUE(rebuilder.sqlExecute(u("REINDEX ") + what)) << rebuilder.errorMessage().toStdString();
  ASSERT_TRUE(rebuilder.sqlExecute(u("DROP INDEX idxSourceTemplateName")));
}
}  // namespace

TEST(RealTreeOrder, EachTreeIsConsistentAsItComesAndAfterAnImportOfAwkwardNames) {
  for (const RealTree& tree : realTrees()) {
    SCOPED_TRACE(tree.file);
    TempFolder folder;
    RootsMagicDatabase db;
    openWithModule(db, copyRealTree(folder, tree));
    EXPECT_EQ(scalar(db, u("SELECT rmnocase_order()")), u(tree.order));
    EXPECT_EQ(scalar(db, u("PRAGMA integrity_check")), u("ok"));
    importAwkwardNames(db, folder);
    expectConsistentAndFound(db);
  }
}

// Another tool may have rebuilt a newer tree's indexes in string order: the
// file then keeps string order, so what is written stays consistent with it.
TEST(RealTreeOrder, ATreeReindexedInStringOrderKeepsStringOrder) {
  TempFolder folder;
  const QString path = copyRealTree(folder, realTrees().back());
  {
    RootsMagicDatabase rebuilder;
    openWithModule(rebuilder, path);
    ASSERT_EQ(scalar(rebuilder, u("SELECT rmnocase_order('string')")), u("string"));
    ASSERT_TRUE(rebuilder.sqlExecute(u("REINDEX RMNOCASE"))) << rebuilder.errorMessage().toStdString();
  }
  RootsMagicDatabase db;
  openWithModule(db, path);
  EXPECT_EQ(scalar(db, u("SELECT rmnocase_order()")), u("string"));
  EXPECT_EQ(scalar(db, u("PRAGMA integrity_check")), u("ok"));
  importAwkwardNames(db, folder);
  expectConsistentAndFound(db);
}

// The built-in source template names decide; where that index is gone,
// another RMNOCASE index that holds hyphenated names decides instead.
TEST(RealTreeOrder, WithoutTheTemplateIndexAnotherIndexDecides) {
  TempFolder folder;
  const QString path = copyRealTree(folder, realTrees().back());
  rebuildWithAwkwardNames(path, folder, u("RMNOCASE"));
  RootsMagicDatabase db;
  openWithModule(db, path);
  EXPECT_EQ(scalar(db, u("SELECT rmnocase_order()")), u("string"));  // the generation alone would say word
  EXPECT_EQ(scalar(db, u("PRAGMA integrity_check")), u("ok"));
}

// Indexes that fit neither order (one in each) leave the generation's order.
TEST(RealTreeOrder, IndexesThatFitNeitherOrderLeaveTheGenerations) {
  TempFolder folder;
  const QString path = copyRealTree(folder, realTrees().back());
  rebuildWithAwkwardNames(path, folder, u("idxSurname"));
  RootsMagicDatabase db;
  openWithModule(db, path);
  EXPECT_EQ(scalar(db, u("SELECT rmnocase_order()")), u("word"));
}
