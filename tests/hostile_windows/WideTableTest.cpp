// A table of 70 columns: the grid shows PriKey and the first 59 with the
// column-limit message, and neither an edit nor an add ever writes the
// columns it does not show.

#include "HostileTree.h"

namespace {
constexpr int kColumns = 70;
constexpr int kShown = 59;  // table columns in a grid capped at 60

// c1 ... c70; each column past the 59th has a default, one of them NOT NULL.
QString wideTableSql() {
  QStringList columns;
  QStringList values;
  for (int c = 1; c <= kColumns; ++c) {
    QString column = QStringLiteral("c%1 TEXT").arg(c);
    if (c > kShown) column += QStringLiteral(" DEFAULT 'd%1'").arg(c);
    if (c == kColumns) column += QStringLiteral(" NOT NULL");
    columns << column;
    values << QStringLiteral("'v%1'").arg(c);
  }
  return QStringLiteral("CREATE TABLE Wide (%1); INSERT INTO Wide VALUES (%2);")
      .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

QString hiddenColumns(const char* rowid) {
  QStringList names;
  for (int c = kShown + 1; c <= kColumns; ++c) names << QStringLiteral("c%1").arg(c);
  return QStringLiteral("SELECT %1 FROM Wide WHERE rowid = %2").arg(names.join(QStringLiteral(" || ' ' || ")), s(rowid));
}

QString expectedHidden(char prefix) {
  QStringList texts;
  for (int c = kShown + 1; c <= kColumns; ++c) texts << QLatin1Char(prefix) + QString::number(c);
  return texts.join(QLatin1Char(' '));
}

struct WideTable : HostileTree {};
}  // namespace

TEST_F(WideTable, TheGridIsCappedAndEditsAndAddsLeaveTheHiddenColumnsAlone) {
  startAndOpen(buildTree(wideTableSql()));
  choose(s("Wide"));
  EXPECT_EQ(dialogs->messages, QStringList{s("Cannot show all the 71 fields. A listbox can only show 64 columns.\r"
                                             "Will show the first 60")});
  ASSERT_EQ(grid().columnCount(), kShown + 1);
  EXPECT_EQ(window->lbOneLine->columnCount(), kShown + 1);
  EXPECT_EQ(gridHeadings().last(), s("c59"));

  selectRow(0);
  window->pbEdit->click();
  type(1, s("first"));
  type(kShown, s("last shown"));
  window->pbAccept->click();
  window->pbNewRecord->click();
  type(1, s("new"));
  type(kShown, s("new last"));
  window->pbAccept->click();

  EXPECT_EQ(dialogs->messages.size(), 1) << dialogs->messages.join(s(" | ")).toStdString();
  EXPECT_EQ(sql(s("SELECT c1 || ' ' || c2 || ' ' || c59 FROM Wide WHERE rowid = 1")), s("first v2 last shown"));
  EXPECT_EQ(sql(hiddenColumns("1")), expectedHidden('v'));
  EXPECT_EQ(sql(s("SELECT c1 || ' ' || typeof(c2) || ' ' || c59 FROM Wide WHERE rowid = 2")), s("new null new last"));
  EXPECT_EQ(sql(hiddenColumns("2")), expectedHidden('d'));
  EXPECT_EQ(gridRow(1).size(), kShown + 1);
}
