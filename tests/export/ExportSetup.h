#pragma once
// A RootsMagic file with a few small tables, the connection the exports use
// (RMNOCASE loaded), an export root in a temporary folder and a fixed clock:
// 14 March 2025, 09:32:05, so files are named 250314_0932...

#include "RootsMagicFixture.h"
#include "db/GeneralMethods.h"
#include "db/RootsMagicDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

inline QString s(const char* text) { return QString::fromUtf8(text); }

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The names in a folder, sorted; a leftover temporary file would show here.
inline QStringList folderItems(const QString& path) {
  return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class ExportSetup : public ::testing::Test {
protected:
  void SetUp() override {
    GeneralMethods::setNowForTesting(QDateTime(QDate(2025, 3, 14), QTime(9, 32, 5)));
    tree.exec(s("CREATE TABLE Names (Given TEXT NOT NULL, Surname VARCHAR(25));"
                "INSERT INTO Names VALUES ('Ann', 'Boyd'), ('Carl', 'Dunn');"));
  }
  void TearDown() override { GeneralMethods::setNowForTesting(std::nullopt); }

  // Opens the export's own connection once the fixture holds its rows.
  RootsMagicDatabase& db() {
    if (!connection.isConnected()) {
      tree.close();
      EXPECT_TRUE(connection.connect(tree.path())) << connection.errorMessage().toStdString();
      EXPECT_TRUE(connection.loadModule(rmnocaseModulePath())) << connection.errorMessage().toStdString();
    }
    return connection;
  }

  TempFolder folder;
  RootsMagicFixture tree{folder.file(s("tree.rmtree"))};
  QString root = folder.file(s("ExportedData"));

private:
  RootsMagicDatabase connection;
};
