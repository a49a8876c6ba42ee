// Encrypting claim files and decrypting or placing downloaded files, on the real gpg with a key ring
// made for the test; the exports reached by name from libquillonut.so as the main program calls them.

#include "platform/PrivateFiles.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "utilities/GpgSettings.h"
#include "tests/utilities/GpgTestHome.h"
#include "utilities/FileEncryption.h"
#include "utilities/PasswordCipher.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace {

const QByteArray Claim = "ISA*00*          *00*~\nIEA*1*000000001~\n";

// An export's text argument: length-prefixed, as the main program passes it.
struct Text {
    unsigned char bytes[256];
};

Text text(const QString &s)
{
    Text t{};
    const QByteArray bytes = s.toLatin1();
    t.bytes[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(t.bytes + 1, bytes.constData(), size_t(bytes.size()));
    return t;
}

QString value(const Text &t)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(t.bytes + 1), t.bytes[0]);
}

class FileEncryptionTest : public GpgTestHome {
protected:
    // An encrypted copy of `plain` at `path`, made for the test's key.
    void encryptTo(const QString &path)
    {
        const QString plain = dir_.file(QStringLiteral("plain.tmp"));
        testsupport::writeFile(plain, Claim);
        const FileEncryption::Outcome made = FileEncryption().DoEncryptGPG(plain, QString::fromLatin1(KeyEmail), QString());
        ASSERT_EQ(made.result, plain + QStringLiteral(".pgp")) << made.messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QFile::rename(made.result, path));
        QFile::remove(plain);
    }

    QString stored(const char *passPhrase) const { return PasswordCipher().Encryptpwd(QString::fromLatin1(passPhrase)); }
};

}  // namespace

TEST(FileEncryptionName, DecryptedNameKeepsTheFirstExtension)
{
    const struct {
        const char *file;
        const char *name;
    } cases[] = {
        {"/dl/REPORT.TXT.PGP", "REPORT.TXT"},
        {"/dl/ABC.PGP", "ABC.PGP"},
        {"/dl/Ab.c.asc", "Ab.c.a"},
        {"/dl/REPORT", "REP"},
        {"/dl/x.y", "x.y"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileEncryption::DecryptedName(QString::fromLatin1(c.file)), QString::fromLatin1(c.name)) << c.file;
}

TEST_F(FileEncryptionTest, EncryptsForBothKeysAndRefusesAnUnknownKeyWithoutTakingAnOldFile)
{
    const QString claim = dir_.file(QStringLiteral("CLAIM.837"));
    testsupport::writeFile(claim, Claim);
    const FileEncryption::Outcome good = FileEncryption().DoEncryptGPG(claim, QString::fromLatin1(KeyEmail), QString::fromLatin1(KeyEmail));
    EXPECT_EQ(good.result, claim + QStringLiteral(".pgp"));
    EXPECT_TRUE(good.messages.isEmpty()) << good.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testsupport::readFile(good.result).startsWith("-----BEGIN PGP MESSAGE-----"));

    // The file of the earlier run stays as it was, but is not this run's result.
    const QByteArray earlier = testsupport::readFile(good.result);
    const FileEncryption::Outcome bad = FileEncryption().DoEncryptGPG(claim, QStringLiteral("0123456789ABCDEF"), QString());
    EXPECT_TRUE(bad.result.isEmpty());
    ASSERT_EQ(bad.messages.size(), 1);
    EXPECT_TRUE(bad.messages[0].startsWith(QStringLiteral("bad public key 0123456789ABCDEF"))) << bad.messages[0].toStdString();
    EXPECT_EQ(testsupport::readFile(good.result), earlier);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
}

