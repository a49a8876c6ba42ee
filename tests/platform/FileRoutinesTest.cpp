/*
 * Pins down extension parsing on bare names, then wildcard listing and syncing against real files,
 * which each of those tests creates in its own temporary folder.
 */
#include "platform/DurableFiles.h"
#include "platform/FileRoutines.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace platform::files;
using testsupport::TempDir;

TEST(FileRoutines, GetFileExt3)
{
    // Results are upper case, and empty unless three characters follow the dot. In "/a.b/c" those
    // would be "b/c", so a folder's dot must not count.
    const std::pair<const char *, const char *> cases[] = {
        {"/data/A1234.835", "835"}, {"claims.txt", "TXT"}, {"a.b", ""}, {".abc", "ABC"},
        {"report.html", ""}, {"README", ""}, {"", ""}, {"/a.b/c", ""},
    };
    for (const auto &[name, ext] : cases)
        EXPECT_EQ(GetFileExt3(QString::fromLatin1(name)), QString::fromLatin1(ext)) << name;
}

TEST(FileRoutines, ListFilesGivesRealNamesOfFilesOnly)
{
    TempDir dir;
    testsupport::writeFile(dir.file("a.txt"), "x");
    testsupport::writeFile(dir.file("B.TXT"), "x");
    testsupport::writeFile(dir.file("noext"), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));

    // The stale entry must be gone afterwards, since a call replaces the list instead of
    // appending.
    QStringList list{QStringLiteral("left over")};
    ListFiles(dir.path() + "*.TXT", list);
    list.sort();
    EXPECT_EQ(list, (QStringList{QStringLiteral("B.TXT"), QStringLiteral("a.txt")}));

    // As on DOS, *.* also matches a name with no dot.
    ListFiles(dir.path() + "*.*", list);
    list.sort();
    EXPECT_EQ(list, (QStringList{QStringLiteral("B.TXT"), QStringLiteral("a.txt"), QStringLiteral("noext")}));

    ListFiles(dir.path() + "*.835", list);
    EXPECT_TRUE(list.isEmpty());
    ListFiles(dir.path() + "missing/*.*", list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(DurableFiles, SyncsWhatExistsAndRefusesWhatDoesNot)
{
    TempDir dir;
    testsupport::writeFile(dir.file("a.txt"), "x");
    EXPECT_TRUE(syncFile(dir.file("a.txt")));
    EXPECT_TRUE(syncFolder(dir.path()));
    EXPECT_TRUE(syncFileAndFolder(dir.file("a.txt")));
    EXPECT_FALSE(syncFile(dir.file("missing")));
    // a.txt exists, so this refusal is about its kind, not its absence.
    EXPECT_FALSE(syncFolder(dir.file("a.txt")));
    EXPECT_FALSE(syncFolder(dir.file("missing/")));
}
