#pragma once

#include <QString>
#include <QStringList>

// The files of a GnuPG 2 home that hold its keys: the public key box, the folder of secret keys (one
// file per key) and the trust database. Backing the keys up and restoring them copies these items.
namespace keyringfiles {

// In the order they are copied: the secret keys, the public keys, the trust database.
QStringList items();

// Whether `folder` (with a trailing "/") holds the item.
bool holds(const QString &folder, const QString &item);

// Copies the item from folder `from` into folder `to`, replacing what is there (a secret key file of
// the same name is the same key). False when something could not be copied.
bool copyItem(const QString &from, const QString &to, const QString &item);

// Whether the GnuPG home holds key rings to choose from: a public key ring and secret keys, of
// GnuPG 2 (pubring.kbx, private-keys-v1.d) or of an older GnuPG (pubring.gpg, secring.gpg).
bool holdsKeyRings(const QString &home);

}  // namespace keyringfiles
