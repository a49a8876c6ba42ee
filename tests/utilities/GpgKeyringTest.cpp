// Key listings read into keys, and the key-ring operations against the real gpg in a temporary home.

#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "utilities/GpgKeyring.h"
#include "utilities/GpgSettings.h"
#include "utilities/Tkeylist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <stdexcept>

namespace {

const char *const SystemGpg = "/usr/bin/gpg";
const char *const PassPhrase = "practice phrase";

// Two keys as GnuPG lists them: a fingerprint after the primary key and after each subkey.
const char *const PublicListing =
    "tru::1:1797406677:0:3:1:5\n"
    "pub:u:1024:17:059CC5F0DD1C412E:1797406673:::u:::scaESCA::::::::0:\n"
    "fpr:::::::::C3599821331A5524AAB23304059CC5F0DD1C412E:\n"
    "uid:u::::1797406673::38B4EEC606E13F7C7DAB827FEECAAAC6569BAE9A::Dr Test <dr@example.com>::::::::::0:\n"
    "sub:u:2048:16:27B67DD446D64FC3:1797406673::::::e::::::::\n"
    "fpr:::::::::4C14C272EFBAB3D10508EB8527B67DD446D64FC3:\n"
    "PUB:-:255:22:95A25461089DFD0B:1797406685:::-:Clearing House <ch@example.com>::scESC:::::ed25519:::0:\r\n"
    "FPR:::::::::B07E840B4066C9D934FFF4B995A25461089DFD0B:\r\n"
    "uid:-::::1797406685::ABCD::Someone Else <else@example.com>::::::::::0:\n"
    "sub:-:255:18:1111222233334444:1797406685::::::e:::::cv25519::\n";

TEST(Tkeylist, ReadsPrimaryKeysWithTheirSubkeysAndOwnFingerprint)
{
    Tkeylist list;
    list.ReadListing(Tkeylist::Kind::Public, QString::fromLatin1(PublicListing));
    // Lines of the other kind are not taken.
    list.ReadListing(Tkeylist::Kind::Secret, QString::fromLatin1(PublicListing));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.SecCount(), 0);

    const TGpgkey &first = list.Getkey(0);
    EXPECT_EQ(first.recordTypeIndex, TGpgkey::Pub);
    EXPECT_EQ(first.keyId, QStringLiteral("059CC5F0DD1C412E"));
    EXPECT_EQ(first.validity, QLatin1Char('u'));
    EXPECT_EQ(first.keyLength, 1024);
    EXPECT_EQ(AlgorithmName(first.algorithm), QStringLiteral("DSA"));
    EXPECT_EQ(first.fingerprintText(), QStringLiteral("C3599821331A5524AAB23304059CC5F0DD1C412E"));
    EXPECT_EQ(first.userId, QStringLiteral("Dr Test <dr@example.com>"));   // a primary line without one: its uid line
    ASSERT_EQ(first.SubkeyCount(), 1);
    EXPECT_EQ(first.Getsubkey(0).keyId, QStringLiteral("27B67DD446D64FC3"));
    EXPECT_EQ(first.Getsubkey(0).fingerprintText(), QStringLiteral("4C14C272EFBAB3D10508EB8527B67DD446D64FC3"));
    EXPECT_THROW(first.Getsubkey(1), std::out_of_range);

    const TGpgkey &second = list.Getkey(1);   // a type in capitals and a line ending in CR LF
    EXPECT_EQ(second.userId, QStringLiteral("Clearing House <ch@example.com>"));   // the primary line's, not the uid line's
    EXPECT_EQ(second.capabilities, QStringLiteral("scESC"));
    EXPECT_EQ(second.fingerprintText(), QStringLiteral("B07E840B4066C9D934FFF4B995A25461089DFD0B"));
    EXPECT_EQ(second.SubkeyCount(), 1);
    EXPECT_EQ(second.Getsubkey(0).fingerprint(), nullptr);

    try {
        list.Getkey(2);
        FAIL();
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "Getkey index out of range");
    }
    EXPECT_THROW(list.Getseckey(0), std::out_of_range);
    EXPECT_THROW(list.Getkey(-1), std::out_of_range);
}

