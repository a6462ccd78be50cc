#include "RealTrees.h"

#include <QFile>
#include <gtest/gtest.h>

const std::vector<RealTree>& realTrees() {
  static const std::vector<RealTree> trees{{"rm7-sortdates.rmgc", "string"},
                                           {"rm8-converted-from-rm7.rmtree", "word"},
                                           {"rm8-small-royals.rmtree", "word"},
                                           {"rm9-sortdates.rmtree", "word"}};
  return trees;
}

QString copyRealTree(const TempFolder& folder, const RealTree& tree) {
  const QString source = QStringLiteral(TARNWICK_REAL_TREES_DIR "/") + QString::fromUtf8(tree.file);
  const QString copy = folder.file(QString::fromUtf8(tree.file));
  EXPECT_TRUE(QFile::copy(source, copy)) << source.toStdString();
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  return copy;
}
