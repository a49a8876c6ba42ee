#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "tests/support/TestSupport.h"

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
