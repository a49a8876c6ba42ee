#include "utilities/GpgKeyring.h"

#include "platform/Paths.h"
#include "utilities/GpgSettings.h"
#include "utilities/TBaseGpg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gpgkeyring {

namespace {

// GnuPG on Linux reads answers up to a line feed; a carriage return would become part of the answer
// (and of a pass phrase).
const QString LineEnd = QStringLiteral("\n");
const QString NoFolderMessage = QStringLiteral("Could not create or find backup directory, ");
const QString NoHomeMessage = QStringLiteral("Could not create or find the GnuPG key-ring folder.");

// Runs gpg with `options`, then the names that follow "--" (so that no name is read as an option).
int exec(QStringList options, const QStringList &names, const QString &input, QString &output)
{
    if (!names.isEmpty())
        options << QStringLiteral("--") << names;
    return TGpgStr::Exec(options, input, output);
}

int exec(const QStringList &options, const QStringList &names, const QString &input = {})
{
    QString dropped;
    return exec(options, names, input, dropped);
}

// Runs an export of `key` (every key when empty) that writes armoured text to the standard output.
// gpg ends without error also when it exported nothing: only the armour's first line in `text` makes
// a result of 0.
int exportArmoured(QStringList options, const QString &key, const QString &input, const QString &kind, QString &text)
{
    if (!key.isEmpty())
        options << QStringLiteral("--") << key;
    TBaseGpg gpg;
    const int result = gpg.Run(options, input, text);
    if (result != 0)
        return result;
    if (gpg.exitCode() > 0)
        return gpg.exitCode();
    return text.contains(QStringLiteral("-----BEGIN PGP %1 KEY BLOCK-----").arg(kind)) ? 0 : NoKeyExported;
}

QStringList nameOrAll(const QString &key)
{
    return key.isEmpty() ? QStringList() : QStringList{key};
}

// A file that replaces another is written beside it under a temporary name, then renamed into place.
bool copyReplacing(const QString &from, const QString &to)
{
    const QString temporary = to + QStringLiteral(".new");
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    if (QFile::exists(to) && !QFile::remove(to)) {
        QFile::remove(temporary);
        return false;
    }
    return QFile::rename(temporary, to);
}

void copyFile(const QString &from, const QString &to, bool replace)
{
    if (!QFileInfo(from).isFile() || (!replace && QFileInfo::exists(to)))
        return;
    copyReplacing(from, to);
}

// Copies the key-ring items of folder `from` into folder `to` (both with a trailing "/"): the public
// key ring and the trust database as files, the secret keys one file each. Existing files are
// replaced only when `replace` is set. Failed copies are not reported.
void copyItems(const QString &from, const QString &to, bool replace)
{
    for (const char *file : {PublicKeyRing, TrustDatabase})
        copyFile(from + QLatin1String(file), to + QLatin1String(file), replace);

    const QString secretFrom = from + QLatin1String(SecretKeyFolder) + QLatin1Char('/');
    const QStringList keys = QDir(secretFrom).entryList(QDir::Files);
    if (keys.isEmpty())
        return;
    const QString secretTo = to + QLatin1String(SecretKeyFolder) + QLatin1Char('/');
    // GnuPG keeps its secret keys in a folder that only the user can read.
    if (!QFileInfo(secretTo).isDir() && QDir().mkpath(secretTo))
        QFile::setPermissions(secretTo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString &key : keys)
        copyFile(secretFrom + key, secretTo + key, replace);
}

int heldItems(const QString &folder)
{
    return int(QFileInfo(folder + QLatin1String(PublicKeyRing)).isFile()) + int(QFileInfo(folder + QLatin1String(TrustDatabase)).isFile())
        + int(QFileInfo(folder + QLatin1String(SecretKeyFolder)).isDir());
}

bool holdsAllItems(const QString &folder)
{
    return heldItems(folder) == 3;
}

bool holdsNoItem(const QString &folder)
{
    return heldItems(folder) == 0;
}

// Imports armoured key text into the key ring of `folder` (the GnuPG home when empty).
int importText(const QString &folder, const QString &text)
{
    QStringList options{QStringLiteral("--batch")};
    if (!folder.isEmpty())
        options << QStringLiteral("--homedir") << folder;
    options << QStringLiteral("--yes") << QStringLiteral("--import");
    return exec(options, {}, text);
}

// The shared folder, made with all missing parents, with a trailing "/"; empty when it cannot be made.
QString makeFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return {};
    return platform::paths::withTrailingSlash(folder);
}

}  // namespace

