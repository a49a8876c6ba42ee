#include "utilities/PasswordCipher.h"

#include "platform/Registry.h"
#include "platform/Windows1252.h"
#include "utilities/Quillonut.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace {

constexpr int BlockSize = 16;
constexpr int KeySize = 16;
constexpr int MaxText = 255;

const char *const InvalidBase64 = "Invalid Base64 Character";
const char *const TooLong = "The text is too long to be stored enciphered: at most %1 characters fit.";
const char *const InvalidFormat = "Invalid file format";

using Block = std::array<unsigned char, BlockSize>;

// One AES-128 block operation in one direction (no chaining, no padding: the stored form does both).
class Aes128 {
public:
    Aes128(const QByteArray &key, bool encrypt)
        : ctx_(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free)
    {
        if (!ctx_ || EVP_CipherInit_ex(ctx_.get(), EVP_aes_128_ecb(), nullptr,
                                       reinterpret_cast<const unsigned char *>(key.constData()), nullptr,
                                       encrypt ? 1 : 0) != 1)
            throw std::runtime_error("The cipher could not be set up.");
        EVP_CIPHER_CTX_set_padding(ctx_.get(), 0);
    }

    Block apply(const Block &in) const
    {
        Block out{};
        int written = 0;
        if (EVP_CipherUpdate(ctx_.get(), out.data(), &written, in.data(), BlockSize) != 1 || written != BlockSize)
            throw std::runtime_error("The cipher failed.");
        return out;
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx_;
};

Block blockAt(const QByteArray &bytes, qsizetype offset)
{
    Block b{};
    std::copy_n(reinterpret_cast<const unsigned char *>(bytes.constData()) + offset, BlockSize, b.begin());
    return b;
}

Block combined(Block a, const Block &b)
{
    for (int i = 0; i < BlockSize; ++i)
        a[size_t(i)] ^= b[size_t(i)];
    return a;
}

void append(QByteArray &out, const Block &b, int count = BlockSize)
{
    out.append(reinterpret_cast<const char *>(b.data()), count);
}

// The chaining block: two readings of the millisecond timer, then arbitrary bytes.
Block chainingSeed()
{
    Block seed{};
    QRandomGenerator::system()->generate(seed.begin(), seed.end());
    seed[0] = static_cast<unsigned char>(QDeadlineTimer::current().deadline());
    seed[1] = static_cast<unsigned char>(QDeadlineTimer::current().deadline());
    return seed;
}

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The decoding table for the characters "+" (43) to "z" (122); 0x7F marks a character that is in the
// range but not in the alphabet, which the stored form decodes without complaint.
constexpr unsigned char DecodeFirst = 43;
constexpr unsigned char DecodeLast = 122;
constexpr unsigned char NotInAlphabet = 0x7F;

std::array<unsigned char, 256> decodeTable()
{
    std::array<unsigned char, 256> table;
    table.fill(NotInAlphabet);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(Base64Alphabet[i])] = static_cast<unsigned char>(i);
    return table;
}

}  // namespace

const char *const PasswordCipher::DefaultPassPhrase =
    "X6OiyILzm<G^]1anA84>h,LLpRkQEAzj9_v[:ifhJunNiX1eLw?9AzRQW/!EHT2qrw6rZxx#f(]8O_|zvWD9UpyVotwgWl>&ylU"
    "ABHwx&F<y01BOU|)2qxgH9NnrgEfuR&]6]Nzt7Qqb}7ADZ*RvSksJ";

QString PasswordCipher::passPhraseSetting()
{
    const QString stored = platform::Registry().readString(QString::fromLatin1(SettingKey), QString::fromLatin1(SettingValue));
    return stored.isEmpty() ? QString::fromLatin1(DefaultPassPhrase) : stored;
}

QByteArray PasswordCipher::keyFromPassPhrase(const QString &passPhrase)
{
    // The cipher key is the start of the SHA-256 digest of the pass phrase's Windows-1252 bytes.
    const QByteArray phrase = platform::toWindows1252(passPhrase);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(phrase.constData(), std::size_t(phrase.size()), digest.data(), &length, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest.data()), KeySize);
}

PasswordCipher::PasswordCipher(const QString &passPhrase)
    : key_(keyFromPassPhrase(passPhrase))
{
}

