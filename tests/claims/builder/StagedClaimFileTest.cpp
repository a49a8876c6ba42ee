// A claim file is written under a temporary name and gets its own only when it is finished; the
// temporary files a killed build left are removed, those of a build still writing are not.
#include "claims/builder/StagedClaimFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
        ASSERT_TRUE(file.open(nullptr));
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
        ASSERT_TRUE(file.open(nullptr));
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
    ASSERT_TRUE(writing.open(nullptr));
    const QString beingWritten = writing.stagedPath();

    EXPECT_EQ(StagedClaimFile::removeLeftovers(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(beingWritten));
    EXPECT_EQ(filesIn(dir.path()).size(), 5);
    ASSERT_TRUE(writing.commit(nullptr));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("400000004.837")));
}
