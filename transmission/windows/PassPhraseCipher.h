#pragma once

#include <QString>

class QWidget;

// The password cipher of the utilities library as Connection Setup uses it for the pass phrase of
// the practice's own key: the library's exports, called with length-prefixed texts.
class PassPhraseCipher {
public:
    explicit PassPhraseCipher(QWidget *window) : window_(window) {}

    // The stored (enciphered) text of `passPhrase`; empty when the stored text would not give the
    // pass phrase back (longer than the library stores enciphered, or characters the library's code
    // page cannot hold).
    QString encipher(const QString &passPhrase) const;
    // Whether a stored text deciphers (an empty text does not).
    bool deciphers(const QString &storedText) const;

private:
    // The library's check of a stored text: its plain text, or "!" when it does not decipher.
    QString check(const QString &storedText) const;

    QWidget *window_;
};