QByteArray PasswordCipher::encipherBytes(const QByteArray &plain) const
{
    const Aes128 aes(key_, true);
    QByteArray out;
    Block previous{};
    const bool chained = mode_ == Mode::Chained;
    if (chained) {
        previous = aes.apply(chainingSeed());
        append(out, previous);
    }
    auto encipher = [&](const Block &block) {
        previous = aes.apply(chained ? combined(block, previous) : block);
        append(out, previous);
    };

    const qsizetype whole = plain.size() / BlockSize * BlockSize;
    for (qsizetype offset = 0; offset < whole; offset += BlockSize)
        encipher(blockAt(plain, offset));

    Block last{};
    const int remaining = int(plain.size() - whole);
    std::copy_n(reinterpret_cast<const unsigned char *>(plain.constData()) + whole, remaining, last.begin());
    last[BlockSize - 1] = static_cast<unsigned char>(remaining);
    encipher(last);
    return out;
}

QByteArray PasswordCipher::decipherBytes(const QByteArray &cipher) const
{
    const bool chained = mode_ == Mode::Chained;
    const qsizetype minimum = chained ? 2 * BlockSize : BlockSize;
    if (cipher.size() % BlockSize != 0 || cipher.size() < minimum)
        throw CipherError(InvalidFormat);

    const Aes128 aes(key_, false);
    QByteArray out;
    Block previous{};
    qsizetype offset = 0;
    if (chained) {
        previous = blockAt(cipher, 0);
        offset = BlockSize;
    }
    auto decipher = [&](qsizetype at) {
        const Block enciphered = blockAt(cipher, at);
        const Block plain = chained ? combined(aes.apply(enciphered), previous) : aes.apply(enciphered);
        previous = enciphered;
        return plain;
    };

    const qsizetype lastOffset = cipher.size() - BlockSize;
    for (; offset < lastOffset; offset += BlockSize)
        append(out, decipher(offset));
    const Block last = decipher(lastOffset);
    const int count = last[BlockSize - 1];
    if (count >= BlockSize)
        throw CipherError(InvalidFormat);
    append(out, last, count);
    return out;
}

QByteArray PasswordCipher::toBase64(const QByteArray &bytes)
{
    // The standard encoding (the alphabet above, "=" filling, no line breaks).
    return bytes.toBase64();
}

QByteArray PasswordCipher::fromBase64(const QByteArray &text)
{
    static const std::array<unsigned char, 256> table = decodeTable();
    if (text.size() % 4 != 0)
        throw CipherError(InvalidBase64);
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        unsigned char c[4];
        for (int j = 0; j < 4; ++j) {
            c[j] = static_cast<unsigned char>(text[i + j]);
            if (c[j] < DecodeFirst || c[j] > DecodeLast)
                throw CipherError(InvalidBase64);
        }
        const unsigned char v0 = table[c[0]], v1 = table[c[1]], v2 = table[c[2]], v3 = table[c[3]];
        out.append(char(static_cast<unsigned char>(v0 << 2 | v1 >> 4)));
        if (c[2] != '=') {
            out.append(char(static_cast<unsigned char>(v1 << 4 | v2 >> 2)));
            if (c[3] != '=')
                out.append(char(static_cast<unsigned char>(v2 << 6 | v3)));
        }
    }
    return out;
}

// The length of the stored text of a plain text of `length` characters: Base64 of the chaining block
// (chained mode), the whole data blocks and the last block.
constexpr int storedLength(int length, bool chained)
{
    const int bytes = BlockSize * (length / BlockSize + (chained ? 2 : 1));
    return (bytes + 2) / 3 * 4;
}

// The longest plain text whose stored text fits in a library text of 255 characters.
constexpr int longestPlain(bool chained)
{
    int length = MaxText;
    while (length > 0 && storedLength(length, chained) > MaxText)
        --length;
    return length;
}
static_assert(longestPlain(true) == QuillonutLongestEncipheredText);

QString PasswordCipher::Encryptpwd(const QString &plain) const
{
    // A stored text cut to fit would not decipher: a text too long for it is refused instead.
    const bool chained = mode_ == Mode::Chained;
    const QByteArray bytes = platform::toWindows1252(plain);
    if (bytes.size() > longestPlain(chained))
        throw CipherError(QString::fromLatin1(TooLong).arg(longestPlain(chained)).toStdString());
    return QString::fromLatin1(toBase64(encipherBytes(bytes)));
}

QString PasswordCipher::Decryptpwd(const QString &cipherText) const
{
    if (cipherText.isEmpty())
        return {};
    const QByteArray plain = decipherBytes(fromBase64(platform::toWindows1252(cipherText)));
    return platform::fromWindows1252(plain.left(MaxText));
}

QString PasswordCipher::CheckPwd(const QString &cipherText, int mode)
{
    setMode(mode == 0 ? Mode::Chained : Mode::BlockByBlock);
    QString result;
    try {
        result = Decryptpwd(cipherText);
    } catch (const CipherError &) {
        result = QStringLiteral("!");
    }
    setMode(Mode::Chained);
    return result;
}
