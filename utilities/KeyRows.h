#pragma once

#include "utilities/Tkeylist.h"

#include <QList>
#include <QString>

// One row of the key manager's key table: a public key of the GnuPG home in words. Each text is cut
// to the size of its column (a longer value loses its end), as the table has always shown it.
struct KeyRow {
    QString userId;        // 64
    QString validity;      // 16: the validity letter in words
    QString ownerTrust;    // 24: the owner-trust letter in words
    QString keyTypes;      // 7: "pub", or "pub/sec" for a key pair
    QString cipher;        // 7: the key's algorithm and that of its first subkey, "DSA/ELGamal ..."
    QString size;          // 10: the key's length and that of its first subkey, "1024/2048"
    QString keyId;         // 16
    QString fingerPrint;   // 64

    bool isKeyPair() const { return keyTypes == QLatin1String("pub/sec"); }
};

namespace keyrows {

// The rows of the public keys of `keys`, in the listing's order; a public key with a secret key of
// the same key ID reads "pub/sec".
QList<KeyRow> rowsOf(const Tkeylist &keys);

// Lists the keys of the GnuPG home into `rows`. When no GnuPG program is registered nothing is run
// and `rows` stays as it was (false).
bool GetKeys(QList<KeyRow> &rows);

// The index of the row with this key ID; -1 when none has it.
int indexOfKey(const QList<KeyRow> &rows, const QString &keyId);

}  // namespace keyrows
