#pragma once

#include "utilities/PasswordCipher.h"

#include <QString>
#include <QStringList>

#include <utility>

// The file operations around a clearinghouse connection: a claim file encrypted for the clearinghouse,
// a downloaded file decrypted with the practice's stored pass phrase, and a downloaded file (plain or
// encrypted) put into its destination folder. Nothing here shows anything: each operation returns its
// result text, the messages to show in a message box and the lines for the library's output text.
//
// A result file appears only when it is complete: gpg writes into a temporary file in the target's
// folder, which is renamed into place after a good run, so a failed run leaves an older file of the
// same name as it was and is never taken for this run's result.
class FileEncryption {
public:
    struct Outcome {
        QString result;          // the operation's result text
        QStringList messages;    // to show, one message box each
        QStringList outputLines; // to add to the library's output text (quiet reports)
    };

    explicit FileEncryption(PasswordCipher cipher = PasswordCipher()) : cipher_(std::move(cipher)) {}

    // The plain pass phrase of the key manager (empty unless set), which DecryptCopyFile hands on as
    // the stored pass phrase.
    void setPassPhrase(const QString &passPhrase) { passPhrase_ = passPhrase; }
    // The second stored (enciphered) pass phrase, tried when the first one does not decrypt.
    void PutPhr(const QString &storedPassPhrase) { secondStoredPassPhrase_ = storedPassPhrase; }

    // Encrypts `file` into `file` + ".pgp" for both keys (ASCII armour). The result is that path when
    // the file was made, else empty; gpg's message (or its error text) is shown on failure.
    Outcome DoEncryptGPG(const QString &file, const QString &firstKey, const QString &secondKey) const;

    // Decrypts `file` into `destinationFolder` + DecryptedName(file) with the deciphered
    // `storedPassPhrase` (and, failing that, the second stored pass phrase). The result is the
    // decrypted file's path, or `file` when decryption failed. Messages are reported as output lines
    // when `quiet`, else shown. With `deleteSource`, a decrypted input file is deleted.
    Outcome DoDecryptGPG(const QString &destinationFolder, const QString &file, const QString &storedPassPhrase,
                         bool quiet, bool deleteSource) const;

    // Puts a downloaded file into `destinationFolder`: an empty (or unreadable) file is deleted; a
    // file with the extension ASC, PGP or GPG is decrypted there (quietly, deleting the input); any
    // other file is moved there, an existing file of the same name kept when `keepExisting`.
    Outcome DecryptCopyFile(const QString &destinationFolder, const QString &file, bool keepExisting) const;

    // The output name of a decryption: the file's name up to and including its first "." and the
    // three characters after it; the first three characters of a name without ".".
    // REPORT.TXT.PGP gives REPORT.TXT, ABC.PGP gives ABC.PGP.
    static QString DecryptedName(const QString &file);

    // The pause before the second pass phrase is tried, with pending events processed meanwhile.
    static constexpr int RetryPauseMs = 500;

private:
    PasswordCipher cipher_;
    QString passPhrase_;
    QString secondStoredPassPhrase_;
};
