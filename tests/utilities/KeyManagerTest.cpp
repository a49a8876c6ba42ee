// The key manager over real gpg in throwaway homes: the one-step set-up with a clearinghouse key
// served by a local HTTP server, the commands that ask before they act, and the key table's words.

#include "utilities/KeyManager.h"

#include "platform/Registry.h"
#include "tests/support/LocalServers.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "utilities/ClearinghouseKeys.h"
#include "utilities/GpgKeyring.h"
#include "utilities/GpgSettings.h"
#include "utilities/PasswordCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const SystemGpg = "/usr/bin/gpg";
const QString OwnPassPhrase = QStringLiteral("practice phrase");

// python3's file server over a folder, on 127.0.0.1.
class FileServer : public testsupport::LocalServer {
public:
    bool start(const QString &folder)
    {
        return launch(QStringLiteral("python3"), [&folder](int port) {
            return QStringList{QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port), QStringLiteral("--bind"),
                               QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder};
        });
    }
};

QString gpg(const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(SystemGpg), arguments);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void killAgent(const QString &home)
{
    QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home, QStringLiteral("--kill"), QStringLiteral("all")});
}

// A key made in a home of its own and exported armoured into `file`; its key ID.
QString makeKey(const QString &home, const QString &user, const QString &file)
{
    QDir().mkpath(home);
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    gpg({QStringLiteral("--homedir"), home, QStringLiteral("--batch"), QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
         user, QStringLiteral("future-default"), QStringLiteral("default"), QStringLiteral("never")});
    gpg({QStringLiteral("--homedir"), home, QStringLiteral("--batch"), QStringLiteral("--armor"), QStringLiteral("--output"), file,
         QStringLiteral("--export")});
    const QString listing = gpg({QStringLiteral("--homedir"), home, QStringLiteral("--batch"), QStringLiteral("--with-colons"), QStringLiteral("--list-keys")});
    killAgent(home);
    return listing.section(QStringLiteral("pub:"), 1).section(QLatin1Char(':'), 3, 3);
}

class KeyManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        keys_ = std::make_unique<testsupport::TempDir>();
        clearinghouseId_ = makeKey(keys_->file(QStringLiteral("ch")), QStringLiteral("Clearing House <ch@example.com>"), keys_->file(QStringLiteral("ch.asc")));
        impostorId_ = makeKey(keys_->file(QStringLiteral("impostor")), QStringLiteral("Impostor <ch@example.com>"), keys_->file(QStringLiteral("impostor.asc")));
        strangerId_ = makeKey(keys_->file(QStringLiteral("stranger")), QStringLiteral("Stranger <s@example.com>"), keys_->file(QStringLiteral("stranger.asc")));
        ASSERT_EQ(clearinghouseId_.size(), 16);
        ASSERT_EQ(impostorId_.size(), 16);
    }

    static void TearDownTestSuite() { keys_.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QString::fromLatin1(SystemGpg)}));
        home = gpgsettings::GetGpgHome();
        ASSERT_FALSE(home.isEmpty());
        QDir().mkpath(served + QStringLiteral("PGP"));
        ASSERT_TRUE(server.start(served)) << server.error().toStdString();
        platform::Registry registry;
        registry.writeString(QStringLiteral("Software\\Tessaline\\Updates"), QStringLiteral("UpdateHost"), QStringLiteral("127.0.0.1"));
        registry.writeString(QStringLiteral("Software\\Tessaline\\Updates"), QStringLiteral("UpdatePort"), QString::number(server.port()));
        registry.writeString(QStringLiteral("Software\\Tessaline\\Updates"), QStringLiteral("UpdateScheme"), QStringLiteral("http"));
        registry.writeString(QString::fromLatin1(clearinghousekeys::SettingKey), QStringLiteral("CAREVU Key ID"), clearinghouseId_);
    }

    void TearDown() override
    {
        killAgent(home);
        killAgent(KeyManager::sharedKeyFolder(root));
    }

    // Serves `keyFiles` (joined into one file) as the CAREVU key.
    void serveCareVuKey(const QStringList &keyFiles)
    {
        QByteArray text;
        for (const QString &file : keyFiles)
            text += testsupport::readFile(keys_->file(file));
        testsupport::writeFile(served + QStringLiteral("PGP/CareVu.asc"), text);
    }

    const KeyRow *row(KeyManager &manager, const QString &keyId)
    {
        manager.GetKeys();
        const int index = keyrows::indexOfKey(manager.rows(), keyId);
        return index < 0 ? nullptr : &manager.rows()[index];
    }

    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    const QString root = dir.file(QStringLiteral("data/"));
    const QString served = dir.file(QStringLiteral("served/"));
    FileServer server;
    QString home;
    testsupport::ScriptedPrompter prompter;
    static inline std::unique_ptr<testsupport::TempDir> keys_;
    static inline QString clearinghouseId_, impostorId_, strangerId_;
};

