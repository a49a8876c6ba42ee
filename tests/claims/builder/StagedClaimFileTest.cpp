// A claim file is written under a temporary name and gets its own only when it is finished; the
// temporary files a killed build left are removed, those of a build still writing are not.
#include "claims/builder/StagedClaimFile.h"

#include "platform/CrashPoints.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST(StagedClaimFile, TheNameIsTheFinishedFilesOnly)
{
    testsupport::TempDir dir;
    const QString target = dir.path() + QStringLiteral("400123456.837");
    {
        StagedClaimFile file(target);
        ASSERT_EQ(file.open(nullptr), StagedClaimFile::Opening::Opened);
        file.device().write("ISA*00~");
        EXPECT_FALSE(QFile::exists(target));
        ASSERT_EQ(filesIn(dir.path()).size(), 1);
        EXPECT_TRUE(StagedClaimFile::isStagedName(filesIn(dir.path()).first()));
        QString error;
        ASSERT_TRUE(file.commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("400123456.837")});
    EXPECT_EQ(testsupport::readFile(target), "ISA*00~");

    // A file not finished leaves nothing behind.
    {
        StagedClaimFile file(dir.path() + QStringLiteral("400123457.837"));
        ASSERT_EQ(file.open(nullptr), StagedClaimFile::Opening::Opened);
        file.device().write("ISA*00~");
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("400123456.837")});
}

TEST(StagedClaimFile, LeftoversGoAndAFileBeingWrittenStays)
{
    testsupport::TempDir dir;
    // What a killed build left: a temporary file no one holds.
    const QString leftover = dir.path() + QStringLiteral(".400000001.837.0123456789ab.building");
    QFile stale(leftover);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("ISA*00~ST*837");
    stale.close();
    // Files that only look alike are not the build's.
    for (const char *name : {"400000002.837", ".400000003.837.part", "x.0123456789ab.building", ".a.0123456789AB.building"}) {
        QFile other(dir.path() + QLatin1String(name));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    StagedClaimFile writing(dir.path() + QStringLiteral("400000004.837"));
    ASSERT_EQ(writing.open(nullptr), StagedClaimFile::Opening::Opened);
    const QString beingWritten = writing.stagedPath();

    EXPECT_EQ(StagedClaimFile::removeLeftovers(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(beingWritten));
    EXPECT_EQ(filesIn(dir.path()).size(), 5);
    ASSERT_TRUE(writing.commit(nullptr));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("400000004.837")));
}

// One build at a time holds a claim file name: another build that wants it while it is written, or
// once it is finished, is told the name is taken (and takes the next), never replacing the file.
TEST(StagedClaimFile, ANameIsOneBuildsWhileWrittenAndAfter)
{
    testsupport::TempDir dir;
    const QString target = dir.path() + QStringLiteral("400000010.837");
    StagedClaimFile first(target);
    ASSERT_EQ(first.open(nullptr), StagedClaimFile::Opening::Opened);
    first.device().write("ISA*first~");
    StagedClaimFile meanwhile(target);
    EXPECT_EQ(meanwhile.open(nullptr), StagedClaimFile::Opening::NameTaken);
    ASSERT_TRUE(first.commit(nullptr));
    StagedClaimFile later(target);
    EXPECT_EQ(later.open(nullptr), StagedClaimFile::Opening::NameTaken);
    EXPECT_EQ(testsupport::readFile(target), "ISA*first~");
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("400000010.837")});
}

// A build killed as its file took the claim file name, before the name was on the disk and the file
// handed on: the next build finds the file under both names and removes it, so no claim file stays
// that no build reported.
TEST(StagedClaimFile, AFileKilledAsItTookItsNameIsRemovedByTheNextBuild)
{
    testsupport::TempDir dir;
    const QString target = dir.path() + QStringLiteral("400000011.837");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::crashpoints::setHook([](const char *point, const QString &) {
            if (QByteArray(point) == "claim-file-named")
                std::raise(SIGKILL);
        });
        StagedClaimFile file(target);
        if (file.open(nullptr) != StagedClaimFile::Opening::Opened)
            ::_exit(2);
        file.device().write("ISA*00~IEA*1*000000011~");
        ::_exit(file.commit(nullptr) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the build ran to its end";
    EXPECT_EQ(StagedClaimFile::removeLeftovers(dir.path()), 1);
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}
