#pragma once

#include "utilities/TBaseGpg.h"

#include <QList>

// The two file commands everything else builds on, and the reading of GnuPG's status lines (written
// to the error stream) into a result and a readable message (statusMessage()).
class TGpgFile : public TBaseGpg {
public:
    // Results of Decrypt (after a run that ended; -1 when no status was recognised, which includes a
    // missing gpg; a failed run passes the runner's code on).
    enum DecryptStatus { Decrypted = 0, BadPassphrase = 1, NoOpenPgpData = 2, UnexpectedData = 3 };
    // Results of Encrypt, likewise.
    enum EncryptStatus { Encrypted = 0, PublicKeyMissing = 1, RecipientUnusable = 2, NoRecipient = 3 };

    using TBaseGpg::TBaseGpg;

    // The options of both file commands: the pass phrase from standard input (asked for by gpg itself,
    // never through a pin-entry window), no questions, status lines on the error stream, files replaced.
    static QStringList Options();

    // Run with the standard output dropped.
    int Execute(const QStringList &arguments, const QString &input);

    // Looks for the keywords of the given table positions, in that order, in the last run's status
    // lines. At the first one that occurs, stores its position and message (filled with the tokens
    // that follow the keyword on its line) and returns its index in `positions`; -1 when none occurs
    // (the stored status is then unchanged).
    int CheckStatus(const QList<int> &positions);

    // Decrypts `inputFile` into `outputFile` with `passPhrase` (given to gpg on its standard input, as
    // it is, without a line end).
    int Decrypt(const QString &passPhrase, const QString &inputFile, const QString &outputFile);
    // Encrypts `inputFile` into the ASCII-armoured `outputFile` for every recipient key.
    int Encrypt(const QString &inputFile, const QString &outputFile, const QStringList &recipients);

    // The keys of a comma-separated recipient list, each without the double quotes around it.
    static QStringList recipientsFromList(const QString &list);

private:
    // The last run's error text, with the status lines GnuPG 2 leaves out put back (gpgstatus).
    QString statusText_;
};
