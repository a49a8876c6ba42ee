#include "core/routines/Corvessa.h"

#include "platform/FileVersion.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace corvessa;
using testsupport::TempDir;

TEST(Corvessa, ExtractPathOf)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/data/reports/A1.835", "/data/reports/"},
        {"/data/x/x", "/data/x/"},   // a folder of the file's own name is no reason to stop early
        {"/data/", "/data/"},
        {"name.txt", ""},
    };
    for (const auto &[path, folder] : cases)
        EXPECT_EQ(ExtractPathOf(QString::fromLatin1(path)), QString::fromLatin1(folder)) << path;
    EXPECT_TRUE(GetAppPath().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(GetAppPath()).exists());
}

TEST(Corvessa, FileSizeOf)
{
    TempDir dir;
    testsupport::writeFile(dir.file("f.837"), "ISA*00~");
    EXPECT_EQ(FileSizeOf(dir.file("f.837")), 7);
    EXPECT_EQ(FileSizeOf(dir.file("missing")), 0);
    EXPECT_EQ(FileSizeOf(dir.path()), 0);
    EXPECT_EQ(FileSizeOf(dir.path() + "."), 0);
}

TEST(Corvessa, RegistryValues)
{
    testsupport::IsolatedUser user;
    platform::Registry registry;
    registry.writeString(QStringLiteral("Software\\Medisoft"), QStringLiteral("Root Data Path"), QStringLiteral("/srv/Medisoft/"));
    registry.writeString(QStringLiteral("Software\\Medisoft"), QStringLiteral("Current Practice"), QStringLiteral("/srv/Medisoft/Demo/"));
    registry.writeString(QStringLiteral("Software\\Medisoft\\EMC Receiver"), QStringLiteral("/srv/Medisoft/Demo/MWDDF.ADD"),
                         QStringLiteral("AVA50"));

    EXPECT_EQ(GetMedisoftRootDataPath(), QStringLiteral("/srv/Medisoft/"));
    EXPECT_EQ(GetMedisoftCurrentPractice(), QStringLiteral("/srv/Medisoft/Demo/"));
    EXPECT_EQ(ReadEMCReceiverSetting(QStringLiteral("/srv/Medisoft/Demo/MWDDF.ADD")), QStringLiteral("AVA50"));
    EXPECT_EQ(ReadEMCReceiverSetting(QStringLiteral("/elsewhere/MWDDF.ADD")), QString());

    EXPECT_TRUE(SaveModemName(QStringLiteral("USB Modem")));
    EXPECT_TRUE(WriteBrandRegString(QStringLiteral("Internet"), QStringLiteral("PublicRing"), QStringLiteral("/k/pub.gpg")));
    platform::Registry reread;
    EXPECT_EQ(reread.readString(QStringLiteral("Software\\Tessaline"), QStringLiteral("Modem")), QStringLiteral("USB Modem"));
    EXPECT_EQ(reread.readString(QStringLiteral("Software\\Tessaline\\Internet"), QStringLiteral("PublicRing")),
              QStringLiteral("/k/pub.gpg"));

    EXPECT_EQ(GetAppDataFolder(), platform::shellfolders::appData());
    EXPECT_EQ(GetPersonalFolder(), platform::shellfolders::personal());
}

TEST(Corvessa, FileVersionNumbers)
{
    const std::pair<const char *, std::optional<FileVersionNumbers>> cases[] = {
        {"3.1.18.0", FileVersionNumbers{3, 1, 18, 0}},
        {"4.0", FileVersionNumbers{4, 0, 0, 0}},
        {"3.1", FileVersionNumbers{3, 1, 1, 1}},   // fewer parts repeat the last one
        {"", std::nullopt},
        {"3.x.1.0", std::nullopt},
    };
    for (const auto &[text, numbers] : cases)
        EXPECT_EQ(ParseFileVersionNumbers(QString::fromLatin1(text)), numbers) << text;

    TempDir dir;
    testsupport::writeFile(dir.file("prog"), QByteArray("head\x01TSLN-FILE-VERSION=3.1.18.0\x01tail"));
    EXPECT_EQ(GetFileVersionNumbers(dir.file("prog")), (FileVersionNumbers{3, 1, 18, 0}));
    EXPECT_EQ(GetFileVersionNumbers(dir.file("missing")), FileVersionNumbers{});
    testsupport::writeFile(dir.file("plain"), "no marker");
    EXPECT_EQ(GetFileVersionNumbers(dir.file("plain")), std::nullopt);
}

TEST(Corvessa, FileVersionStrings)
{
    TempDir dir;
    testsupport::writeFile(dir.file("prog"), QByteArray("\x01TSLN-FILE-VERSION=4.0.2.7\x01"));
    const FileVersionInfo info = GetFileVersionInfoStrings(dir.file("prog"));
    EXPECT_EQ(info.fileVersion, QStringLiteral("4.0.2.7"));
    EXPECT_EQ(info.productVersion, QStringLiteral("4.0.2.7"));
    EXPECT_TRUE(info.error.isEmpty());

    const FileVersionInfo missing = GetFileVersionInfoStrings(dir.file("gone.exe"));
    EXPECT_EQ(missing.error, QStringLiteral("Unable to find ") + dir.file("gone.exe"));
    EXPECT_TRUE(missing.fileVersion.isEmpty() && missing.productVersion.isEmpty());

    QString error;
    EXPECT_EQ(GetVersionString(QString(), &error), platform::fileversion::current());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(GetVersionString(dir.file("prog")), QStringLiteral("4.0.2.7"));
}

TEST(Corvessa, AddBackslashUpperKeepsTheCaseOfAPathThatIsOpened)
{
    EXPECT_EQ(AddBackslashUpper(QStringLiteral("/home/ann/Data")), QStringLiteral("/home/ann/Data/"));
    EXPECT_EQ(AddBackslashUpper(QStringLiteral("/home/ann/Data/")), QStringLiteral("/home/ann/Data/"));
    EXPECT_EQ(AddBackslashUpper(QString()), QString());
    EXPECT_EQ(AddBackslashUpperForCompare(QStringLiteral("/home/ann/data")), QStringLiteral("/HOME/ANN/DATA/"));
    EXPECT_EQ(AddBackslashUpperForCompare(QString()), QString());
}
