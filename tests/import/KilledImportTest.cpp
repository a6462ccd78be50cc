// A program killed in the middle of an import leaves the tree sound and as it
// was before, or, once the import is committed, as it is after.

#include "KilledAction.h"
#include "RootsMagicFixture.h"
#include "db/RootsMagicDatabase.h"
#include "textfiles/DelimitedImport.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(KilledImport, AnImportIsAllOrNothing) {
  TempFolder folder;
  const QString path = folder.file(s("tree.rmtree"));
  RootsMagicFixture(path).exec(
      s("INSERT INTO EventTable (EventID, EventType, Details) VALUES (1, 1, 'one'), "
        "(2, 2, 'two')"));
  const QString data =
      folder.write(s("large"), QByteArray("7\tA detail long enough to fill pages quickly~").repeated(20'000));
  KilledAction(path, s("KilledImportChild.ImportsAFile"), data).proveAllOrNothing();
}

// The child's part: it runs only when the test above starts it.
TEST(KilledImportChild, ImportsAFile) {
  const QString path = KilledActionChild::tree();
  if (path.isEmpty()) GTEST_SKIP() << "started by KilledImport";
  RootsMagicDatabase db;
  ASSERT_TRUE(db.connect(path));
  ASSERT_TRUE(db.loadModule(rmnocaseModulePath()));
  KilledActionChild::actionStarts();
  const ImportOutcome done = importDelimitedFile(db, s("EventTable"), KilledActionChild::argument(),
                                                 DelimitedVariant::TabTilde, {s("EventType"), s("Details")});
  KilledActionChild::actionEnded();
  EXPECT_TRUE(done.fatalError.isEmpty()) << done.fatalError.toStdString();
  EXPECT_EQ(done.recordsInserted, 20'000);
}
