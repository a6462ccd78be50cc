// Progress for the check run, which counts in 47 checks rather than in rows.

#include "windows/common/LongWork.h"

#include <QProgressDialog>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

TEST(CheckProgress, AppearsForWorkCountedInAFewLargeSteps) {
  QWidget owner;
  owner.show();
  LongWork work(&owner, QStringLiteral("Verifying the database..."), 0, true);
  EXPECT_TRUE(work.update(0, 47));
  EXPECT_EQ(owner.findChild<QProgressDialog*>(QStringLiteral("LongWorkProgress")), nullptr);
  QThread::msleep(LongWork::kShowAfterMs + 100);
  EXPECT_TRUE(work.update(1, 47));  // the next check, long after the start
  EXPECT_NE(owner.findChild<QProgressDialog*>(QStringLiteral("LongWorkProgress")), nullptr);
}