TEST(Tkeylist, SecretListingGivesKeyPairsAndStrayLinesAreDropped)
{
    Tkeylist list;
    list.ReadListing(Tkeylist::Kind::Secret, QStringLiteral("ssb:u:2048:16:AAAA:1::::::e:\n"
                                                            "fpr:::::::::FFFF:\n"
                                                            "sec:u:1024:17:059CC5F0DD1C412E:1:::u:::scaESCA:\n"
                                                            "grp:::::::::73171B13:\n"
                                                            "ssb:u:2048:16:27B67DD446D64FC3:1::::::e:\n"));
    ASSERT_EQ(list.SecCount(), 1);
    EXPECT_EQ(list.Getseckey(0).recordType, QStringLiteral("sec"));
    EXPECT_EQ(list.Getseckey(0).fingerprint(), nullptr);
    EXPECT_EQ(list.Getseckey(0).SubkeyCount(), 1);
    EXPECT_TRUE(list.hasSecretKey(QStringLiteral("059cc5f0dd1c412e")));
    EXPECT_FALSE(list.hasSecretKey(QStringLiteral("27B67DD446D64FC3")));
}

TEST(GpgKeyWords, TrustLettersAlgorithmsAndRecordTypes)
{
    const QList<QPair<QChar, QString>> trust = {
        {QLatin1Char('-'), QStringLiteral("Unknown Trust")}, {QLatin1Char('d'), QStringLiteral("Disabled")},
        {QLatin1Char('e'), QStringLiteral("The key has expired")}, {QLatin1Char('f'), QStringLiteral("Fully Trusted")},
        {QLatin1Char('i'), QStringLiteral("Invalid")}, {QLatin1Char('m'), QStringLiteral("There is marginal trust in this key")},
        {QLatin1Char('n'), QStringLiteral("Don't trust this key at all")}, {QLatin1Char('o'), QStringLiteral("Unknown")},
        {QLatin1Char('q'), QStringLiteral("Undefined Trust")}, {QLatin1Char('r'), QStringLiteral("Revoked")},
        {QLatin1Char('u'), QStringLiteral("Ultimately Trusted")}, {QLatin1Char('x'), QStringLiteral("x")},
    };
    for (const auto &[letter, text] : trust)
        EXPECT_EQ(TrustText(letter), text) << QString(letter).toStdString();

    EXPECT_EQ(AlgorithmName(1), QStringLiteral("RSA"));
    EXPECT_EQ(AlgorithmName(16), QStringLiteral("ELGamal (encrypt only)"));
    EXPECT_EQ(AlgorithmName(20), QStringLiteral("ELGamal (sign and encrypt)"));
    EXPECT_EQ(AlgorithmName(22), QStringLiteral("22"));

    EXPECT_EQ(RecordTypeIndex(QStringLiteral("rvk:x")), TGpgkey::Rvk);
    EXPECT_EQ(RecordTypeIndex(QStringLiteral("tru::1")), TGpgkey::Unknown);
    EXPECT_EQ(RecordTypeIndex(QStringLiteral("b c")), TGpgkey::Unknown);
    EXPECT_EQ(SafeStrToInt(QString()), -1);
    EXPECT_EQ(SafeStrToInt(QStringLiteral("2x")), -1);
}

TEST(GpgKeyring, KeyParametersAsGnuPGReadsThem)
{
    gpgkeyring::KeyPairRequest request{QStringLiteral("Dr Test"), QString(), QStringLiteral("dr@example.com"), QStringLiteral("pw"),
                                       QStringLiteral("DSA"), 1024, QStringLiteral("ELG-E"), 2048, QStringLiteral("0")};
    EXPECT_EQ(gpgkeyring::keyPairParameters(request),
              QStringLiteral("Key-Type: DSA\nKey-Length: 1024\nSubkey-Type: ELG-E\nSubkey-Length: 2048\nName-Real: Dr Test\n"
                             "Name-Email: dr@example.com\nExpire-Date: 0\nPassphrase: pw\n"));
    request.comment = QStringLiteral("office");
    request.passPhrase.clear();
    const QString text = gpgkeyring::keyPairParameters(request);
    EXPECT_TRUE(text.contains(QStringLiteral("Name-Real: Dr Test\nName-Comment: office\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Expire-Date: 0\n%no-protection\n")));
}

