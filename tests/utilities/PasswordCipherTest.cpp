#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "utilities/PasswordCipher.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

// One AES-128 block, done straight through OpenSSL, to build stored texts by hand from their layout.
QByteArray aes(const QByteArray &key, const QByteArray &block, bool encrypt)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()), nullptr, encrypt);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(16, '\0');
    int n = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n, reinterpret_cast<const unsigned char *>(block.constData()), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

QByteArray xored(QByteArray a, const QByteArray &b)
{
    for (int i = 0; i < 16; ++i)
        a[i] = char(a[i] ^ b[i]);
    return a;
}

// The last block of the layout: the remaining bytes, zeros, and their count in the 16th byte.
QByteArray lastBlock(const QByteArray &rest, int count)
{
    QByteArray block = rest.leftJustified(16, '\0', true);
    block[15] = char(count);
    return block;
}

}  // namespace

TEST(PasswordCipher, KeyIsTheStartOfThePassPhrasesSha256)
{
    EXPECT_EQ(PasswordCipher::keyFromPassPhrase("abc").toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223"));
    EXPECT_EQ(PasswordCipher::keyFromPassPhrase("").toHex(), QByteArray("e3b0c44298fc1c149afbf4c8996fb924"));
}

TEST(PasswordCipher, RoundTripsTextsOfEveryLengthInTheStoredLayout)
{
    const PasswordCipher cipher(QStringLiteral("test pass phrase"));
    for (const QString &plain : {QString(), QStringLiteral("x"), QStringLiteral("fifteen chars!!"), QStringLiteral("sixteen chars!!!"),
                                 QStringLiteral("seventeen chars!!"), QStringLiteral("pässwörd €"), QString(159, QLatin1Char('p'))}) {
        const QString stored = cipher.Encryptpwd(plain);
        const int blocks = int(plain.size() / 16 + 2);
        EXPECT_EQ(stored.size(), (blocks * 16 + 2) / 3 * 4) << plain.toStdString();
        EXPECT_EQ(cipher.Decryptpwd(stored), plain);
    }
    EXPECT_EQ(cipher.Encryptpwd(QString(159, QLatin1Char('p'))).size(), 236);
}

TEST(PasswordCipher, ASixteenCharacterTextEndsInABlockOfNoDataAndCountZero)
{
    const PasswordCipher cipher(QStringLiteral("test pass phrase"));
    const QByteArray bytes = QByteArray::fromBase64(cipher.Encryptpwd(QStringLiteral("0123456789abcdef")).toLatin1());
    ASSERT_EQ(bytes.size(), 48);
    const QByteArray data = xored(aes(cipher.key(), bytes.mid(16, 16), false), bytes.mid(0, 16));
    const QByteArray last = xored(aes(cipher.key(), bytes.mid(32, 16), false), bytes.mid(16, 16));
    EXPECT_EQ(data, QByteArray("0123456789abcdef"));
    EXPECT_EQ(last, QByteArray(16, '\0'));
}

TEST(PasswordCipher, ReadsTextsBuiltByHandFromTheLayout)
{
    const PasswordCipher chained(QStringLiteral("test pass phrase"));
    const QByteArray key = chained.key();
    const QByteArray plain = "Practice pass phrase 42";   // one whole block and 7 bytes

    // Chained: an enciphered chaining block, then each block combined with the one before.
    const QByteArray c0 = aes(key, QByteArray("\x11\x22 arbitrary....", 16), true);
    const QByteArray c1 = aes(key, xored(plain.left(16), c0), true);
    const QByteArray c2 = aes(key, xored(lastBlock(plain.mid(16), 7), c1), true);
    EXPECT_EQ(chained.Decryptpwd(QString::fromLatin1((c0 + c1 + c2).toBase64())), QString::fromLatin1(plain));

    // Block by block: no chaining block, each block on its own.
    const QByteArray e = aes(key, plain.left(16), true) + aes(key, lastBlock(plain.mid(16), 7), true);
    PasswordCipher blocks(QStringLiteral("test pass phrase"));
    blocks.setMode(PasswordCipher::Mode::BlockByBlock);
    EXPECT_EQ(blocks.Decryptpwd(QString::fromLatin1(e.toBase64())), QString::fromLatin1(plain));
    EXPECT_EQ(blocks.CheckPwd(QString::fromLatin1(e.toBase64()), 1), QString::fromLatin1(plain));
    EXPECT_EQ(blocks.mode(), PasswordCipher::Mode::Chained);
}

TEST(PasswordCipher, TheSameTextEnciphersDifferentlyEachTime)
{
    const PasswordCipher cipher(QStringLiteral("test pass phrase"));
    const QString a = cipher.Encryptpwd(QStringLiteral("secret"));
    const QString b = cipher.Encryptpwd(QStringLiteral("secret"));
    EXPECT_NE(a, b);
    EXPECT_EQ(cipher.Decryptpwd(a), QStringLiteral("secret"));
    EXPECT_EQ(cipher.Decryptpwd(b), QStringLiteral("secret"));
}

TEST(PasswordCipher, RefusesTextsThatAreNotStoredTexts)
{
    PasswordCipher cipher(QStringLiteral("test pass phrase"));
    const QByteArray key = cipher.key();
    // A last block whose count byte is above 15.
    const QByteArray c0 = aes(key, QByteArray(16, 'i'), true);
    const QByteArray badCount = c0 + aes(key, xored(lastBlock("abc", 20), c0), true);
    struct Case {
        QString text;
        const char *error;
    } cases[] = {
        {QStringLiteral("QUJD RA=="), "Invalid Base64 Character"},   // a blank is outside "+" to "z"
        {QStringLiteral("QUJDRA="), "Invalid Base64 Character"},     // not whole groups of four
        {QStringLiteral("QUJD"), "Invalid file format"},             // three bytes
        {QString::fromLatin1(QByteArray(16, 'k').toBase64()), "Invalid file format"},   // no last block
        {QString::fromLatin1(badCount.toBase64()), "Invalid file format"},
    };
    for (const Case &c : cases) {
        try {
            cipher.Decryptpwd(c.text);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const CipherError &e) {
            EXPECT_STREQ(e.what(), c.error) << c.text.toStdString();
        }
        EXPECT_EQ(cipher.CheckPwd(c.text, 0), QStringLiteral("!"));
    }
    EXPECT_TRUE(cipher.Decryptpwd(QString()).isEmpty());
}

TEST(PasswordCipher, CheckPwdDecipheringAChainedTextBlockByBlockDoesNotGiveTheText)
{
    PasswordCipher cipher(QStringLiteral("test pass phrase"));
    const QString stored = cipher.Encryptpwd(QStringLiteral("my pass phrase"));
    EXPECT_EQ(cipher.CheckPwd(stored, 0), QStringLiteral("my pass phrase"));
    EXPECT_NE(cipher.CheckPwd(stored, 1), QStringLiteral("my pass phrase"));
    EXPECT_EQ(cipher.mode(), PasswordCipher::Mode::Chained);
}

// A stored text cut to 255 characters would not decipher: a longer text is refused, never cut.
TEST(PasswordCipher, ATextOfMoreThan159CharactersIsRefusedNotCut)
{
    const PasswordCipher cipher(QStringLiteral("test pass phrase"));
    for (const int length : {160, 200, 255}) {
        SCOPED_TRACE(length);
        try {
            const QString stored = cipher.Encryptpwd(QString(length, QLatin1Char('p')));
            ADD_FAILURE() << "enciphered into " << stored.size() << " characters";
        } catch (const CipherError &error) {
            EXPECT_STREQ(error.what(), "The text is too long to be stored enciphered: at most 159 characters fit.");
        }
    }
}

TEST(PasswordCipher, ThePassPhraseIsASettingWithABuiltInDefault)
{
    testsupport::IsolatedUser user;
    EXPECT_EQ(PasswordCipher::passPhraseSetting(), QString::fromLatin1(PasswordCipher::DefaultPassPhrase));
    EXPECT_EQ(QString::fromLatin1(PasswordCipher::DefaultPassPhrase).size(), 152);
    const QString stored = PasswordCipher().Encryptpwd(QStringLiteral("phrase"));

    platform::Registry().writeString(QString::fromLatin1(PasswordCipher::SettingKey), QString::fromLatin1(PasswordCipher::SettingValue),
                                     QStringLiteral("another pass phrase"));
    EXPECT_EQ(PasswordCipher::passPhraseSetting(), QStringLiteral("another pass phrase"));
    PasswordCipher other;
    EXPECT_EQ(other.key(), PasswordCipher::keyFromPassPhrase("another pass phrase"));
    EXPECT_NE(other.CheckPwd(stored, 0), QStringLiteral("phrase"));
}