TEST_F(FileEncryptionTest, DecryptsIntoTheDestinationAndDeletesTheSource)
{
    const QString encrypted = dir_.file(QStringLiteral("REPORT.TXT.PGP"));
    encryptTo(encrypted);
    ASSERT_TRUE(QDir().mkpath(dir_.file(QStringLiteral("reports"))));

    const FileEncryption::Outcome outcome =
        FileEncryption().DoDecryptGPG(dir_.file(QStringLiteral("reports")), encrypted, stored(PassPhrase), false, true);
    EXPECT_EQ(outcome.result, dir_.file(QStringLiteral("reports/REPORT.TXT")));
    EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testsupport::readFile(outcome.result), Claim);
    EXPECT_FALSE(QFile::exists(encrypted));
}

TEST_F(FileEncryptionTest, DecryptsAFileInPlaceOfItselfWithoutDeletingTheResult)
{
    const QString encrypted = dir_.file(QStringLiteral("ABC.PGP"));
    encryptTo(encrypted);
    const FileEncryption::Outcome outcome = FileEncryption().DoDecryptGPG(dir_.path(), encrypted, stored(PassPhrase), true, true);
    EXPECT_EQ(outcome.result, encrypted);
    EXPECT_TRUE(outcome.outputLines.isEmpty()) << outcome.outputLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testsupport::readFile(encrypted), Claim);
}

TEST_F(FileEncryptionTest, AFailedDecryptionReportsAndKeepsEveryFile)
{
    const QString encrypted = dir_.file(QStringLiteral("REPORT.TXT.PGP"));
    encryptTo(encrypted);
    const QByteArray cipherText = testsupport::readFile(encrypted);
    const QString older = dir_.file(QStringLiteral("REPORT.TXT"));
    testsupport::writeFile(older, "an older report\n");
    const QString failed = QStringLiteral("Could not decrypt file ") + encrypted;

    // Quiet: everything goes to the output text.
    const FileEncryption::Outcome quiet = FileEncryption().DoDecryptGPG(dir_.path(), encrypted, stored("wrong"), true, true);
    EXPECT_EQ(quiet.result, encrypted);
    EXPECT_TRUE(quiet.messages.isEmpty());
    EXPECT_EQ(quiet.outputLines, (QStringList{QStringLiteral("Bad Passphrase"), failed}));
    EXPECT_EQ(testsupport::readFile(encrypted), cipherText);
    EXPECT_EQ(testsupport::readFile(older), "an older report\n");

    // A stored text that does not decipher is reported, and once more by the final check.
    const FileEncryption::Outcome damaged = FileEncryption().DoDecryptGPG(dir_.path(), encrypted, QStringLiteral("%%%"), false, true);
    EXPECT_EQ(damaged.result, encrypted);
    EXPECT_EQ(damaged.messages, (QStringList{failed, failed}));
    EXPECT_TRUE(QFile::exists(encrypted));

    // A plain file is no OpenPGP data.
    const QString plain = dir_.file(QStringLiteral("NOTE.GPG"));
    testsupport::writeFile(plain, "plain\n");
    const FileEncryption::Outcome notPgp = FileEncryption().DoDecryptGPG(dir_.path(), plain, stored(PassPhrase), false, true);
    EXPECT_EQ(notPgp.result, plain);
    ASSERT_EQ(notPgp.messages.size(), 2);
    EXPECT_TRUE(notPgp.messages[0].startsWith(QStringLiteral("no valid OpenPGP data found."))) << notPgp.messages[0].toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary file left
}

