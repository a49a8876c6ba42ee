#include "platform/InstanceLock.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString holderPath() { return testsupport::binDir() + "/lock_holder"; }

void startHolder(QProcess &p, const QString &name)
{
    p.start(holderPath(), {name});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForReadyRead(10000));
    ASSERT_EQ(p.readLine().trimmed(), "held");
}

}  // namespace

TEST(InstanceLock, SecondProcessSeesItTakenUntilReleased)
{
    testsupport::IsolatedUser user;
    QProcess first;
    startHolder(first, "MyMutex2");

    platform::InstanceLock mine("MyMutex2");
    EXPECT_FALSE(mine.tryAcquire());

    first.write("\n");
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(mine.tryAcquire());

    QProcess second;
    second.start(holderPath(), {"MyMutex2"});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), "taken");
}

TEST(InstanceLock, CrashedHolderDoesNotBlock)
{
    testsupport::IsolatedUser user;
    QProcess holder;
    startHolder(holder, "MyMutex2");
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    platform::InstanceLock mine("MyMutex2");
    EXPECT_TRUE(mine.tryAcquire());
}
