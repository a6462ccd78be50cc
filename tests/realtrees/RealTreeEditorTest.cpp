// Names and a place typed into the record editor of a real tree of each
// generation land where the tree's own indexes expect them.

#include "../windows/main/DataTab.h"
#include "RealTrees.h"

namespace {
struct RealTreeEditor : DataTab, ::testing::WithParamInterface<RealTree> {
  void openRealTree() {
    startWithModule();
    open(copyRealTree(folder, GetParam()));
    ASSERT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();
    window->tpField->setCurrentIndex(1);
  }
  int column(const char* heading) {
    const int found = oneLineHeadings().indexOf(s(heading));
    EXPECT_GE(found, 0) << heading;
    return found;
  }
  void addName(const char* surname, const char* given) {
    window->pbNewRecord->click();
    type(column("Surname"), s(surname));
    type(column("Given"), s(given));
    window->pbAccept->click();
  }
  void editFirstRow(const char* heading, const char* text) {
    selectRow(0);
    window->pbEdit->click();
    type(column(heading), s(text));
    window->pbAccept->click();
  }
  QString foundThrough(const char* index, const char* table, const char* column, const char* text) {
    return sql(s("SELECT COUNT(*) FROM %1 INDEXED BY %2 WHERE %3 = '%4'")
                   .arg(s(table), s(index), s(column), s(text).replace(s("'"), s("''"))));
  }
};
}  // namespace

TEST_P(RealTreeEditor, NamesAndAPlaceTypedIntoTheEditorKeepTheTreeConsistent) {
  openRealTree();
  choose(s("NameTable"));
  addName("Smith-Jones", "Mary-Ann");
  addName("O'Brien", "Se\xC3\xA1n");
  addName("O Brien", "Maryann");
  editFirstRow("Surname", "Fitz-Gerald");
  choose(s("PlaceTable"));
  editFirstRow("Name", "Stoke-on-Trent, Staffordshire, England");
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join(s(" | ")).toStdString();

  EXPECT_EQ(sql(s("SELECT rmnocase_order()")), s(GetParam().order));
  EXPECT_EQ(sql(s("PRAGMA integrity_check")), s("ok"));
  for (const char* surname : {"Smith-Jones", "O'Brien", "O Brien", "Fitz-Gerald"})
    EXPECT_EQ(foundThrough("idxSurname", "NameTable", "Surname", surname), s("1")) << surname;
  for (const char* given : {"Mary-Ann", "Se\xC3\xA1n", "Maryann"})
    EXPECT_EQ(foundThrough("idxGiven", "NameTable", "Given", given), s("1")) << given;
  EXPECT_EQ(foundThrough("idxPlaceName", "PlaceTable", "Name", "Stoke-on-Trent, Staffordshire, England"), s("1"));
}

INSTANTIATE_TEST_SUITE_P(EveryGeneration, RealTreeEditor, ::testing::ValuesIn(realTrees()),
                         [](const ::testing::TestParamInfo<RealTree>& info) {
                           QString name = QString::fromUtf8(info.param.file).section(QLatin1Char('.'), 0, 0);
                           return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });
