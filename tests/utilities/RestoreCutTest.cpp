// A restore or a backup killed at each of its renames, and what the next restore, backup or start
// finds: the reports folder whole (the old one or the restored one, never missing), the user told, and
// nothing left beside it or beside the archive.

#include "platform/FolderSwap.h"
#include "utilities/ReportsBackup.h"

#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <stdio.h>

namespace {

// The rename that follows the one with this number is the last: the process is killed just before
// or just after it. 0: no kill.
int renamesUntilKill = 0;
bool killBeforeIt = false;

}  // namespace

// Every rename of this test program passes here (libzip's as well as the program's own), so that a
// test can kill the process at the moment of one.
extern "C" int rename(const char *from, const char *to)
{
    const bool last = renamesUntilKill > 0 && --renamesUntilKill == 0;
    if (last && killBeforeIt)
        std::raise(SIGKILL);
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (last)
        std::raise(SIGKILL);
    return result;
}

namespace {

using testsupport::snapshot;

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class RestoreCut : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The archive holds the reports as they were; the folder has changed since.
        testsupport::writeFile(reports + "ediFiles.db", "rows then");
        testsupport::writeFile(reports + "835/ERA0001.835", "ISA*01~");
        QDir().mkpath(dir.path() + "out");
        const ReportsBackup::Result made = ReportsBackup().backup(archive, reports, root);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        QDir(reports).removeRecursively();
        testsupport::writeFile(reports + "ediFiles.db", "rows now");
        testsupport::writeFile(reports + "REPORT.TXT", "arrived later");
        now = snapshot(reports);
    }

    // Runs `step` in a child process that is killed at the rename of that number.
    void killAt(int rename, bool before, const std::function<void()> &step)
    {
        EXPECT_EXIT(
            {
                renamesUntilKill = rename;
                killBeforeIt = before;
                step();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }

    testsupport::TempDir dir;
    const QString root = dir.path() + "data/";
    const QString reports = root + "Tessaline/AVAILITY_12345/";
    const QString archive = dir.path() + "out/AVAILITY_12345.zip";
    const QMap<QString, QByteArray> then{{"835/", {}}, {"835/ERA0001.835", "ISA*01~"}, {"ediFiles.db", "rows then"}};
    QMap<QString, QByteArray> now;
};

}  // namespace

TEST_F(RestoreCut, AKilledRestoreIsFinishedOrUndoneAndLeavesNothingBehind)
{
    const QString Undone = QStringLiteral(" was cut short before it was finished. It was undone");
    const QString Finished = QStringLiteral(" was cut short after every file of it was written. It was finished");
    const struct {
        const char *name;
        int rename;
        bool before;
        QMap<QString, QByteArray> after;   // the old reports (now) or the restored ones (then)
        QString told;
    } cases[] = {
        {"before the copy is marked whole", 1, true, now, Undone},
        {"once the copy is marked whole", 1, false, now, Undone},
        {"between moving the old folder aside and the copy in", 2, false, then, Finished},
        {"once the copy is in place", 3, false, then, Finished},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root + "Tessaline").removeRecursively();
        testsupport::writeFile(reports + "ediFiles.db", "rows now");
        testsupport::writeFile(reports + "REPORT.TXT", "arrived later");

        killAt(c.rename, c.before, [&] { ReportsBackup().restore(archive, reports); });
        EXPECT_NE(entriesOf(root + "Tessaline"), (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"})) << "the kill left nothing to recover";

        const QString told = platform::folderswap::recover(reports);
        EXPECT_EQ(told, "A restore of " + root + "Tessaline/AVAILITY_12345" + c.told
                            + (c.told == Undone ? ": the folder holds what it held before the restore."
                                                : ": the folder holds the restored files."));
        EXPECT_EQ(snapshot(reports), c.after);
        EXPECT_EQ(entriesOf(root + "Tessaline"), (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
    }
}

// The next restore or backup finds what the kill left before it starts, and says what it did.
TEST_F(RestoreCut, TheNextRestoreOrBackupPutsTheFolderBackFirst)
{
    killAt(2, false, [&] { ReportsBackup().restore(archive, reports); });
    EXPECT_FALSE(QFileInfo::exists(reports));
    QDir().mkpath(dir.path() + "again");
    const ReportsBackup::Result backedUp = ReportsBackup().backup(dir.path() + "again/AVAILITY_12345.zip", reports, root);
    ASSERT_TRUE(backedUp.ok) << backedUp.error.toStdString();
    ASSERT_EQ(backedUp.notes.size(), 1);
    EXPECT_TRUE(backedUp.notes[0].startsWith("A restore of " + root + "Tessaline/AVAILITY_12345 was cut short after"));
    EXPECT_EQ(snapshot(reports), then);
    EXPECT_EQ(entriesOf(root + "Tessaline"), (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));

    testsupport::writeFile(reports + "REPORT.TXT", "arrived later");
    killAt(1, false, [&] { ReportsBackup().restore(archive, reports); });
    const ReportsBackup::Result restored = ReportsBackup().restore(archive, reports);
    ASSERT_TRUE(restored.ok) << restored.error.toStdString();
    ASSERT_EQ(restored.notes.size(), 1);
    EXPECT_TRUE(restored.notes[0].startsWith("A restore of " + root + "Tessaline/AVAILITY_12345 was cut short before"));
    EXPECT_EQ(snapshot(reports), then);
    EXPECT_EQ(entriesOf(root + "Tessaline"), (QStringList{"AVAILITY_12345", "AVAILITY_12345.lock"}));
}

// A backup killed while libzip or the backup renames its file leaves the old archive as it was, and the
// next backup removes the private folder it was made in.
TEST_F(RestoreCut, AKilledBackupLeavesTheOldArchiveAndTheNextOneTidiesUp)
{
    const QByteArray old = testsupport::readFile(archive);
    for (const auto &[rename, before] : {std::pair{1, true}, std::pair{2, true}}) {
        SCOPED_TRACE(rename);
        killAt(rename, before, [&] { ReportsBackup().backup(archive, reports, root); });
        EXPECT_EQ(testsupport::readFile(archive), old);
        EXPECT_EQ(entriesOf(dir.path() + "out").size(), 2) << entriesOf(dir.path() + "out").join(' ').toStdString();
    }
    // A folder of that form that holds anything else is not the backup's.
    testsupport::writeFile(dir.path() + "out/.backup-Xy12Zw/notes.txt", "someone else's");
    ASSERT_TRUE(ReportsBackup().backup(archive, reports, root).ok);
    EXPECT_EQ(entriesOf(dir.path() + "out"), (QStringList{".backup-Xy12Zw", "AVAILITY_12345.zip"}));
}
