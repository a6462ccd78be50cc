// Exports that cannot be written: a file where the export folder should be,
// a folder that cannot be written, and a disk that fills up part-way. Each
// says why, and an older export of the same name stays whole.

#include "HostileTree.h"

#include <QDirIterator>

namespace {
const char* kFolk =
    "CREATE TABLE Folk (Name TEXT, Born TEXT);"
    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000)"
    " INSERT INTO Folk SELECT printf('person %05d ', i) || hex(zeroblob(40)), 1800 + i % 200 FROM k;";

struct ExportOutput : HostileTree {
  // An older export in each variant's folder.
  void writeOlderExports() {
    for (const ExportButton& b : exportButtons()) {
      ASSERT_TRUE(QDir().mkpath(exportFolder(b)));
      QFile file(exportPath(b, s("Folk")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("an older export");
    }
  }
  // Every file under the export root, relative to it.
  QStringList filesUnderRoot() {
    QStringList paths;
    QDirIterator items(exportsRoot, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (items.hasNext()) paths << QDir(exportsRoot).relativeFilePath(items.next());
    paths.sort();
    return paths;
  }
  QStringList olderExports() {
    QStringList paths;
    for (const ExportButton& b : exportButtons()) paths << s(b.folder) + QLatin1Char('/') + exportName(b, s("Folk"));
    paths.sort();
    return paths;
  }
};
}  // namespace

// A file where a folder should be, or a folder where the file should be:
// each export says which and why, and leaves what was there alone.
TEST_F(ExportOutput, WhatStandsInTheWayOfAnExportIsReported) {
  startAndOpen(buildTree(s(kFolk)));
  choose(s("Folk"));
  const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
  const auto putFile = [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("in the way");
  };
  for (const ExportButton& b : exportButtons()) {
    SCOPED_TRACE(b.folder);
    QDir(exports.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(exports.path()));

    setExportRoot(exports.file(s("file/ExportedData")));  // a file above the export folder
    putFile(exports.file(s("file")));
    EXPECT_EQ(press(b.button), QStringList{s("Cannot create the folder ") + native(exportsRoot) + s(": Not a directory")});

    setExportRoot(exports.file(s("ExportedData")));  // a file named like the variant's folder
    ASSERT_TRUE(QDir().mkpath(exportsRoot));
    putFile(exportFolder(b));
    EXPECT_EQ(press(b.button), QStringList{s("Cannot create the folder ") + native(exportFolder(b)) +
                                           s(": a file of that name is in the way")});
    EXPECT_EQ(fileBytes(exportFolder(b)), QByteArray("in the way"));

    QFile::remove(exportFolder(b));  // a folder named like the export file
    ASSERT_TRUE(QDir().mkpath(exportPath(b, s("Folk")) + s("/inside")));
    const QStringList shown = press(b.button);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(s("Cannot create the file ") + native(exportPath(b, s("Folk"))) + s(": ")))
        << shown.first().toStdString();
    EXPECT_TRUE(QFileInfo(exportPath(b, s("Folk")) + s("/inside")).isDir());
  }
}

TEST_F(ExportOutput, AFolderThatCannotBeWrittenIsReportedAndOlderExportsStay) {
  startAndOpen(buildTree(s(kFolk)));
  choose(s("Folk"));
  writeOlderExports();
  ReadOnlyFolder readOnly(exports.path());
  if (readOnly.how.isEmpty()) GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly.whyNot.toStdString();
  RecordProperty("ReadOnlyBy", readOnly.how.toStdString());
  setExportRoot(readOnly.path + s("/ExportedData"));
  for (const ExportButton& b : exportButtons()) {
    const QStringList shown = press(b.button);
    ASSERT_EQ(shown.size(), 1) << b.folder;
    EXPECT_TRUE(shown.first().startsWith(s("Cannot create the file ") +
                                         QDir::toNativeSeparators(exportPath(b, s("Folk"))) + s(": ")))
        << shown.first().toStdString();
    EXPECT_EQ(fileBytes(exportPath(b, s("Folk"))), QByteArray("an older export")) << b.folder;
  }
  EXPECT_EQ(filesUnderRoot(), olderExports());
}

TEST_F(ExportOutput, ADiskThatFillsUpLeavesTheOlderExportWholeAndSaysSo) {
  startAndOpen(buildTree(s(kFolk)));
  choose(s("Folk"));
  writeOlderExports();
  FileSizeLimit full(64 * 1024);
  ASSERT_TRUE(full.active());
  for (const ExportButton& b : exportButtons()) {
    EXPECT_EQ(press(b.button), QStringList{s("Cannot write the file ") +
                                           QDir::toNativeSeparators(exportPath(b, s("Folk"))) +
                                           s(": File too large. Any earlier file of that name is unchanged.")})
        << b.folder;
    EXPECT_EQ(fileBytes(exportPath(b, s("Folk"))), QByteArray("an older export")) << b.folder;
  }
  EXPECT_EQ(filesUnderRoot(), olderExports());
}

// Installed system-wide, the program's folder is not the user's to write: the
// exports go to Tarnwick/ExportedData in the documents folder instead, and
// the message names the file with its full folder.
TEST_F(ExportOutput, AnUnwritableProgramFolderSendsTheExportToTheDocumentsFolder) {
  startAndOpen(buildTree(s("CREATE TABLE Folk (Name TEXT); INSERT INTO Folk VALUES ('Anna');")));
  choose(s("Folk"));
  const QString program = exports.file(s("bin"));
  const QString documents = exports.file(s("Documents"));
  ASSERT_TRUE(QDir().mkpath(program));
  ReadOnlyFolder readOnly(program);
  if (readOnly.how.isEmpty())
    GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly.whyNot.toStdString();
  setExportRootForTesting(std::nullopt);
  setExportPlacesForTesting(ExportFiles::ExportPlaces{readOnly.path, documents});
  exportsRoot = documents + s("/Tarnwick/ExportedData");
  for (const ExportButton& b : exportButtons()) {
    const QString file = exportPath(b, s("Folk"));
    EXPECT_EQ(press(b.button), QStringList{s("Export complete: ") + QDir::toNativeSeparators(file)}) << b.folder;
    EXPECT_TRUE(fileBytes(file).contains("Anna")) << b.folder;
  }
  EXPECT_FALSE(QFileInfo::exists(readOnly.path + s("/ExportedData")));
}
