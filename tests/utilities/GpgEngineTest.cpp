// The GnuPG engine against the real gpg, with a key ring made for the test in a temporary home.

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "tests/utilities/GpgTestHome.h"
#include "tests/support/TestSupport.h"
#include "utilities/GpgSettings.h"
#include "utilities/TGpgFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString registryKey()
{
    return QString::fromLatin1(gpgsettings::GnuPGRegistryKey);
}

class GpgEngine : public GpgTestHome {};

}  // namespace

TEST_F(GpgEngine, SetupFindsTheProgramAndMakesAPrivateHome)
{
    EXPECT_EQ(gpgsettings::GetGpgProgram(), QString::fromLatin1(SystemGpg));
    EXPECT_EQ(home_, platform::shellfolders::appData() + QStringLiteral("GNUPG/"));
    EXPECT_EQ(QFileInfo(home_).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(gpgsettings::ReadGpgSettings().optionFile, platform::shellfolders::appData() + QStringLiteral("GNUPG/gpg.conf"));
    // The agent of the program's own home keeps no pass phrase, with no maximum cache time: a maximum
    // of 0 drops the pass phrase a key generation hands on to the new key's signatures as soon as a
    // second passes. One left by an earlier setup is taken out; other settings stay.
    EXPECT_EQ(testsupport::readFile(home_ + QStringLiteral("gpg-agent.conf")), "default-cache-ttl 0\n");
    testsupport::writeFile(home_ + QStringLiteral("gpg-agent.conf"), "default-cache-ttl 0\nmax-cache-ttl 0\nallow-loopback-pinentry\n");
    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QString::fromLatin1(SystemGpg)}));
    EXPECT_EQ(testsupport::readFile(home_ + QStringLiteral("gpg-agent.conf")), "allow-loopback-pinentry\ndefault-cache-ttl 0\n");
    QString version;
    ASSERT_EQ(GpgVersion(version), 0);
    EXPECT_TRUE(version.startsWith(QStringLiteral("gpg (GnuPG)"))) << version.toStdString();
}

TEST_F(GpgEngine, EncryptsAFileForTheKeyAndDecryptsItWithThePassPhrase)
{
    const QString plain = dir_.file(QStringLiteral("claims 837.txt"));
    testsupport::writeFile(plain, "ISA*00*          *00*~\nIEA*1*000000001~\n");

    TGpgFile encrypt;
    ASSERT_EQ(encrypt.Encrypt(plain, plain + QStringLiteral(".pgp"), {QStringLiteral("practice@example.com")}), TGpgFile::Encrypted)
        << encrypt.errorText().toStdString();
    EXPECT_EQ(encrypt.statusMessage(), QStringLiteral("ENCRYPTION finished"));
    EXPECT_TRUE(testsupport::readFile(plain + QStringLiteral(".pgp")).startsWith("-----BEGIN PGP MESSAGE-----"));

    TGpgFile wrong;
    const QString out = dir_.file(QStringLiteral("decrypted.txt"));
    EXPECT_EQ(wrong.Decrypt(QStringLiteral("not the phrase"), plain + QStringLiteral(".pgp"), out), TGpgFile::BadPassphrase);
    EXPECT_EQ(wrong.statusMessage(), QStringLiteral("Bad Passphrase"));
    EXPECT_FALSE(QFile::exists(out));

    TGpgFile right;
    ASSERT_EQ(right.Decrypt(QString::fromLatin1(PassPhrase), plain + QStringLiteral(".pgp"), out), TGpgFile::Decrypted)
        << right.errorText().toStdString();
    EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(plain));
}

// With the agent caching pass phrases as it does in a user's home (no gpg-agent.conf: ten minutes), a
// good decryption does not let a wrong or empty pass phrase decrypt afterwards.
TEST_F(GpgEngine, AfterAGoodDecryptionAWrongOrEmptyPassPhraseIsStillRefused)
{
    QFile::remove(home_ + QStringLiteral("gpg-agent.conf"));
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home_, QStringLiteral("--reload"), QStringLiteral("gpg-agent")});
    const QString plain = dir_.file(QStringLiteral("remit.835"));
    testsupport::writeFile(plain, "ISA*00~\n");
    TGpgFile encrypt;
    ASSERT_EQ(encrypt.Encrypt(plain, plain + QStringLiteral(".pgp"), {QString::fromLatin1(KeyEmail)}), TGpgFile::Encrypted);

    struct Step {
        QString passPhrase;
        int result;
    };
    const Step steps[] = {{QString::fromLatin1(PassPhrase), TGpgFile::Decrypted},
                          {QStringLiteral("not the phrase"), TGpgFile::BadPassphrase},
                          {QString(), TGpgFile::BadPassphrase},
                          {QString::fromLatin1(PassPhrase), TGpgFile::Decrypted}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.passPhrase.toStdString());
        const QString out = dir_.file(QStringLiteral("decrypted.txt"));
        QFile::remove(out);
        TGpgFile gpg;
        EXPECT_EQ(gpg.Decrypt(step.passPhrase, plain + QStringLiteral(".pgp"), out), step.result) << gpg.errorText().toStdString();
        if (step.result == TGpgFile::BadPassphrase) {
            EXPECT_EQ(gpg.statusMessage(), QStringLiteral("Bad Passphrase"));
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QString::fromLatin1(SystemGpg)}));   // the home as it was
}