TEST_F(KeyManagerTest, FirstSetupMakesOneKeyPairAndTrustsOnlyItAndTheClearinghouseKey)
{
    serveCareVuKey({QStringLiteral("ch.asc")});
    ASSERT_EQ(gpgkeyring::ImportKeyFile(keys_->file(QStringLiteral("stranger.asc"))), 0);
    int keysMade = 0;
    KeyManager::Dialogs dialogs;
    dialogs.newKey = [&keysMade] {
        ++keysMade;
        return KeyManager::CreateKeyPair(QStringLiteral("Dr Test"), QStringLiteral("dr@example.com"), OwnPassPhrase, OwnPassPhrase).passPhrase;
    };
    KeyManager manager(prompter, dialogs);
    manager.setReceiver(QStringLiteral("SUB1"), QStringLiteral("CAREVU"), root);
    manager.SetupGnuPG();

    EXPECT_EQ(keysMade, 1);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("Complete.")});   // no pass phrase asked, nothing refused
    QList<KeyRow> pairs;
    for (const KeyRow &r : manager.rows())
        if (r.isKeyPair())
            pairs << r;
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].ownerTrust, QStringLiteral("Ultimately Trusted"));
    EXPECT_EQ(pairs[0].validity, QStringLiteral("Ultimately Trust"));   // cut to the column's 16 characters
    EXPECT_EQ(pairs[0].size, QStringLiteral("1024/2048"));

    const KeyRow *clearinghouse = row(manager, clearinghouseId_);
    ASSERT_NE(clearinghouse, nullptr);
    EXPECT_EQ(clearinghouse->validity, QStringLiteral("Fully Trusted"));   // signed by the practice's key
    EXPECT_EQ(clearinghouse->ownerTrust, QStringLiteral("Fully Trusted"));
    const KeyRow *stranger = row(manager, strangerId_);
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->validity, QStringLiteral("Unknown Trust"));
    EXPECT_EQ(stranger->ownerTrust, QStringLiteral("Unknown Trust"));
    // The keys went into the shared key-ring folder.
    EXPECT_TRUE(QFileInfo(KeyManager::sharedKeyFolder(root) + QStringLiteral("/pubring.kbx")).isFile());

    // A second run finds the key pair and the clearinghouse key: nothing is made or downloaded (the
    // server no longer has the key, so a download would be refused).
    QFile::remove(served + QStringLiteral("PGP/CareVu.asc"));
    prompter.shown.clear();
    manager.SetupGnuPG();
    EXPECT_EQ(keysMade, 1);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("Complete.")});
    int pairCount = 0;
    for (const KeyRow &r : manager.rows())
        pairCount += r.isKeyPair() ? 1 : 0;
    EXPECT_EQ(pairCount, 1);
}

TEST_F(KeyManagerTest, ADownloadedKeyThatIsNotTheExpectedOneIsRefused)
{
    const QList<QStringList> served = {{QStringLiteral("impostor.asc")}, {QStringLiteral("ch.asc"), QStringLiteral("impostor.asc")}};
    for (const QStringList &files : served) {
        SCOPED_TRACE(files.join(QLatin1Char('+')).toStdString());
        serveCareVuKey(files);
        prompter.shown.clear();
        KeyManager::Dialogs dialogs;
        dialogs.newKey = [] { return QString(); };   // no key pair: the set-up goes on without one
        KeyManager manager(prompter, dialogs);
        manager.CheckSetup(QStringLiteral("CAREVU"), root);

        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0], QStringLiteral("The key downloaded for CAREVU is not the expected key %1; it was not imported.").arg(clearinghouseId_));
        EXPECT_EQ(row(manager, impostorId_), nullptr);
        EXPECT_EQ(row(manager, clearinghouseId_), nullptr);
        EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("CareVu.asc")));
    }
}

TEST_F(KeyManagerTest, DeleteAsksThreeTimesAndOnlyThreeYesDelete)
{
    ASSERT_EQ(gpgkeyring::ImportKeyFile(keys_->file(QStringLiteral("ch.asc"))), 0);
    KeyManager manager(prompter, {});
    manager.GetKeys();
    ASSERT_EQ(manager.rows().size(), 1);

    for (bool answer : {true, true, false})
        prompter.queue(answer);
    manager.Delete(0);
    EXPECT_EQ(prompter.shown, (QStringList{QStringLiteral("Are you sure you want to delete this key?"),
                                           QStringLiteral("Are you completely sure you want to delete this key?"),
                                           QStringLiteral("Are you completely completely sure you want to delete this key?")}));
    EXPECT_NE(row(manager, clearinghouseId_), nullptr);

    // An unsigned key is not given an owner trust.
    prompter.shown.clear();
    int asked = 0;
    KeyManager trusting(prompter, {{}, [&asked] { ++asked; return QStringLiteral("4"); }, {}});
    trusting.GetKeys();
    EXPECT_TRUE(trusting.ChangeOwnerTrust(0).isEmpty());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("The key should be signed with your private key before changing the Owner Trust.")});

    for (bool answer : {true, true, true})
        prompter.queue(answer);
    manager.Delete(0);
    EXPECT_EQ(row(manager, clearinghouseId_), nullptr);
}

