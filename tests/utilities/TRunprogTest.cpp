#include "utilities/TRunprog.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

QStringList sh(const char *script)
{
    return {QStringLiteral("-c"), QString::fromLatin1(script)};
}

}  // namespace

TEST(TRunprog, EchoesItsInputBack)
{
    TRunprog runner;
    runner.setInput("first line\nsecond line");
    EXPECT_EQ(runner.Execute(QStringLiteral("cat"), {}), TRunprog::Ended);
    EXPECT_EQ(runner.output(), QByteArray("first line\nsecond line"));
    EXPECT_TRUE(runner.errorText().isEmpty());
    EXPECT_EQ(runner.exitCode(), 0);
}

TEST(TRunprog, KeepsBothStreamsApartAndPassesArgumentsAsTheyAre)
{
    TRunprog runner;
    // No shell between the runner and the child: quotes, blanks and "$" reach it untouched.
    ASSERT_EQ(runner.Execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\"; printf err >&2"),
                                                         QStringLiteral("sh"), QStringLiteral("a \"b\" $HOME")}),
              TRunprog::Ended);
    EXPECT_EQ(runner.output(), QByteArray("a \"b\" $HOME"));
    EXPECT_EQ(runner.errorText(), QByteArray("err"));
}

TEST(TRunprog, ResultIsTheEndOfTheRunWithoutCallbackAndTheExitCodeWithOne)
{
    TRunprog plain;
    EXPECT_EQ(plain.Execute(QStringLiteral("/bin/sh"), sh("exit 7")), TRunprog::Ended);
    EXPECT_EQ(plain.exitCode(), 7);

    TRunprog polled;
    int passes = 0;
    EXPECT_EQ(polled.Execute(QStringLiteral("/bin/sh"), sh("exit 7"), [&](TRunprog &) { ++passes; return 0; }), 7);
    EXPECT_GT(passes, 0);
}

TEST(TRunprog, CollectsOutputOfEverySizeWithoutStalling)
{
    // 0, 256 and 257 bytes around a read chunk; megabytes on both streams at once, and megabytes of input
    // echoed back, which stall a runner that writes all input before reading.
    for (int size : {0, 256, 257, 3000000}) {
        TRunprog runner;
        const QString count = QString::number(size);
        ASSERT_EQ(runner.Execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                 QStringLiteral("head -c %1 /dev/zero >&2; head -c %1 /dev/zero").arg(count)}),
                  TRunprog::Ended) << size;
        EXPECT_EQ(runner.output().size(), size);
        EXPECT_EQ(runner.errorText().size(), size);
    }
    QByteArray big(4 * 1024 * 1024, 'x');
    big[12345] = 'y';
    TRunprog echo;
    echo.setInput(big);
    ASSERT_EQ(echo.Execute(QStringLiteral("cat"), {}), TRunprog::Ended);
    EXPECT_EQ(echo.output(), big);
}

TEST(TRunprog, AChildThatLeavesItsInputUnreadStillCompletes)
{
    TRunprog runner;
    runner.setInput(QByteArray(2 * 1024 * 1024, 'x'));
    EXPECT_EQ(runner.Execute(QStringLiteral("/bin/sh"), sh("printf done")), TRunprog::Ended);
    EXPECT_EQ(runner.output(), QByteArray("done"));
}

TEST(TRunprog, AProgramThatCannotStartGivesTwoAndNoTexts)
{
    TRunprog runner;
    EXPECT_EQ(runner.Execute(QStringLiteral("/nonexistent/gpg"), {QStringLiteral("--version")}), TRunprog::StartFailed);
    EXPECT_TRUE(runner.output().isEmpty());
    EXPECT_TRUE(runner.errorText().isEmpty());
}

TEST(TRunprog, AHungChildIsEndedAtTheTimeLimit)
{
    QElapsedTimer timer;
    timer.start();
    TRunprog runner(300);
    EXPECT_EQ(runner.Execute(QStringLiteral("/bin/sh"), sh("printf started; sleep 60")), TRunprog::StillRunning);
    EXPECT_EQ(runner.output(), QByteArray("started"));
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(TRunprog, AChildStillRunningAfterItsStreamsEndedIsEndedAfterTheExitWait)
{
    QElapsedTimer timer;
    timer.start();
    TRunprog runner;
    EXPECT_EQ(runner.Execute(QStringLiteral("/bin/sh"), sh("exec >&- 2>&- <&-; sleep 60")), TRunprog::StillRunning);
    EXPECT_GE(timer.elapsed(), TRunprog::ExitWaitMs);
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST(TRunprog, TheCallbackCanStopTheChild)
{
    TRunprog runner;
    EXPECT_EQ(runner.Execute(QStringLiteral("sleep"), {QStringLiteral("60")}, [](TRunprog &) { return 1; }), 0);
}
