// The file commands against a stand-in for gpg that records its arguments and input and answers
// with prepared status lines, so every reading of the status lines can be shown exactly.

#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "utilities/GpgSettings.h"
#include "utilities/GpgStatus.h"
#include "utilities/TGpgFile.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class FakeGpg : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = dir_.file(QStringLiteral("gpg"));
        testsupport::writeFile(program_, "#!/bin/sh\n"
                                         "here=$(dirname \"$0\")\n"
                                         "printf '%s\\n' \"$@\" > \"$here/args.txt\"\n"
                                         "cat > \"$here/stdin.txt\"\n"
                                         "cat \"$here/status.txt\" >&2\n");
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::Registry registry;
        registry.writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QStringLiteral("gpgProgram"), program_);
        registry.writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QStringLiteral("HomeDir"), dir_.path() + QStringLiteral("keys"));
    }

    void answer(const QByteArray &status) { testsupport::writeFile(dir_.file(QStringLiteral("status.txt")), status); }
    QStringList arguments() const
    {
        return QString::fromUtf8(testsupport::readFile(dir_.file(QStringLiteral("args.txt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QByteArray input() const { return testsupport::readFile(dir_.file(QStringLiteral("stdin.txt"))); }

    testsupport::IsolatedUser user_;
    testsupport::TempDir dir_;
    QString program_;
};

struct StatusCase {
    const char *status;
    int result;
    const char *message;
};

}  // namespace

TEST_F(FakeGpg, DecryptReadsTheFirstListedKeywordThatOccurs)
{
    const StatusCase cases[] = {
        {"[GNUPG:] BEGIN_DECRYPTION\n[GNUPG:] DECRYPTION_OKAY\n", TGpgFile::Decrypted, "DECRYPTION_OKAY"},
        // Decrypted wins wherever it stands, because it comes first in the list.
        {"[GNUPG:] BAD_PASSPHRASE 0123456789ABCDEF\n[GNUPG:] DECRYPTION_OKAY\n", TGpgFile::Decrypted, "DECRYPTION_OKAY"},
        {"[GNUPG:] BAD_PASSPHRASE 0123456789ABCDEF\r\n", TGpgFile::BadPassphrase, "Bad Passphrase"},
        // GnuPG 2 reports a wrong or empty pass phrase only by its error code.
        {"[GNUPG:] ERROR pkdecrypt_failed 67108875\n[GNUPG:] DECRYPTION_FAILED\n", TGpgFile::BadPassphrase, "Bad Passphrase"},
        {"[GNUPG:] ERROR pkdecrypt_failed 67109041\n[GNUPG:] DECRYPTION_FAILED\n", TGpgFile::BadPassphrase, "Bad Passphrase"},
        {"gpg: no valid OpenPGP data found.\n[GNUPG:] NODATA 1\n[GNUPG:] NODATA 2\n", TGpgFile::NoOpenPgpData,
         "no valid OpenPGP data found.\\n Code:1"},
        {"[GNUPG:] UNEXPECTED 0\n", TGpgFile::UnexpectedData, "UNEXPECTED"},
        {"[GNUPG:] ERROR pkdecrypt_failed 67108881\n[GNUPG:] DECRYPTION_FAILED\n", -1, ""},
    };
    for (const StatusCase &c : cases) {
        answer(c.status);
        TGpgFile gpg;
        EXPECT_EQ(gpg.Decrypt(QStringLiteral("pass"), dir_.file(QStringLiteral("in.asc")), dir_.file(QStringLiteral("out.txt"))), c.result) << c.status;
        EXPECT_EQ(gpg.statusMessage(), QString::fromLatin1(c.message)) << c.status;
    }
}

TEST_F(FakeGpg, EncryptReadsTheRecipientProblems)
{
    const StatusCase cases[] = {
        {"[GNUPG:] BEGIN_ENCRYPTION 2 9\n[GNUPG:] END_ENCRYPTION\n", TGpgFile::Encrypted, "ENCRYPTION finished"},
        {"[GNUPG:] NO_PUBKEY 0123456789ABCDEF\n", TGpgFile::PublicKeyMissing, "Public key not found: 0123456789ABCDEF"},
        {"[GNUPG:] INV_RECP 1 0123456789ABCDEF\n[GNUPG:] FAILURE encrypt 9\n", TGpgFile::RecipientUnusable,
         "bad public key 0123456789ABCDEF error: 1"},
        {"[GNUPG:] NO_RECP 0\n", TGpgFile::NoRecipient, "No recipient assigned"},
    };
    for (const StatusCase &c : cases) {
        answer(c.status);
        TGpgFile gpg;
        EXPECT_EQ(gpg.Encrypt(dir_.file(QStringLiteral("claims.txt")), dir_.file(QStringLiteral("claims.txt.pgp")),
                              {QStringLiteral("0123456789ABCDEF")}), c.result) << c.status;
        EXPECT_EQ(gpg.statusMessage(), QString::fromLatin1(c.message)) << c.status;
    }
}

TEST_F(FakeGpg, ThePassPhraseGoesOnStandardInputNeverOnTheCommandLine)
{
    answer("[GNUPG:] DECRYPTION_OKAY\n");
    const QString odd = dir_.file(QStringLiteral("report \"one\" $x.asc"));
    TGpgFile gpg;
    ASSERT_EQ(gpg.Decrypt(QStringLiteral("s3cret phrase"), odd, dir_.file(QStringLiteral("out file.txt"))), 0);
    EXPECT_EQ(input(), QByteArray("s3cret phrase"));
    const QStringList expected = QStringList{QStringLiteral("--homedir"), dir_.path() + QStringLiteral("keys/")}
                                 + TGpgFile::Options()
                                 + QStringList{QStringLiteral("-o"), dir_.file(QStringLiteral("out file.txt")), QStringLiteral("-d"), QStringLiteral("--"), odd};
    EXPECT_EQ(arguments(), expected);
    EXPECT_FALSE(gpg.commandLine().contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(TGpgFile::Options().contains(QStringLiteral("loopback")));
}

TEST_F(FakeGpg, EveryRecipientOfTheListBecomesOneOption)
{
    answer("[GNUPG:] END_ENCRYPTION\n");
    TGpgFile gpg;
    ASSERT_EQ(gpg.Encrypt(QStringLiteral("/in.txt"), QStringLiteral("/in.txt.pgp"),
                          TGpgFile::recipientsFromList(QStringLiteral("\"AAAA1111BBBB2222\",\"Practice Key\""))), 0);
    const QStringList args = arguments();
    const QStringList tail = args.mid(args.indexOf(QStringLiteral("-a")));
    EXPECT_EQ(tail, (QStringList{QStringLiteral("-a"), QStringLiteral("-o"), QStringLiteral("/in.txt.pgp"), QStringLiteral("-r"),
                                 QStringLiteral("AAAA1111BBBB2222"), QStringLiteral("-r"), QStringLiteral("Practice Key"),
                                 QStringLiteral("-e"), QStringLiteral("--"), QStringLiteral("/in.txt")}));
}

TEST_F(FakeGpg, AMissingProgramRunsNothingAndFindsNoStatus)
{
    platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey), QStringLiteral("gpgProgram"),
                                     dir_.file(QStringLiteral("missing/gpg")));
    TGpgFile gpg;
    EXPECT_EQ(gpg.Decrypt(QStringLiteral("pass"), QStringLiteral("/in.asc"), QStringLiteral("/out.txt")), -1);
    EXPECT_TRUE(gpg.statusMessage().isEmpty());
    EXPECT_FALSE(QFile::exists(dir_.file(QStringLiteral("args.txt"))));
}

TEST(GpgStatus, SplitTokensGivesThreeWordsAndTheRest)
{
    gpgstatus::Ttokstr4 t;
    gpgstatus::SplitTokens(QLatin1Char(' '), QStringLiteral("0 rec ip ient name"), t);
    EXPECT_EQ((QStringList{t.tokens[0], t.tokens[1], t.tokens[2], t.tokens[3]}),
              (QStringList{QStringLiteral("0"), QStringLiteral("rec"), QStringLiteral("ip"), QStringLiteral("ient name ")}));

    gpgstatus::Ttokstr4 one;
    gpgstatus::SplitTokens(QLatin1Char(' '), QStringLiteral("KEYID"), one);
    EXPECT_EQ((QStringList{one.tokens[0], one.tokens[1], one.tokens[2], one.tokens[3]}),
              (QStringList{QStringLiteral("KEYID"), QString(), QString(), QString()}));

    gpgstatus::Ttokstr4 kept;
    kept.tokens[0] = QStringLiteral("before");
    gpgstatus::SplitTokens(QLatin1Char(' '), QString(), kept);
    EXPECT_EQ(kept.tokens[0], QStringLiteral("before"));
}