// A practice's key pair made through GenerateKeyPair, as the key manager asks for it, and a
// clearinghouse's public key made in a home of its own.
class KeyRings : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        user_ = std::make_unique<testsupport::IsolatedUser>();
        ASSERT_TRUE(gpgsettings::SetupGpgRegistry(QString(), {QString::fromLatin1(SystemGpg)}));
        home_ = gpgsettings::GetGpgHome();
        agentHomes_ << home_;
        ASSERT_EQ(gpgkeyring::GenerateKeyPair({QStringLiteral("Dr Test"), QString(), QStringLiteral("dr@example.com"),
                                               QString::fromLatin1(PassPhrase), QStringLiteral("DSA"), 1024,
                                               QStringLiteral("ELG-E"), 2048, QStringLiteral("0")}),
                  0);
        ASSERT_FALSE(key(QStringLiteral("dr@example.com")).keyId.isEmpty()) << "the practice's key pair was not made";

        const QString other = user_->home() + QStringLiteral("/clearinghouse");
        QDir().mkpath(other);
        QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        agentHomes_ << other;
        gpg({QStringLiteral("--homedir"), other, QStringLiteral("--batch"), QStringLiteral("--passphrase"), QString(),
             QStringLiteral("--quick-gen-key"), QStringLiteral("Clearing House <ch@example.com>"), QStringLiteral("rsa2048"),
             QStringLiteral("default"), QStringLiteral("never")});
        clearinghouseFile_ = user_->home() + QStringLiteral("/CareVu.asc");
        gpg({QStringLiteral("--homedir"), other, QStringLiteral("--batch"), QStringLiteral("--armor"), QStringLiteral("--output"),
             clearinghouseFile_, QStringLiteral("--export")});
    }

    static void TearDownTestSuite()
    {
        for (const QString &home : agentHomes_)
            QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home, QStringLiteral("--kill"), QStringLiteral("all")});
        agentHomes_.clear();
        user_.reset();
    }

    static void gpg(const QStringList &arguments)
    {
        QProcess process;
        process.start(QString::fromLatin1(SystemGpg), arguments);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // The public key with this e-mail address in a fresh listing.
    static TGpgkey key(const QString &email)
    {
        Tkeylist list;
        list.Load();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Getkey(i).userId.contains(email))
                return list.Getkey(i);
        return TGpgkey();
    }

    // The user IDs of the public keys in the key ring of `folder`.
    static QString listingOf(const QString &folder)
    {
        QProcess process;
        process.start(QString::fromLatin1(SystemGpg), {QStringLiteral("--homedir"), folder, QStringLiteral("--batch"), QStringLiteral("--with-colons"),
                                                      QStringLiteral("--list-secret-keys")});
        process.waitForFinished(60000);
        QString text = QString::fromUtf8(process.readAllStandardOutput());
        process.start(QString::fromLatin1(SystemGpg), {QStringLiteral("--homedir"), folder, QStringLiteral("--batch"), QStringLiteral("--with-colons"),
                                                      QStringLiteral("--list-keys")});
        process.waitForFinished(60000);
        return text + QString::fromUtf8(process.readAllStandardOutput());
    }

    testsupport::TempDir dir_;
    static inline std::unique_ptr<testsupport::IsolatedUser> user_;
    static inline QString home_;
    static inline QString clearinghouseFile_;
    static inline QStringList agentHomes_;
};

}  // namespace

TEST_F(KeyRings, TheGeneratedKeyPairIsListedWithItsSecretKey)
{
    Tkeylist list;
    list.Load();
    ASSERT_EQ(list.SecCount(), 1);
    const TGpgkey &pair = key(QStringLiteral("dr@example.com"));
    EXPECT_EQ(AlgorithmName(pair.algorithm), QStringLiteral("DSA"));
    EXPECT_EQ(pair.keyLength, 1024);
    EXPECT_EQ(TrustText(pair.ownerTrust), QStringLiteral("Ultimately Trusted"));
    ASSERT_EQ(pair.SubkeyCount(), 1);
    EXPECT_EQ(AlgorithmName(pair.Getsubkey(0).algorithm), QStringLiteral("ELGamal (encrypt only)"));
    EXPECT_TRUE(pair.fingerprintText().endsWith(pair.keyId));
    EXPECT_TRUE(list.hasSecretKey(pair.keyId));
    EXPECT_EQ(list.Getseckey(0).recordType, QStringLiteral("sec"));
}

