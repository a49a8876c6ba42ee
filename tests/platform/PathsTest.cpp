#include "platform/Paths.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::paths;

TEST(Paths, TrailingSlash)
{
    EXPECT_EQ(withTrailingSlash("/data/Practice"), "/data/Practice/");
    EXPECT_EQ(withTrailingSlash("/data/Practice/"), "/data/Practice/");
    EXPECT_EQ(withTrailingSlash(""), "");
}

TEST(Paths, SafeComponent)
{
    for (const char *good : {"CORVESSA", "AVAILITY_12345", "claim file.837", "a..b"})
        EXPECT_TRUE(isSafeComponent(QString::fromLatin1(good))) << good;
    for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", "x\ny", "tab\there"})
        EXPECT_FALSE(isSafeComponent(QString::fromLatin1(bad))) << bad;
}

TEST(Paths, FindsEntryIgnoringCaseButPrefersExact)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("Report.TXT"), "x");
    EXPECT_EQ(findEntryIgnoringCase(dir.path(), "REPORT.txt"), "Report.TXT");
    EXPECT_EQ(findEntryIgnoringCase(dir.path(), "missing"), "");
    testsupport::writeFile(dir.file("report.txt"), "y");
    EXPECT_EQ(findEntryIgnoringCase(dir.path(), "report.txt"), "report.txt");
}

TEST(Paths, AtomicWriteReplacesAndKeepsMode)
{
    testsupport::TempDir dir;
    const QString path = dir.file("prog");
    testsupport::writeFile(path, "old");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "new contents", &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), "new contents");
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);
}

TEST(Paths, AtomicWriteFailureLeavesNothing)
{
    QString error;
    EXPECT_FALSE(writeFileAtomically("/nonexistent-folder/x.txt", "data", &error));
    EXPECT_FALSE(error.isEmpty());
}
