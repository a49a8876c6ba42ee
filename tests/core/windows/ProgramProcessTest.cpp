#include "tests/support/PracticeFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

using testsupport::PracticeFixture;

namespace {

QString quillon()
{
    return testsupport::binDir() + QStringLiteral("/quillon");
}

TEST(ProgramProcess, SecondCopyEndsAtOnce)
{
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    practice.addReceiver(QStringLiteral("DEMO01"), QStringLiteral("ENS"));
    practice.setDataVersion(27);
    // The reports and product folders lie below the root data path of the registry: the test's own.
    practice.registerWith(QStringLiteral("DEMO01"));

    // Started in a folder of its own, which the program leaves empty.
    const testsupport::TempDir working;
    QProcess first;
    first.setWorkingDirectory(working.path());
    first.start(quillon(), {QStringLiteral("DEMO01"), practice.dataFolder});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock once its window is up; wait for its data module's folders.
    for (int i = 0; i < 200 && !QFileInfo::exists(practice.dataFolder + QStringLiteral("Tessaline")); ++i)
        QThread::msleep(50);

    QProcess second;
    second.setWorkingDirectory(working.path());
    second.start(quillon(), {QStringLiteral("DEMO01"), practice.dataFolder});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Tessaline is already running."));

    first.kill();
    first.waitForFinished();
    EXPECT_TRUE(QFileInfo(practice.rootDataPath + QStringLiteral("Tessaline/ENS_SUB1")).isDir());
    EXPECT_EQ(QDir(working.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST(ProgramProcess, WithoutReceiverCodeEndsBeforeTouchingAnything)
{
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    QProcess p;
    p.start(quillon(), {QString(), dir.path() + QStringLiteral("DATA")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(p.readAllStandardError().contains(
        "This program must be executed from within the Medisoft environment. Datapath: " + dir.path().toUtf8() + "DATA/MWDDF.ADD Receiver: "));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("DATA")));
}

struct StartCase {
    const char *extra1;
    const char *trackingState;
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.extra1;
}

class ProgramStartsOnPractice : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProgramStartsOnPractice, ShowsMenusAndMakesFolders)
{
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    PracticeFixture practice(dir.path());
    practice.addReceiver(QStringLiteral("DEMO01"), QString::fromLatin1(GetParam().extra1));
    practice.setDataVersion(27);
    practice.registerWith(QStringLiteral("DEMO01"));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_STATE_REPORT"), dir.file(QStringLiteral("state.txt")));
    p.setProcessEnvironment(env);
    {
        const testsupport::CreationMask usualMask(022);
        p.start(quillon(), {});   // from the registry, as the practice software starts it
    }
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QString state = QString::fromUtf8(testsupport::readFile(dir.file(QStringLiteral("state.txt"))));
    EXPECT_TRUE(state.startsWith(QStringLiteral("caption|Tessaline\n"))) << state.toStdString();
    for (const char *line : {"menu|/File|Exit1|Exit|enabled", "menu||ExitProgram|Exit|enabled",
                             "menu|/Setup/Utility|UpdateECRtov31|Update ECR to v3|enabled",
                             "menu|/Help|AboutTessaline1|About Tessaline|enabled",
                             "menu|/Activities|SendClaims1|Send Electronic Claims|enabled",
                             "menu|/Activities|DownloadReports1|Download Reports|enabled",
                             "menu|/Activities|OpenSavedReport1|Open Saved Report|enabled",
                             "button|tbExit|Exit Tessaline|enabled"})
        EXPECT_TRUE(state.contains(QLatin1String(line))) << line << "\n" << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("menu|/Activities|ClaimTracking1|Claim Tracking|") + QLatin1String(GetParam().trackingState)));

    const QString reports = practice.rootDataPath + QStringLiteral("Tessaline/") + QLatin1String(GetParam().extra1) + QStringLiteral("_SUB1/");
    for (const QString &folder : {reports + QStringLiteral("270"), reports + QStringLiteral("835"),
                                  practice.rootDataPath + QStringLiteral("CorvessaEMC"), practice.dataFolder + QStringLiteral("Tessaline"),
                                  user.home() + QStringLiteral("/data/Tessaline/") + QLatin1String(GetParam().extra1) + QStringLiteral("_SUB1")}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        // They hold patient data: nothing in them is open to other users, whatever the user's mask.
        EXPECT_EQ(testsupport::openToOthers(folder), QStringList{});
    }
}

// Claim tracking is offered only for AVAILITY; elsewhere its item says so.
INSTANTIATE_TEST_SUITE_P(Clearinghouses, ProgramStartsOnPractice,
                         ::testing::Values(StartCase{"AVAILITY", "enabled"},
                                           StartCase{"ENS", "disabled|Claim tracking is offered only for the AVAILITY clearinghouse."}),
                         [](const auto &info) { return std::string(info.param.extra1); });

}  // namespace