TEST_F(FileEncryptionTest, DecryptCopyFilePlacesDownloadedFiles)
{
    const QString dest = dir_.file(QStringLiteral("dest/"));
    ASSERT_TRUE(QDir().mkpath(dest));
    FileEncryption files;

    // An empty download is deleted without a word.
    const QString empty = dir_.file(QStringLiteral("EMPTY.TXT"));
    testsupport::writeFile(empty, "");
    EXPECT_TRUE(files.DecryptCopyFile(dest, empty, false).messages.isEmpty());
    EXPECT_FALSE(QFile::exists(empty));

    // A plain file is moved; with keep-existing an existing one stays and the download still goes.
    const QString report = dir_.file(QStringLiteral("R1.TXT"));
    testsupport::writeFile(report, "new\n");
    files.DecryptCopyFile(dest, report, false);
    EXPECT_EQ(testsupport::readFile(dest + QStringLiteral("R1.TXT")), "new\n");
    EXPECT_FALSE(QFile::exists(report));
    testsupport::writeFile(report, "newer\n");
    files.DecryptCopyFile(dest, report, true);
    EXPECT_EQ(testsupport::readFile(dest + QStringLiteral("R1.TXT")), "new\n");
    EXPECT_FALSE(QFile::exists(report));
    testsupport::writeFile(report, "newest\n");
    files.DecryptCopyFile(dest, report, false);
    EXPECT_EQ(testsupport::readFile(dest + QStringLiteral("R1.TXT")), "newest\n");

    // A file already in the destination stays where it is.
    EXPECT_TRUE(files.DecryptCopyFile(dest, dest + QStringLiteral("R1.TXT"), false).messages.isEmpty());
    EXPECT_EQ(testsupport::readFile(dest + QStringLiteral("R1.TXT")), "newest\n");

    // A destination that cannot take it: the download is kept.
    testsupport::writeFile(report, "kept\n");
    const FileEncryption::Outcome missing = files.DecryptCopyFile(dir_.file(QStringLiteral("none/")), report, false);
    EXPECT_EQ(missing.messages.size(), 1);
    EXPECT_EQ(testsupport::readFile(report), "kept\n");

    // An encrypted file is decrypted quietly with the key manager's pass phrase.
    const QString encrypted = dir_.file(QStringLiteral("R2.TXT.ASC"));
    encryptTo(encrypted);
    files.setPassPhrase(stored(PassPhrase));
    const FileEncryption::Outcome decrypted = files.DecryptCopyFile(dest, encrypted, false);
    EXPECT_TRUE(decrypted.messages.isEmpty());
    EXPECT_EQ(testsupport::readFile(dest + QStringLiteral("R2.TXT")), Claim);
    EXPECT_FALSE(QFile::exists(encrypted));
}