TEST_F(KeyManagerTest, KeysAreBackedUpAndRestoredAsGnuPG2Files)
{
    ASSERT_EQ(gpgkeyring::ImportKeyFile(keys_->file(QStringLiteral("ch.asc"))), 0);
    KeyManager manager(prompter, {});
    const QString backup = dir.file(QStringLiteral("backup/"));
    QDir().mkpath(backup);
    prompter.queue(backup + QStringLiteral("pubring.kbx"));
    manager.BackupKeys();
    EXPECT_EQ(testsupport::readFile(backup + QStringLiteral("pubring.kbx")), testsupport::readFile(home + QStringLiteral("pubring.kbx")));

    // A second backup asks before it replaces; No keeps the file there.
    testsupport::writeFile(backup + QStringLiteral("pubring.kbx"), "older");
    prompter.shown.clear();
    prompter.queue(backup + QStringLiteral("pubring.kbx"));
    for (int i = 0; i < 3; ++i)
        prompter.queue(false);
    manager.BackupKeys();
    EXPECT_TRUE(prompter.shown.contains(backup + QStringLiteral("pubring.kbx already exists do you want to replace it?")));
    EXPECT_EQ(testsupport::readFile(backup + QStringLiteral("pubring.kbx")), QByteArray("older"));
    manager.BackupKeys();   // cancelled choice: nothing happens

    // Restored into another workstation's empty home, the key is there.
    QFile::remove(backup + QStringLiteral("pubring.kbx"));
    prompter.queue(backup + QStringLiteral("pubring.kbx"));
    manager.BackupKeys();
    const QString other = dir.file(QStringLiteral("other home"));
    platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QString::fromLatin1(gpgsettings::HomeValue), other);
    prompter.queue(backup + QStringLiteral("pubring.kbx"));
    manager.RestoreKeys();
    EXPECT_NE(row(manager, clearinghouseId_), nullptr);
    killAgent(other);
}

TEST_F(KeyManagerTest, DownloadGnuPGLooksForTheInstalledProgramAgain)
{
    platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QString::fromLatin1(gpgsettings::ProgramValue),
                                     dir.file(QStringLiteral("gone/gpg")));
    KeyManager manager(prompter, {});
    manager.DownloadGPG();
    EXPECT_EQ(gpgsettings::GetGpgProgram(), QString::fromLatin1(SystemGpg));
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("The encryption component is installed: /usr/bin/gpg")});
}

TEST(KeyManagerPassPhrase, TheStoredPassPhraseServesWhenItDeciphers)
{
    testsupport::IsolatedUser user;
    testsupport::ScriptedPrompter prompter;
    KeyManager manager(prompter, {});
    manager.useStoredPassPhrase(QStringLiteral("not a stored text"));
    EXPECT_TRUE(manager.passPhrase().isEmpty());
    manager.useStoredPassPhrase(PasswordCipher().Encryptpwd(OwnPassPhrase));
    EXPECT_EQ(manager.passPhrase(), OwnPassPhrase);
}

TEST(ClearinghouseKeys, TheExpectedKeyIsTheEndOfTheFingerprint)
{
    const QString fingerprint = QStringLiteral("C3599821331A5524AAB23304059CC5F0DD1C412E");
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("059CC5F0DD1C412E"), true},   {QStringLiteral("059cc5f0dd1c412e"), true},
        {fingerprint, true},                          {QStringLiteral("159CC5F0DD1C412E"), false},
        {QStringLiteral("C3599821331A5524"), false},  {QString(), false},
    };
    for (const auto &[expected, matches] : cases)
        EXPECT_EQ(clearinghousekeys::isExpectedKey(fingerprint, expected), matches) << expected.toStdString();
    EXPECT_FALSE(clearinghousekeys::isExpectedKey(QString(), QStringLiteral("059CC5F0DD1C412E")));

    // A setting that is no key ID is no setting, and nothing is downloaded for it.
    testsupport::IsolatedUser user;
    platform::Registry registry;
    registry.writeString(QString::fromLatin1(clearinghousekeys::SettingKey), QStringLiteral("THIN Key ID"), QStringLiteral("not hex"));
    registry.writeString(QString::fromLatin1(clearinghousekeys::SettingKey), QStringLiteral("CLAIMSNET Key ID"), QStringLiteral("059cc5f0 dd1c412e"));
    EXPECT_EQ(clearinghousekeys::configuredKeyIds(registry), QStringList{QStringLiteral("059CC5F0DD1C412E")});
    const auto thin = clearinghousekeys::keyFor(QStringLiteral("THIN"), registry);
    ASSERT_TRUE(thin.has_value());
    EXPECT_TRUE(thin->expectedKeyId.isEmpty());
    EXPECT_EQ(thin->url, QStringLiteral("https://www.thin.invalid/thinkey.asc"));
    EXPECT_FALSE(clearinghousekeys::keyFor(QStringLiteral("AVAILITY"), registry).has_value());
}

}  // namespace
