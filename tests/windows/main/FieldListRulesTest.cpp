// The rules behind the field lists, over plain lists of names.

#include "windows/main/FieldListRules.h"

#include <gtest/gtest.h>
#include <vector>

using namespace FieldListRules;

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
QStringList names(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << s(text);
  return list;
}
}  // namespace

TEST(ImportFieldOrderRule, MarksPrimaryKeyColumnsAndPadsToThePreview) {
  struct Case {
    const char* what;
    QStringList flags;
    int previewRows;
    QStringList importRows;
    QStringList previewColumnZero;
    bool warn;
  };
  const QStringList columns = names({"Code", "Label", "Note"});
  const std::vector<Case> cases{
      {"no preview", names({"True", "False", "False"}), 0, names({"*pkCode", "Label", "Note"}), {}, true},
      {"any letter case", names({"false", "TRUE", "False"}), 0, names({"Code", "*pkLabel", "Note"}), {}, true},
      {"no key column", names({"False", "False", "False"}), 0, names({"Code", "Label", "Note"}), {}, false},
      {"flags missing", {}, 0, names({"Code", "Label", "Note"}), {}, false},
      {"more preview rows", names({"True", "False", "False"}), 5,
       names({"*pkCode", "Label", "Note", "Not Imported", "Not Imported"}), names({"Code", "Label", "Note", "", ""}),
       true},
      {"fewer preview rows", names({"True", "False", "False"}), 2, names({"*pkCode", "Label", "Note"}),
       names({"Code", "Label"}), true},
  };
  for (const Case& c : cases) {
    const ImportFieldOrder order = importFieldOrder(columns, c.flags, c.previewRows);
    EXPECT_EQ(order.importRows, c.importRows) << c.what;
    EXPECT_EQ(order.previewColumnZero, c.previewColumnZero) << c.what;
    EXPECT_EQ(order.warnPrimary, c.warn) << c.what;
  }
  const ImportFieldOrder none = importFieldOrder({}, {}, 2);
  EXPECT_EQ(none.importRows, names({"Not Imported", "Not Imported"}));
  EXPECT_EQ(none.previewColumnZero, (QStringList{QString(), QString()}));
}

TEST(DropRule, AppendsOnlyNamesTheListDidNotHoldInAnyLetterCase) {
  const QStringList held = names({"Surname", "PriKey"});
  EXPECT_EQ(appendDroppedNames(held, names({"surname"})), held);
  EXPECT_EQ(appendDroppedNames(held, names({"PRIKEY"})), held);
  EXPECT_EQ(appendDroppedNames(held, names({"Given"})), names({"Surname", "PriKey", "Given"}));
  EXPECT_EQ(appendDroppedNames({}, names({"Given"})), names({"Given"}));
  // Several items: each is compared with the rows from before the drop only.
  EXPECT_EQ(appendDroppedNames(held, names({"Given", "SURNAME", "Sex"})), names({"Surname", "PriKey", "Given", "Sex"}));
  EXPECT_EQ(appendDroppedNames(held, names({"Given", "given"})), names({"Surname", "PriKey", "Given", "given"}));
  EXPECT_EQ(appendDroppedNames(held, QStringList{QString()}), held);
}

TEST(DropRule, DraggedRowsTravelAsOneNameALine) {
  EXPECT_EQ(dragText(names({"PriKey"})), s("PriKey"));
  EXPECT_EQ(namesInDroppedText(dragText(names({"Given", "Surname"}))), names({"Given", "Surname"}));
  EXPECT_EQ(namesInDroppedText(s("Given\r\nSurname\r\n\nSex\r")), names({"Given", "Surname", "Sex"}));
  EXPECT_TRUE(namesInDroppedText(QString()).isEmpty());
}

TEST(ReorderRule, RowsLandBeforeOrAfterTheRowUnderThePointer) {
  EXPECT_EQ(insertionRow(2, false, 4), 2);
  EXPECT_EQ(insertionRow(2, true, 4), 3);
  EXPECT_EQ(insertionRow(3, true, 4), 4);
  EXPECT_EQ(insertionRow(-1, false, 4), 4);  // below the last row
  EXPECT_EQ(insertionRow(7, false, 4), 4);
}

TEST(ReorderRule, MovedRowsKeepTheirOrderAtTheirNewPlace) {
  struct Case {
    QList<int> moved;
    int insertBefore;
    QList<int> order;
  };
  for (const Case& c : std::vector<Case>{{{0}, 2, {1, 0, 2, 3}},
                                         {{0}, 4, {1, 2, 3, 0}},
                                         {{3}, 0, {3, 0, 1, 2}},
                                         {{2}, 2, {0, 1, 2, 3}},
                                         {{2}, 3, {0, 1, 2, 3}},
                                         {{1, 3}, 0, {1, 3, 0, 2}},
                                         {{3, 1}, 4, {0, 2, 1, 3}},
                                         {{9}, 0, {0, 1, 2, 3}}}) {
    EXPECT_EQ(orderAfterMove(4, c.moved, c.insertBefore), c.order) << c.moved.first() << " before " << c.insertBefore;
  }
}

TEST(ReorderRule, PreviewTakesTheListAsFarAsBothHaveRows) {
  EXPECT_EQ(previewColumnZeroAfterReorder(names({"Label", "*pkCode", "Note"}), names({"Code", "Label", "Note"})),
            names({"Label", "*pkCode", "Note"}));
  EXPECT_EQ(previewColumnZeroAfterReorder(names({"Label", "Not Imported", "*pkCode"}), names({"Code", ""})),
            names({"Label", "Not Imported"}));
  EXPECT_EQ(previewColumnZeroAfterReorder(names({"Label"}), names({"Code", "Label", "Note"})),
            names({"Label", "Label", "Note"}));
  EXPECT_TRUE(previewColumnZeroAfterReorder(names({"Label"}), {}).isEmpty());
}