TEST_F(KeyRings, AnImportedKeyIsSignedWithThePassPhraseAndThenTrusted)
{
    ASSERT_EQ(gpgkeyring::ImportKeyFile(clearinghouseFile_), 0);
    const QString id = key(QStringLiteral("ch@example.com")).keyId;
    ASSERT_EQ(id.size(), 16);
    EXPECT_EQ(TrustText(key(QStringLiteral("ch@example.com")).validity), QStringLiteral("Unknown Trust"));

    EXPECT_EQ(gpgkeyring::LocalSignKey(id, QStringLiteral("wrong phrase")), 0);
    EXPECT_EQ(TrustText(key(QStringLiteral("ch@example.com")).validity), QStringLiteral("Unknown Trust"));

    ASSERT_EQ(gpgkeyring::LocalSignKey(id, QString::fromLatin1(PassPhrase)), 0);
    EXPECT_EQ(TrustText(key(QStringLiteral("ch@example.com")).validity), QStringLiteral("Fully Trusted"));

    ASSERT_EQ(gpgkeyring::SetOwnerTrust(id, QStringLiteral("4")), 0);
    EXPECT_EQ(TrustText(key(QStringLiteral("ch@example.com")).ownerTrust), QStringLiteral("Fully Trusted"));
    ASSERT_EQ(gpgkeyring::SetOwnerTrust(id, QStringLiteral("5")), 0);
    EXPECT_EQ(TrustText(key(QStringLiteral("ch@example.com")).ownerTrust), QStringLiteral("Ultimately Trusted"));
}