TEST_F(FileEncryptionTest, ExportsEncryptAndDecryptThroughTheLibrary)
{
    void *library = dlopen((testsupport::binDir() + QStringLiteral("/libquillonut.so")).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Encrypt = void (*)(unsigned char *, void *, const unsigned char *, const unsigned char *, const unsigned char *);
    using Decrypt = void (*)(unsigned char *, void *, const unsigned char *, const unsigned char *, const unsigned char *, int32_t, int32_t);
    const auto encrypt = reinterpret_cast<Encrypt>(dlsym(library, "dllDoEncryptGPG"));
    const auto decrypt = reinterpret_cast<Decrypt>(dlsym(library, "dllDoDecryptGPG"));
    ASSERT_TRUE(encrypt && decrypt && dlsym(library, "dllDecryptCopyFile"));

    const QString claim = dir_.file(QStringLiteral("C.837"));
    testsupport::writeFile(claim, Claim);
    Text result{};
    const Text file = text(claim), key = text(QString::fromLatin1(KeyEmail)), none = text(QString());
    encrypt(result.bytes, nullptr, file.bytes, key.bytes, none.bytes);
    EXPECT_EQ(value(result), claim + QStringLiteral(".pgp"));

    const QString renamed = dir_.file(QStringLiteral("C.TXT.PGP"));
    ASSERT_TRUE(QFile::rename(claim + QStringLiteral(".pgp"), renamed));
    const Text folder = text(dir_.file(QStringLiteral("out"))), input = text(renamed);
    ASSERT_TRUE(QDir().mkpath(dir_.file(QStringLiteral("out"))));
    const Text wrong = text(stored("wrong")), right = text(stored(PassPhrase));
    decrypt(result.bytes, nullptr, folder.bytes, input.bytes, wrong.bytes, 1, 1);
    EXPECT_EQ(value(result), renamed);
    decrypt(result.bytes, nullptr, folder.bytes, input.bytes, right.bytes, 1, 1);
    EXPECT_EQ(value(result), dir_.file(QStringLiteral("out/C.TXT")));
    EXPECT_FALSE(QFile::exists(renamed));
    dlclose(library);
}

// The library runs in its caller's process under the caller's file-creation mask (022 lets everyone
// read a new file): what its exports write is still closed to other users, and the mask stays as it was.
TEST_F(FileEncryptionTest, ExportsWriteNothingOthersCanReadWhateverTheCallersMask)
{
    void *library = dlopen((testsupport::binDir() + QStringLiteral("/libquillonut.so")).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Decrypt = void (*)(unsigned char *, void *, const unsigned char *, const unsigned char *, const unsigned char *, int32_t, int32_t);
    using CopyFile = void (*)(void *, const unsigned char *, const unsigned char *, int32_t);
    const auto decrypt = reinterpret_cast<Decrypt>(dlsym(library, "dllDoDecryptGPG"));
    const auto copy = reinterpret_cast<CopyFile>(dlsym(library, "dllDecryptCopyFile"));
    ASSERT_TRUE(decrypt && copy);

    const QString out = dir_.file(QStringLiteral("out/"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString encrypted = dir_.file(QStringLiteral("R1.TXT.PGP"));
    encryptTo(encrypted);
    const QString report = dir_.file(QStringLiteral("R2.TXT"));
    testsupport::writeFile(report, "ISA*00~");
    ASSERT_TRUE(QFile::setPermissions(report, QFile::ReadOwner | QFile::WriteOwner));
    // A decrypted file replacing one that others could read does not stay open to them either.
    testsupport::writeFile(out + QStringLiteral("R3.TXT"), "older");
    ASSERT_TRUE(QFile::setPermissions(out + QStringLiteral("R3.TXT"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString again = dir_.file(QStringLiteral("R3.TXT.PGP"));
    encryptTo(again);
    {
        const testsupport::CreationMask callersMask(022);
        Text result{};
        const Text folder = text(out), input = text(encrypted), inputAgain = text(again), plain = text(report),
                   phrase = text(stored(PassPhrase));
        decrypt(result.bytes, nullptr, folder.bytes, input.bytes, phrase.bytes, 1, 1);
        EXPECT_EQ(value(result), out + QStringLiteral("R1.TXT"));
        decrypt(result.bytes, nullptr, folder.bytes, inputAgain.bytes, phrase.bytes, 1, 1);
        EXPECT_EQ(value(result), out + QStringLiteral("R3.TXT"));
        copy(nullptr, folder.bytes, plain.bytes, 0);
        EXPECT_EQ(platform::creationMask(), 022u);
    }
    EXPECT_EQ(testsupport::readFile(out + QStringLiteral("R2.TXT")), "ISA*00~");
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), (QStringList{"R1.TXT", "R2.TXT", "R3.TXT"}));
    EXPECT_EQ(testsupport::openToOthers(out), QStringList{});
    EXPECT_EQ(testsupport::modeOf(out + QStringLiteral("R2.TXT")), 0640u);
    dlclose(library);
}

TEST(FileEncryption, MissingGnuPGIsSaidInWords)
{
    testsupport::IsolatedUser user;
    platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey),
                                     QString::fromLatin1(gpgsettings::ProgramValue), user.home() + "/no-such-gpg");
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("CLAIMS.837"), "ISA*00~");
    const FileEncryption::Outcome outcome = FileEncryption().DoEncryptGPG(dir.file("CLAIMS.837"), "AB12", "");
    EXPECT_TRUE(outcome.result.isEmpty());
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_FALSE(outcome.messages.front().trimmed().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file("CLAIMS.837.pgp")));
}