// File names that start with "-" are files, not options: "--version" is a file name like any other.
TEST_F(GpgEngine, FileNamesThatStartWithADashAreFiles)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    testsupport::writeFile(QStringLiteral("-claims.837"), "ISA*00~\n");
    TGpgFile encrypt;
    const int encrypted = encrypt.Encrypt(QStringLiteral("-claims.837"), QStringLiteral("--version"), {QString::fromLatin1(KeyEmail)});
    TGpgFile decrypt;
    const int decrypted = decrypt.Decrypt(QString::fromLatin1(PassPhrase), QStringLiteral("--version"), QStringLiteral("-"));
    const QByteArray result = testsupport::readFile(QStringLiteral("-"));
    QDir::setCurrent(before);
    EXPECT_EQ(encrypted, TGpgFile::Encrypted) << encrypt.errorText().toStdString();
    EXPECT_TRUE(testsupport::readFile(dir_.file(QStringLiteral("--version"))).startsWith("-----BEGIN PGP MESSAGE-----"));
    EXPECT_EQ(decrypted, TGpgFile::Decrypted) << decrypt.errorText().toStdString();
    EXPECT_EQ(result, "ISA*00~\n");
}

TEST_F(GpgEngine, ReportsAnUnknownRecipientAndAFileThatIsNotOpenPgp)
{
    const QString plain = dir_.file(QStringLiteral("report.txt"));
    testsupport::writeFile(plain, "plain text\n");

    TGpgFile encrypt;
    EXPECT_EQ(encrypt.Encrypt(plain, plain + QStringLiteral(".pgp"), {QStringLiteral("0123456789ABCDEF")}), TGpgFile::RecipientUnusable);
    EXPECT_TRUE(encrypt.statusMessage().startsWith(QStringLiteral("bad public key 0123456789ABCDEF error: "))) << encrypt.statusMessage().toStdString();
    EXPECT_FALSE(QFile::exists(plain + QStringLiteral(".pgp")));

    TGpgFile decrypt;
    EXPECT_EQ(decrypt.Decrypt(QString::fromLatin1(PassPhrase), plain, dir_.file(QStringLiteral("out.txt"))), TGpgFile::NoOpenPgpData);
    EXPECT_TRUE(decrypt.statusMessage().startsWith(QStringLiteral("no valid OpenPGP data found.")));
}

// Setting up the registry values, without running gpg.
TEST(GpgSettings, SetupFillsInOnlyWhatIsMissing)
{
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    platform::Registry registry;
    registry.writeString(registryKey(), QStringLiteral("HomeDir"), dir.path() + QStringLiteral("ring/"));
    registry.writeString(registryKey(), QStringLiteral("OptFile"), dir.file(QStringLiteral("own.conf")));
    const QString fake = dir.file(QStringLiteral("gpg"));
    testsupport::writeFile(fake, "");

    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {dir.file(QStringLiteral("none")), fake}));
    EXPECT_EQ(registry.readString(registryKey(), QStringLiteral("HomeDir")), dir.path() + QStringLiteral("ring"));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("ring")).isDir());
    EXPECT_EQ(registry.readString(registryKey(), QStringLiteral("gpgProgram")), fake);
    EXPECT_EQ(registry.readString(registryKey(), QStringLiteral("OptFile")), dir.file(QStringLiteral("own.conf")));
    EXPECT_EQ(gpgsettings::GetGpgHome(), dir.path() + QStringLiteral("ring/"));

    // No program found: the value is written empty.
    registry.writeString(registryKey(), QStringLiteral("gpgProgram"), QString());
    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {dir.file(QStringLiteral("none"))}));
    EXPECT_TRUE(gpgsettings::GetGpgProgram().isEmpty());
}

TEST(GpgSettings, SlashDRemovesTheGnuPGKeysAndWritesNothing)
{
    testsupport::IsolatedUser user;
    platform::Registry registry;
    registry.writeString(registryKey(), QStringLiteral("HomeDir"), QStringLiteral("/somewhere"));
    registry.writeString(registryKey() + QStringLiteral("\\Sub"), QStringLiteral("x"), QStringLiteral("1"));
    registry.writeString(QStringLiteral("Software\\WinPT"), QStringLiteral("Extensions"), QStringLiteral("1"));
    registry.writeString(QStringLiteral("Software\\Medisoft"), QStringLiteral("Root Data Path"), QStringLiteral("/data/"));

    ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QStringLiteral("/d")));
    const QStringList sections = platform::IniFile(registry.path(), platform::IniFile::Encoding::Utf8).sections();
    EXPECT_EQ(sections, QStringList{QStringLiteral("Software\\Medisoft")});
}
