#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// An enciphering or deciphering that cannot go on: a text too long to be stored enciphered, or a
// stored text that does not decipher ("Invalid Base64 Character", "Invalid file format").
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The password cipher: turns a password or pass phrase into a printable text that can be kept in a
// settings file, and back. Rijndael (AES-128) with a key made from the cipher's pass phrase (the start
// of its SHA-256 digest), in the stored text form of the settings files:
//   Base64 of [chaining block (chained mode only)] [whole 16-byte data blocks] [last block]
// where the last block holds the remaining 0 to 15 bytes, zeros, and the count of those bytes in its
// 16th byte. In the chained mode each block is combined with the enciphered block before it; the
// chaining block starts with two readings of the millisecond timer and is enciphered on its own.
class PasswordCipher {
public:
    enum class Mode { Chained, BlockByBlock };

    // Where the pass-phrase setting lives in the registry (a value there replaces the default).
    static constexpr const char *SettingKey = "Software\\Tessaline\\Password Cipher";
    static constexpr const char *SettingValue = "Pass Phrase";
    // The pass phrase the cipher uses unless the setting holds another.
    static const char *const DefaultPassPhrase;

    // The pass-phrase setting of the current user's registry, or the default when it is not set.
    static QString passPhraseSetting();

    explicit PasswordCipher(const QString &passPhrase = passPhraseSetting());

    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }

    // The stored text of `plain` in the current mode. An empty text is enciphered too. Throws
    // CipherError when the stored text would exceed 255 characters (a plain text of more than 159
    // characters in the chained mode): a cut stored text could not be deciphered.
    QString Encryptpwd(const QString &plain) const;
    // The plain text of a stored text in the current mode, cut to 255 characters; empty for an empty
    // text. Throws CipherError when the text is not a stored text.
    QString Decryptpwd(const QString &cipherText) const;
    // Decryptpwd in the chained mode (mode 0) or block by block (any other mode); "!" when the text
    // does not decipher. The cipher is left in the chained mode.
    QString CheckPwd(const QString &cipherText, int mode);

    // The cipher's byte layer, exposed for tests of the stored form.
    QByteArray encipherBytes(const QByteArray &plain) const;
    QByteArray decipherBytes(const QByteArray &cipher) const;
    const QByteArray &key() const { return key_; }
    static QByteArray keyFromPassPhrase(const QString &passPhrase);

    // Base64 with the standard alphabet and "=" filling; decoding refuses a character outside "+" to
    // "z" and reads the other characters of that range as the stored form always has.
    static QByteArray toBase64(const QByteArray &bytes);
    static QByteArray fromBase64(const QByteArray &text);

private:
    QByteArray key_;
    Mode mode_ = Mode::Chained;
};
