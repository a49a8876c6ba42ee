// build-claims killed while it writes the claim file, round after round at random moments of the
// writing: no file is ever left under a claim file's name but a whole one, and the next build removes
// what the killed ones left and reports its own file.
#include "tests/claims/GuideCheck.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <random>

namespace {

constexpr int WantedLandings = 12;
constexpr int MostRounds = 80;

struct Outcome {
    int exitCode = -1;
    QString out;
};

QString tool()
{
    return testsupport::binDir() + QStringLiteral("/build-claims");
}

Outcome buildWhole(const QString &data)
{
    QProcess build;
    build.start(tool(), {QStringLiteral("DEMO01"), data});
    EXPECT_TRUE(build.waitForFinished(240000));
    return {build.exitCode(), QString::fromUtf8(build.readAllStandardOutput())};
}

QString reportedFile(const Outcome &o)
{
    return QRegularExpression(QStringLiteral("^File: (.*)$"), QRegularExpression::MultilineOption).match(o.out).captured(1);
}

QStringList namesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(KilledBuild, LeavesNoFileUnderAClaimFileNameAndTheNextBuildClearsItsLeftovers)
{
    testsupport::IsolatedUser user;
    demo::DemoPracticeOptions options;
    options.dataFolder = user.home() + QStringLiteral("Practices/DEMO");
    options.claims = 1500;
    demo::makeDemoPractice(options);

    // A whole build first: where the claim files go, and how long a build takes.
    QElapsedTimer timed;
    timed.start();
    const Outcome first = buildWhole(options.dataFolder);
    const int buildMs = int(timed.elapsed());
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString();
    const QString firstFile = reportedFile(first);
    ASSERT_FALSE(firstFile.isEmpty());
    const QString folder = QFileInfo(firstFile).absolutePath();
    ASSERT_TRUE(QFile::remove(firstFile));

    std::mt19937 random(20261218);
    int rounds = 0, landed = 0, whole = 0;
    while (landed < WantedLandings && rounds < MostRounds) {
        ++rounds;
        const QStringList before = namesIn(folder, QStringLiteral(".*.building"));
        QProcess build;
        build.start(tool(), {QStringLiteral("DEMO01"), options.dataFolder});
        ASSERT_TRUE(build.waitForStarted());
        // Killed once the file is being written (under whatever name), at a random moment of the
        // writing.
        const auto writing = [&] {
            if (!namesIn(folder, QStringLiteral("*.837")).isEmpty())
                return true;
            for (const QString &name : namesIn(folder, QStringLiteral(".*.building"))) {
                if (!before.contains(name))
                    return true;
            }
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        while (!writing() && build.state() != QProcess::NotRunning && waited.elapsed() < 120000)
            QThread::usleep(100);
        QThread::msleep(std::uniform_int_distribution<int>(0, buildMs / 2)(random));
        ::kill(pid_t(build.processId()), SIGKILL);
        build.waitForFinished(60000);
        const bool killed = build.exitStatus() == QProcess::CrashExit;
        landed += killed ? 1 : 0;
        // Whatever the moment, a file under a claim file's name is a whole one.
        for (const QString &name : namesIn(folder, QStringLiteral("*.837"))) {
            const QByteArray text = testsupport::readFile(QDir(folder).filePath(name));
            const bool finished = text.trimmed().endsWith("~") && text.contains("~IEA*");
            EXPECT_TRUE(finished) << "round " << rounds << ": " << name.toStdString() << " is cut short";
            EXPECT_TRUE(guidecheck::check(text, false).isEmpty()) << "round " << rounds << ": " << name.toStdString();
            whole += killed && finished ? 1 : 0;
            QFile::remove(QDir(folder).filePath(name));
        }
    }
    EXPECT_EQ(landed, WantedLandings) << "the kills landed in the writing " << landed << " times in " << rounds << " rounds";
    std::cout << landed << " kills landed in " << rounds << " rounds of a " << buildMs << " ms build, " << whole
              << " left a whole file\n";

    // The next build takes the leftovers away and reports the one file it leaves.
    const Outcome next = buildWhole(options.dataFolder);
    ASSERT_EQ(next.exitCode, 0) << next.out.toStdString();
    EXPECT_EQ(namesIn(folder, QStringLiteral(".*.building")), QStringList());
    EXPECT_EQ(namesIn(folder, QStringLiteral("*.837")), QStringList{QFileInfo(reportedFile(next)).fileName()});
}

}  // namespace