TEST_F(KeyRings, ExportsAKeyToAFileAndAsText)
{
    const QString id = key(QStringLiteral("dr@example.com")).keyId;
    const QString armored = dir_.file(QStringLiteral("mine.asc"));
    const QString binary = dir_.file(QStringLiteral("mine.pgp"));
    ASSERT_EQ(gpgkeyring::ExportKeyToFile(id, armored, true), 0);
    ASSERT_EQ(gpgkeyring::ExportKeyToFile(id, binary, false), 0);
    EXPECT_TRUE(testsupport::readFile(armored).startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
    EXPECT_FALSE(testsupport::readFile(binary).isEmpty());
    EXPECT_FALSE(testsupport::readFile(binary).startsWith("-----"));

    QString text;
    ASSERT_EQ(gpgkeyring::ExportKeyToText(id, text), 0);
    EXPECT_EQ(text.toUtf8(), testsupport::readFile(armored));

    QString secret;
    EXPECT_NE(gpgkeyring::ExportSecretKeyToText(id, QStringLiteral("wrong phrase"), secret), 0);
    EXPECT_FALSE(secret.contains(QStringLiteral("PRIVATE KEY")));
    ASSERT_EQ(gpgkeyring::ExportSecretKeyToText(id, QString::fromLatin1(PassPhrase), secret), 0);
    EXPECT_TRUE(secret.startsWith(QStringLiteral("-----BEGIN PGP PRIVATE KEY BLOCK-----")));

    // A key name is never read as an option; gpg then exports nothing, which is no success.
    QString none;
    EXPECT_EQ(gpgkeyring::ExportKeyToText(QStringLiteral("--version"), none), gpgkeyring::NoKeyExported);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(KeyRings, TheExportCutsTheArmouredKeyToTheCallersLength)
{
    void *library = dlopen((testsupport::binDir() + QStringLiteral("/libquillonut.so")).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Export = int32_t (*)(const unsigned char *, char *, int32_t);
    const auto exportKey = reinterpret_cast<Export>(dlsym(library, "dllExportkeytostr"));
    ASSERT_NE(exportKey, nullptr);

    const QByteArray id = key(QStringLiteral("dr@example.com")).keyId.toLatin1();
    ASSERT_EQ(id.size(), 16);
    QByteArray name = char(id.size()) + id;
    char text[300];
    EXPECT_EQ(exportKey(reinterpret_cast<const unsigned char *>(name.constData()), text, 255), 0);
    EXPECT_EQ(qstrlen(text), 255u);
    EXPECT_TRUE(QByteArray(text).startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
    EXPECT_EQ(exportKey(reinterpret_cast<const unsigned char *>(name.constData()), text, 10), 0);
    EXPECT_EQ(QByteArray(text), QByteArray("-----BEGIN"));

    // A key that is not in the key ring gives no text, and that is a failure.
    const QByteArray unknown = "\x10" "0123456789ABCDEF";
    EXPECT_NE(exportKey(reinterpret_cast<const unsigned char *>(unknown.constData()), text, 255), 0);
    EXPECT_EQ(qstrlen(text), 0u);
    dlclose(library);
}

TEST_F(KeyRings, PushedKeyRingsArePulledIntoAnotherWorkstationsHome)
{
    const QString shared = dir_.file(QStringLiteral("Shared/CorvessaEMC"));
    // A folder holding only part of a key ring gets the home's items.
    QDir().mkpath(shared);
    testsupport::writeFile(shared + QStringLiteral("/pubring.kbx"), "stale");
    const gpgkeyring::MergeResult pushed = gpgkeyring::PushKeyrings(shared);
    ASSERT_TRUE(pushed.error.isEmpty());
    EXPECT_EQ(testsupport::readFile(shared + QStringLiteral("/pubring.kbx")), testsupport::readFile(home_ + QStringLiteral("pubring.kbx")));
    agentHomes_ << shared;
    EXPECT_TRUE(listingOf(shared).contains(QStringLiteral("sec:")));

    // A key that reaches the home later is merged into the shared ring.
    const QString other = dir_.file(QStringLiteral("other"));
    QDir().mkpath(other);
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    agentHomes_ << other;
    gpg({QStringLiteral("--homedir"), other, QStringLiteral("--batch"), QStringLiteral("--passphrase"), QString(),
         QStringLiteral("--quick-gen-key"), QStringLiteral("Payer <payer@example.com>"), QStringLiteral("rsa2048"),
         QStringLiteral("default"), QStringLiteral("never")});
    gpg({QStringLiteral("--homedir"), other, QStringLiteral("--batch"), QStringLiteral("--output"), dir_.file(QStringLiteral("payer.pgp")),
         QStringLiteral("--export")});
    ASSERT_EQ(gpgkeyring::ImportKeyFile(dir_.file(QStringLiteral("payer.pgp"))), 0);
    EXPECT_FALSE(listingOf(shared).contains(QStringLiteral("payer@example.com")));
    ASSERT_EQ(gpgkeyring::PushKeyrings(shared).result, 0);
    EXPECT_TRUE(listingOf(shared).contains(QStringLiteral("payer@example.com")));

    // Another workstation whose home holds only a trust database imports the shared keys.
    const QString workstation = dir_.file(QStringLiteral("workstation"));
    QDir().mkpath(workstation);
    QFile::setPermissions(workstation, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    agentHomes_ << workstation;
    gpg({QStringLiteral("--homedir"), workstation, QStringLiteral("--batch"), QStringLiteral("--list-keys")});
    QFile::remove(workstation + QStringLiteral("/pubring.kbx"));
    ASSERT_TRUE(QFileInfo(workstation + QStringLiteral("/trustdb.gpg")).isFile());
    platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QStringLiteral("HomeDir"), workstation);
    const gpgkeyring::MergeResult pulled = gpgkeyring::PullKeyrings(shared);
    platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QStringLiteral("HomeDir"), home_);
    EXPECT_EQ(pulled.result, 0);
    EXPECT_TRUE(pulled.error.isEmpty());
    const QString pulledKeys = listingOf(workstation);
    EXPECT_TRUE(pulledKeys.contains(QStringLiteral("sec:"))) << pulledKeys.toStdString();
    EXPECT_TRUE(pulledKeys.contains(QStringLiteral("payer@example.com")));
    EXPECT_TRUE(pulledKeys.contains(QStringLiteral("dr@example.com")));
}

TEST_F(KeyRings, AFolderThatCannotBeMadeIsReportedAndNothingIsCopied)
{
    const QString blocker = dir_.file(QStringLiteral("file"));
    testsupport::writeFile(blocker, "x");
    const QString folder = blocker + QStringLiteral("/keys");
    EXPECT_EQ(gpgkeyring::PushKeyrings(folder).error, QStringLiteral("Could not create or find backup directory, ") + folder);
    EXPECT_EQ(gpgkeyring::PullKeyrings(folder).error, QStringLiteral("Could not create or find backup directory, ") + folder);
}

TEST_F(KeyRings, DeletesAKeyPairByItsFingerprint)
{
    gpgkeyring::KeyPairRequest request{QStringLiteral("Old Key"), QString(), QStringLiteral("old@example.com"), QString(),
                                       QStringLiteral("RSA"), 2048, QStringLiteral("RSA"), 2048, QStringLiteral("0")};
    ASSERT_EQ(gpgkeyring::GenerateKeyPair(request), 0);
    const TGpgkey old = key(QStringLiteral("old@example.com"));
    ASSERT_FALSE(old.fingerprintText().isEmpty());
    ASSERT_EQ(gpgkeyring::DeleteKey(old.fingerprintText()), 0);
    Tkeylist list;
    list.Load();
    EXPECT_TRUE(key(QStringLiteral("old@example.com")).keyId.isEmpty());
    EXPECT_FALSE(list.hasSecretKey(old.keyId));
    EXPECT_FALSE(key(QStringLiteral("dr@example.com")).keyId.isEmpty());
}
