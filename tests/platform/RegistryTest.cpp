#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::Registry;

TEST(Registry, ValueSurvivesRestartAndIgnoresCase)
{
    testsupport::IsolatedUser user;
    EXPECT_TRUE(Registry::defaultPath().startsWith(user.home()));
    {
        Registry reg;
        ASSERT_TRUE(reg.writeString("Software\\Medisoft", "Current Practice", "/home/u/Practice A/"));
        ASSERT_TRUE(reg.writeString("Software\\Medisoft\\EMC Receiver", "/home/u/Practice A/MWDDF.ADD", "CV01"));
    }
    Registry again;
    EXPECT_EQ(again.readString("software\\MEDISOFT", "current practice"), "/home/u/Practice A/");
    EXPECT_EQ(again.readString("Software\\Medisoft\\EMC Receiver", "/HOME/U/PRACTICE A/MWDDF.ADD"), "CV01");
    EXPECT_EQ(again.readString("Software\\Medisoft", "Root Data Path"), "");
    EXPECT_EQ(again.readString("Software\\Nothing", "x"), "");
}

TEST(Registry, SeesAnotherWritersChanges)
{
    testsupport::IsolatedUser user;
    Registry reader;
    EXPECT_EQ(reader.readString("Software\\Tessaline", "Modem"), "");
    Registry writer;
    ASSERT_TRUE(writer.writeString("Software\\Tessaline", "Modem", "USR"));
    EXPECT_EQ(reader.readString("Software\\Tessaline", "Modem"), "USR");
}

TEST(Registry, FileIsReadableByItsOwnerOnly)
{
    testsupport::IsolatedUser user;
    // Also a file an older program left readable by everyone is closed at the next write.
    QDir().mkpath(QFileInfo(Registry::defaultPath()).absolutePath());
    QFile old(Registry::defaultPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    old.setPermissions(old.permissions() | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(Registry().writeString("Software\\Tessaline\\Practice Database", "Password", "s3cret"));
    EXPECT_EQ(QFile::permissions(Registry::defaultPath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST(ShellFolders, LiveUnderTheUsersFoldersWithTrailingSlash)
{
    testsupport::IsolatedUser user;
    EXPECT_TRUE(platform::shellfolders::appData().startsWith(user.home()));
    EXPECT_TRUE(platform::shellfolders::appData().endsWith('/'));
    EXPECT_TRUE(platform::shellfolders::personal().endsWith('/'));
}

// A file choice starts in the folder its files belong in; where that folder is missing, in the
// documents folder, and without one in the home folder, never in the folder the program runs in.
TEST(ShellFolders, FileChoicesStartInAFolderThatExists)
{
    testsupport::IsolatedUser user;
    const QString home = QDir(user.home()).absolutePath() + QLatin1Char('/');
    const QString reports = home + QStringLiteral("Reports");
    ASSERT_TRUE(QDir().mkpath(reports));
    EXPECT_EQ(platform::shellfolders::startFolder(reports), reports + QLatin1Char('/'));
    QDir(platform::shellfolders::personal()).removeRecursively();
    EXPECT_EQ(platform::shellfolders::startFolder(home + QStringLiteral("Gone/")), home);
    ASSERT_TRUE(QDir().mkpath(platform::shellfolders::personal()));
    EXPECT_EQ(platform::shellfolders::startFolder(QString()), platform::shellfolders::personal());
}
