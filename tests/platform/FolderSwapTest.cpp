// What a replacement of a folder cut short by a kill leaves beside it, and how the next start puts the
// folder back: the copy marked whole, else the old folder, never a partial copy, and never removing a
// copy that holds files while the folder in place holds none.

#include "platform/FolderSwap.h"
#include "platform/FolderTurn.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using testsupport::snapshot;

TEST(FolderSwap, RecoverPutsBackTheWholeCopyAndRemovesTheRest)
{
    const struct {
        const char *name;
        std::function<void(const QString &base)> make;
        QMap<QString, QByteArray> after;   // what the folder holds afterwards; empty: it is missing
        const char *told;    // what the message says after the folder; empty: nothing to tell
    } cases[] = {
        {"nothing beside the folder", [](const QString &base) { testsupport::writeFile(base + "/a.txt", "kept"); },
         {{"a.txt", "kept"}}, ""},
        // As an earlier build left it, killed between its two renames: the restored copy is not known
        // to be whole, the old folder is.
        {"missing, an old folder and an unmarked copy",
         [](const QString &base) {
             testsupport::writeFile(base + ".old-1765990000000/a.txt", "before");
             testsupport::writeFile(base + ".restore-Ab12Cd/a.txt", "restored");
         },
         {{"a.txt", "before"}}, " was cut short before it was finished. It was undone"},
        // ... and started again by it, which made the folder anew, empty.
        {"made again empty beside the old folder",
         [](const QString &base) {
             QDir().mkpath(base + "/835");
             testsupport::writeFile(base + ".old-1765990000000/835/a.835", "before");
         },
         {{"835/", {}}, {"835/a.835", "before"}}, " was cut short before it was finished. It was undone"},
        {"missing, a whole copy and the old folder",
         [](const QString &base) {
             testsupport::writeFile(base + ".old-1765990000000/a.txt", "before");
             testsupport::writeFile(base + ".restored-Ab12Cd/a.txt", "restored");
         },
         {{"a.txt", "restored"}}, " was cut short after every file of it was written. It was finished"},
        {"the newest old folder of two",
         [](const QString &base) {
             testsupport::writeFile(base + ".old-1765990000000/a.txt", "older");
             testsupport::writeFile(base + ".old-1765990000001/a.txt", "newer");
         },
         {{"a.txt", "newer"}}, " was cut short before it was finished. It was undone"},
        {"in place beside the old folder",
         [](const QString &base) {
             testsupport::writeFile(base + "/a.txt", "restored");
             testsupport::writeFile(base + ".old-1765990000000/a.txt", "before");
         },
         {{"a.txt", "restored"}}, " was cut short after every file of it was written. It was finished"},
        {"in place beside a whole copy",
         [](const QString &base) {
             testsupport::writeFile(base + "/a.txt", "before");
             testsupport::writeFile(base + ".restored-Ab12Cd/a.txt", "restored");
         },
         {{"a.txt", "before"}}, " was cut short before it was finished. It was undone"},
        {"missing beside a partial copy only",
         [](const QString &base) { testsupport::writeFile(base + ".restore-Ab12Cd/a.txt", "part"); }, {},
         " was cut short before it was finished. It was undone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir dir;
        const QString base = dir.path() + "Tessaline/AVAILITY_12345";
        // Of names that only look like copies: another submitter's reports folder, and a file.
        testsupport::writeFile(dir.path() + "Tessaline/AVAILITY_12345.old-x1/a.txt", "another submitter's");
        testsupport::writeFile(dir.path() + "Tessaline/AVAILITY_12345.restore-Ab12Cd.txt", "a file");
        c.make(base);

        const QString told = platform::folderswap::recover(base + "/");
        EXPECT_EQ(snapshot(base), c.after);
        EXPECT_EQ(QFileInfo::exists(base), !c.after.isEmpty());
        if (*c.told == '\0')
            EXPECT_EQ(told, QString());
        else
            EXPECT_TRUE(told.startsWith("A restore of " + base + c.told)) << told.toStdString();
        QStringList beside = QDir(dir.path() + "Tessaline").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        beside.removeAll("AVAILITY_12345");
        EXPECT_EQ(beside, (QStringList{"AVAILITY_12345.old-x1", "AVAILITY_12345.restore-Ab12Cd.txt"}));
    }
}

// A folder that another user replaced by a link is moved aside as the link and removed as the link:
// nothing it points at is removed.
TEST(FolderSwap, AFolderThatIsALinkIsRemovedAsTheLinkOnly)
{
    const testsupport::TempDir dir;
    testsupport::writeFile(dir.path() + "own/tax.txt", "the clerk's");
    testsupport::writeFile(dir.path() + "own/letters/a.txt", "a letter");
    const QString base = dir.path() + "Tessaline/AVAILITY_12345";
    QDir().mkpath(dir.path() + "Tessaline");
    ASSERT_TRUE(QFile::link(dir.path() + "own", base));
    QTemporaryDir staged(platform::folderswap::stagingTemplate(base));
    testsupport::writeFile(staged.path() + "/REPORT.TXT", "restored");

    QString error;
    ASSERT_TRUE(platform::folderswap::replace(staged.path(), base, &error)) << error.toStdString();
    staged.setAutoRemove(false);

    EXPECT_EQ(snapshot(dir.path() + "own"), (QMap<QString, QByteArray>{{"letters/", {}}, {"letters/a.txt", "a letter"}, {"tax.txt", "the clerk's"}}));
    EXPECT_FALSE(QFileInfo(base).isSymLink());
    EXPECT_EQ(snapshot(base), (QMap<QString, QByteArray>{{"REPORT.TXT", "restored"}}));
    EXPECT_EQ(QDir(dir.path() + "Tessaline").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"AVAILITY_12345"});
}

// A lock file that cannot serve is never taken as held: a link (not followed: what it points at
// stays as it was), a named pipe (not waited on) or a folder. The start then leaves what lies beside
// the folder alone and says why.
TEST(FolderSwap, ALockFileThatCannotServeIsNeverHeld)
{
    const struct {
        const char *name;
        std::function<void(const QString &lock, const QString &outside)> plant;
    } cases[] = {
        {"a link", [](const QString &lock, const QString &outside) { QFile::link(outside, lock); }},
        {"a named pipe", [](const QString &lock, const QString &) { ::mkfifo(QFile::encodeName(lock).constData(), 0600); }},
        {"a folder", [](const QString &lock, const QString &) { QDir().mkpath(lock); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir dir;
        const QString base = dir.path() + "Tessaline/AVAILITY_12345";
        testsupport::writeFile(base + "/a.txt", "in place");
        testsupport::writeFile(base + ".restore-Ab12Cd/a.txt", "part");
        testsupport::writeFile(dir.path() + "outside.txt", "someone else's");
        c.plant(platform::FolderTurn::lockPath(base), dir.path() + "outside.txt");

        platform::FolderTurn turn(base);
        EXPECT_EQ(turn.take(), platform::FolderTurn::Outcome::Unusable);
        EXPECT_TRUE(turn.message().startsWith("The lock file " + base + ".lock cannot serve")) << turn.message().toStdString();
        const QString told = platform::folderswap::recoverInTurn(base + "/");
        EXPECT_TRUE(told.endsWith("What a restore cut short may have left beside the folder was not looked at.")) << told.toStdString();
        EXPECT_EQ(testsupport::readFile(base + ".restore-Ab12Cd/a.txt"), "part");
        EXPECT_EQ(testsupport::readFile(dir.path() + "outside.txt"), "someone else's");
    }
}