QString keyPairParameters(const KeyPairRequest &request)
{
    QString text;
    const auto line = [&text](const QString &name, const QString &value) { text += name + QStringLiteral(": ") + value + LineEnd; };
    line(QStringLiteral("Key-Type"), request.keyType);
    line(QStringLiteral("Key-Length"), QString::number(request.keyLength));
    line(QStringLiteral("Subkey-Type"), request.subkeyType);
    line(QStringLiteral("Subkey-Length"), QString::number(request.subkeyLength));
    line(QStringLiteral("Name-Real"), request.name);
    if (!request.comment.isEmpty())
        line(QStringLiteral("Name-Comment"), request.comment);
    line(QStringLiteral("Name-Email"), request.email);
    line(QStringLiteral("Expire-Date"), request.expiryDate);
    if (request.passPhrase.isEmpty())
        text += QStringLiteral("%no-protection") + LineEnd;   // else GnuPG would ask for one
    else
        line(QStringLiteral("Passphrase"), request.passPhrase);
    return text;
}

int GenerateKeyPair(const KeyPairRequest &request)
{
    return exec({QStringLiteral("--batch"), QStringLiteral("--gen-key")}, {}, keyPairParameters(request));
}

int DeleteKey(const QString &fingerprint)
{
    return exec({QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--delete-secret-and-public-key")},
                {fingerprint}, QStringLiteral("y") + LineEnd);
}

int ImportKeyFile(const QString &file)
{
    return exec({QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--import")}, {file});
}

int ExportKeyToFile(const QString &key, const QString &file, bool armored)
{
    QStringList options{QStringLiteral("--batch"), QStringLiteral("--yes")};
    if (armored)
        options << QStringLiteral("--armor");
    options << QStringLiteral("--output") << file << QStringLiteral("--export");
    return exec(options, nameOrAll(key));
}

int ExportKeyToText(const QString &key, QString &text)
{
    return exportArmoured({QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--armor"), QStringLiteral("--output"),
                           QStringLiteral("-"), QStringLiteral("--export")},
                          key, {}, QStringLiteral("PUBLIC"), text);
}

int ExportSecretKeyToText(const QString &key, const QString &passPhrase, QString &text)
{
    return exportArmoured({QStringLiteral("--batch"), QStringLiteral("--yes"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                           QStringLiteral("--passphrase-fd"), QStringLiteral("0"), QStringLiteral("--armor"), QStringLiteral("--output"),
                           QStringLiteral("-"), QStringLiteral("--export-secret-key")},
                          key, passPhrase + LineEnd, QStringLiteral("PRIVATE"), text);
}

int LocalSignKey(const QString &key, const QString &passPhrase)
{
    // The pass phrase is asked on the command stream, never through a pin-entry window. SHA-256 lets
    // an old DSA key certify too (GnuPG rejects SHA-1 key signatures).
    return exec({QStringLiteral("--no-tty"), QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"), QStringLiteral("--cert-digest-algo"),
                 QStringLiteral("SHA256"), QStringLiteral("--command-fd"), QStringLiteral("0"), QStringLiteral("--lsign-key")},
                {key}, QStringLiteral("y") + LineEnd + passPhrase + LineEnd);
}

int SetOwnerTrust(const QString &key, const QString &level)
{
    return exec({QStringLiteral("--no-tty"), QStringLiteral("--command-fd"), QStringLiteral("0"), QStringLiteral("--status-fd"),
                 QStringLiteral("2"), QStringLiteral("--yes"), QStringLiteral("--edit-key")},
                {key},
                QStringLiteral("trust") + LineEnd + level + LineEnd + QStringLiteral("y") + LineEnd + QStringLiteral("quit") + LineEnd);
}

MergeResult PushKeyrings(const QString &folder)
{
    const QString shared = makeFolder(folder);
    if (shared.isEmpty())
        return {0, NoFolderMessage + folder};
    const QString home = gpgsettings::GetGpgHome();
    if (home.isEmpty())
        return {0, NoHomeMessage};

    if (!holdsAllItems(shared)) {
        copyItems(home, shared, true);
        return {};
    }
    copyItems(shared, home, false);
    // GnuPG 2 exports a secret key only for its pass phrase: the secret keys go across as their files.
    copyItems(home, shared, false);
    QString publicKeys;
    const int exported = ExportKeyToText(QString(), publicKeys);
    if (exported == NoKeyExported)
        return {};   // the home holds no public key to bring across
    if (exported != 0)
        return {exported, {}};
    return {importText(shared, publicKeys), {}};
}

MergeResult PullKeyrings(const QString &folder)
{
    const QString shared = makeFolder(folder);
    const QString home = gpgsettings::GetGpgHome();
    if (!home.isEmpty())
        QDir().mkpath(home);
    if (shared.isEmpty())
        return {0, NoFolderMessage + folder};
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return {0, NoHomeMessage};

    if (holdsNoItem(home)) {
        copyItems(shared, home, false);
        return {};
    }
    QString publicKeys;
    if (exec({QStringLiteral("--batch"), QStringLiteral("--homedir"), shared, QStringLiteral("--armor"), QStringLiteral("--export")}, {}, {},
             publicKeys) == 0
        && !publicKeys.isEmpty())
        importText(QString(), publicKeys);
    copyItems(shared, home, false);
    return {};
}

}  // namespace gpgkeyring
