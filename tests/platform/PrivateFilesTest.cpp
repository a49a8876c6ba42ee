// Files and folders made after the program's start give other users no permission, whoever makes them
// (Qt, SQLite, a program started as a child), while the owner and a sharing group keep their access;
// the program's own tables and their folder the group may also write.

#include "platform/PrivateFiles.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

TEST(PrivateFiles, NothingMadeAfterwardsIsOpenToOthers)
{
    const struct {
        unsigned mask;        // the user's mask before the program starts
        unsigned fileMode;    // what a new file then gets
        unsigned folderMode;  // and a new folder
        // What the program's own tables and their folder get: the group that shares the practice
        // folder may write what it may read (a folder also keeps its group for what is made in it).
        unsigned sharedFileMode, sharedFolderMode;
    } cases[] = {
        {022, 0640, 0750, 0660, 02770},   // the usual mask
        {002, 0660, 0770, 0660, 02770},   // a group shares the practice folder
        {077, 0600, 0700, 0600, 0700},    // already private
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        const testsupport::TempDir dir;
        const testsupport::CreationMask mask(c.mask);
        platform::keepNewFilesFromOthers();

        testsupport::writeFile(dir.file("claims/CLAIMS.837"), "ISA*00~");
        {
            platform::db::Connection own;
            own.openFolder(dir.file("own/"));
            own.execute(R"(CREATE TABLE "Own" ("ID" INTEGER))");
        }
        QProcess child;
        child.start(QStringLiteral("touch"), {dir.file("from a child")});
        ASSERT_TRUE(child.waitForFinished());

        EXPECT_EQ(testsupport::modeOf(dir.file("claims")), c.folderMode);
        EXPECT_EQ(testsupport::modeOf(dir.file("claims/CLAIMS.837")), c.fileMode);
        EXPECT_EQ(testsupport::modeOf(dir.file("own")), c.sharedFolderMode);
        EXPECT_EQ(testsupport::modeOf(dir.file("own/tables.sqlite")), c.sharedFileMode);
        EXPECT_EQ(testsupport::modeOf(dir.file("from a child")), c.fileMode);
        EXPECT_EQ(testsupport::openToOthers(dir.path()), QStringList{});
    }
}
