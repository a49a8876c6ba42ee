#pragma once

#include <QString>

// What the library does with the GnuPG key rings besides encrypting and decrypting: making a key pair,
// deleting, importing, exporting, signing and trusting keys, and merging the key rings of the GnuPG
// home with those of a practice's shared folder. Every operation is one or more gpg runs; its result is
// that of the (last) run: 0 when gpg ran, also when it reported a failure, or the runner's code (2, 3,
// 258); the text exports alone also report gpg's failure. Key names are passed to gpg as names, never
// as options.
namespace gpgkeyring {

// The key-ring items of a GnuPG 2 home: the public key box, the trust database and the folder of
// secret keys (one file per key).
inline constexpr const char *PublicKeyRing = "pubring.kbx";
inline constexpr const char *TrustDatabase = "trustdb.gpg";
inline constexpr const char *SecretKeyFolder = "private-keys-v1.d";

struct KeyPairRequest {
    QString name;
    QString comment;       // left out when empty
    QString email;
    QString passPhrase;    // empty: the secret key is stored without protection
    QString keyType;       // "DSA", "RSA" ...
    int keyLength = 0;
    QString subkeyType;    // "ELG-E", "RSA" ...
    int subkeyLength = 0;
    QString expiryDate;    // "0": never
};

// The parameter text of a batch key generation (one "Name: value" line each).
QString keyPairParameters(const KeyPairRequest &request);
int GenerateKeyPair(const KeyPairRequest &request);

// Deletes the secret and the public key of `fingerprint` without asking.
int DeleteKey(const QString &fingerprint);
int ImportKeyFile(const QString &file);
// Exports the public key `key` into `file`, ASCII-armoured when `armored`.
int ExportKeyToFile(const QString &key, const QString &file, bool armored);

// The result of a text export that gpg ended without error but without a key in armour (the key is not
// in the key ring, a wrong pass phrase, or no gpg at the registry's path).
inline constexpr int NoKeyExported = 1;
// The armoured public key `key` (every public key when `key` is empty). Unlike the other operations,
// the text exports report gpg's own failure: the result is 0 only when `text` holds a key in armour;
// otherwise the runner's code (2, 3, 258), gpg's exit code when it failed, or NoKeyExported.
int ExportKeyToText(const QString &key, QString &text);
// The armoured secret key `key` (every secret key when `key` is empty); GnuPG 2 hands out a secret
// key only for its pass phrase. The result as for ExportKeyToText.
int ExportSecretKeyToText(const QString &key, const QString &passPhrase, QString &text);
// Signs `key` locally (not exportable) with the secret key, unlocked by `passPhrase`.
int LocalSignKey(const QString &key, const QString &passPhrase);
// Sets the owner trust of `key` to `level` ("1" don't know ... "5" ultimate).
int SetOwnerTrust(const QString &key, const QString &level);

struct MergeResult {
    int result = 0;
    QString error;   // in words for the user; the merge did nothing when it is set
};

// Brings the keys of the GnuPG home into the shared `folder`: into its key ring when it holds one
// (what the home lacks of the folder's items is copied into the home first), else the home's items
// replace the folder's.
MergeResult PushKeyrings(const QString &folder);
// Brings the keys of the shared `folder` into the GnuPG home: the folder's items are copied when the
// home holds none of its own, else the folder's keys are imported. The result is always 0.
MergeResult PullKeyrings(const QString &folder);

}  // namespace gpgkeyring
