#include "utilities/KeyManager.h"

#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/ShellFolders.h"
#include "platform/transfer/HttpClient.h"
#include "utilities/ClearinghouseKeys.h"
#include "utilities/GpgKeyring.h"
#include "utilities/GpgSettings.h"
#include "utilities/KeyRingFiles.h"
#include "utilities/PasswordCipher.h"
#include "utilities/TBaseGpg.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Key files are chosen from the documents folder (the home folder where there is none).
QString documentsFolder()
{
    return platform::shellfolders::startFolder(platform::shellfolders::personal());
}

const QString OpenFilter = QStringLiteral("ASCII Armored Text (*.asc);;All Files (*);;GPG Files (*.gpg)");
const QString SaveFilter = QStringLiteral("ASCII Armored Text (*.asc);;GPG Files (*.gpg);;All Files (*)");
// GnuPG 2 keeps its public keys in "pubring.kbx".
const QString KeyRingFilter = QStringLiteral("GPG Files (*.gpg *.kbx);;ASCII Armored Text (*.asc);;All Files (*)");
const QString PasswordPrompt = QStringLiteral("Enter your password.");
const QString UnknownTrust = QStringLiteral("Unknown Trust");
const QString UltimatelyTrusted = QStringLiteral("Ultimately Trusted");
const QString SharedKeyFolderName = QStringLiteral("CorvessaEMC");
const QString GnuPGMissing = QStringLiteral(
    "The encryption component could not be found. Install it with the system's package manager (the package \"gnupg\", "
    "for example: sudo apt-get install gnupg), then run \"Setup GNUPG\" again.");

QString replaceQuestion(const QString &folder, const QString &item)
{
    return folder + item + QStringLiteral(" already exists do you want to replace it?");
}

// Whether a program is registered that exists.
bool gpgPresent()
{
    const QString program = gpgsettings::GetGpgProgram();
    return !program.isEmpty() && QFileInfo(program).isFile();
}

}  // namespace

KeyManager::KeyManager(platform::Prompter &prompter, Dialogs dialogs) : prompter_(prompter), dialogs_(std::move(dialogs))
{
}

void KeyManager::setReceiver(const QString &submitterId, const QString &clearinghouseCode, const QString &rootDataPath)
{
    submitterId_ = submitterId;
    clearinghouseCode_ = clearinghouseCode;
    rootDataPath_ = rootDataPath;
}

void KeyManager::useStoredPassPhrase(const QString &storedPassPhrase)
{
    if (storedPassPhrase.isEmpty())
        return;
    const QString plain = PasswordCipher().CheckPwd(storedPassPhrase, 0);
    if (plain != QLatin1String("!"))
        passPhrase_ = plain;
}

void KeyManager::GetKeys()
{
    keyrows::GetKeys(rows_);
}

void KeyManager::NewKeySet()
{
    if (dialogs_.newKey)
        dialogs_.newKey();
    GetKeys();
    prompter_.showMessage(QStringLiteral("Complete."));
}

QString KeyManager::Sign(int row)
{
    if (row < 0 || row >= rows_.size())
        return {};
    const QString keyId = rows_[row].keyId;
    QString phrase;
    if (!promptPassword(PasswordPrompt, &phrase) || phrase.isEmpty())
        return {};
    gpgkeyring::LocalSignKey(keyId, phrase);
    GetKeys();
    return keyId;
}

QString KeyManager::ChangeOwnerTrust(int row)
{
    if (row < 0 || row >= rows_.size())
        return {};
    const KeyRow key = rows_[row];
    if (key.validity == UnknownTrust && !key.keyTypes.contains(QLatin1String("sec"))) {
        prompter_.showMessage(QStringLiteral("The key should be signed with your private key before changing the Owner Trust."));
        return {};
    }
    const QString level = dialogs_.trustLevel ? dialogs_.trustLevel() : QString();
    if (level.isEmpty())
        return {};
    gpgkeyring::SetOwnerTrust(key.keyId, level);
    GetKeys();
    return key.keyId;
}

void KeyManager::Import()
{
    const QString file = prompter_.chooseOpenFile(QStringLiteral("Open"), documentsFolder(), OpenFilter);
    if (file.isEmpty())
        return;
    gpgkeyring::ImportKeyFile(file);
    GetKeys();
}

void KeyManager::Export(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const QString keyId = rows_[row].keyId;
    const QString file = prompter_.chooseSaveFile(QStringLiteral("Save As"),
                                                  documentsFolder() + keyId + QStringLiteral(".pgp"), SaveFilter);
    if (file.isEmpty())
        return;
    gpgkeyring::ExportKeyToFile(keyId, file, true);
}

void KeyManager::Delete(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const QString fingerprint = rows_[row].fingerPrint;
    for (const char *question : {"Are you sure you want to delete this key?", "Are you completely sure you want to delete this key?",
                                 "Are you completely completely sure you want to delete this key?"}) {
        if (!prompter_.askYesNo(QString::fromLatin1(question), platform::Prompter::Answer::No))
            return;
    }
    if (!fingerprint.isEmpty())
        gpgkeyring::DeleteKey(fingerprint);
    GetKeys();
}

void KeyManager::BackupKeys()
{
    const QString home = gpgsettings::GetGpgHome();
    const QString chosen = prompter_.chooseSaveFile(QStringLiteral("Select the destination directory."),
                                                    documentsFolder() + QLatin1String(gpgkeyring::PublicKeyRing),
                                                    KeyRingFilter);
    if (chosen.isEmpty() || home.isEmpty())
        return;
    const QString target = platform::paths::withTrailingSlash(QFileInfo(chosen).absolutePath());
    for (const QString &item : keyringfiles::items()) {
        if (!keyringfiles::holds(home, item))
            continue;
        if (keyringfiles::holds(target, item) && !prompter_.askYesNo(replaceQuestion(target, item), platform::Prompter::Answer::No))
            continue;
        if (!keyringfiles::copyItem(home, target, item))
            prompter_.showMessage(QStringLiteral("%1 could not be copied to %2.").arg(item, target), platform::Prompter::Icon::Error);
    }
}

void KeyManager::RestoreKeys()
{
    const QString chosen =
        prompter_.chooseOpenFile(QStringLiteral("Select the source directory."), documentsFolder(), KeyRingFilter);
    if (chosen.isEmpty())
        return;
    gpgsettings::SetupGpgRegistry(QString());
    const QString home = gpgsettings::GetGpgHome();
    if (home.isEmpty() || !QDir().mkpath(home))
        return;
    const QString source = platform::paths::withTrailingSlash(QFileInfo(chosen).absolutePath());
    for (const QString &item : keyringfiles::items()) {
        if (!keyringfiles::holds(source, item))
            continue;
        if (keyringfiles::holds(home, item) && !prompter_.askYesNo(replaceQuestion(home, item), platform::Prompter::Answer::No))
            continue;
        if (!keyringfiles::copyItem(source, home, item))
            prompter_.showMessage(QStringLiteral("%1 could not be copied to %2.").arg(item, home), platform::Prompter::Icon::Error);
    }
    GetKeys();
}

void KeyManager::SetupGnuPG()
{
    if (submitterId_.isEmpty()) {
        prompter_.showMessage(QStringLiteral("You have not specified a Submitter ID in your EDI Receiver setup."));
        return;
    }
    CheckSetup(clearinghouseCode_, rootDataPath_);
    prompter_.showMessage(QStringLiteral("Complete."));
}

void KeyManager::DownloadGPG()
{
    // GnuPG comes with the system's packages: this only checks that it is there and says how to
    // install it when it is not. A registered program that is gone is looked for anew.
    if (!gpgPresent()) {
        platform::Registry().writeString(QString::fromLatin1(gpgsettings::GnuPGRegistryKey),
                                         QString::fromLatin1(gpgsettings::ProgramValue), QString());
        gpgsettings::SetupGpgRegistry(QString());
    }
    if (gpgPresent())
        prompter_.showMessage(QStringLiteral("The encryption component is installed: %1").arg(gpgsettings::GetGpgProgram()));
    else
        prompter_.showMessage(GnuPGMissing, platform::Prompter::Icon::Warning);
}

void KeyManager::MergeKeys()
{
    SyncKeys(sharedKeyFolder(rootDataPath_), false);
    GetKeys();
    prompter_.showMessage(QStringLiteral("Completed"));
}

void KeyManager::AboutGnuPG()
{
    QString version;
    QString warranty;
    GpgVersion(version);
    GpgWarranty(warranty);
    prompter_.showMessage(version + QLatin1Char('\n') + warranty);
}

bool KeyManager::CheckSetup(const QString &clearinghouseCode, const QString &rootDataPath)
{
    clearinghouseCode_ = clearinghouseCode;
    rootDataPath_ = rootDataPath;
    gpgsettings::SetupGpgRegistry(QString());
    if (gpgsettings::GetGpgProgram().isEmpty())
        prompter_.showMessage(GnuPGMissing, platform::Prompter::Icon::Warning);

    const QString shared = sharedKeyFolder(rootDataPath);
    SyncKeys(shared, false);
    GetKeys();

    const bool hasKeyPair = std::any_of(rows_.cbegin(), rows_.cend(), [](const KeyRow &row) { return row.isKeyPair(); });
    if (!hasKeyPair && dialogs_.newKey) {
        const QString phrase = dialogs_.newKey();
        if (!phrase.isEmpty())
            passPhrase_ = phrase;
        GetKeys();
    }

    fetchClearinghouseKey(clearinghouseCode);
    trustPass();
    SyncKeys(shared, true);
    return true;
}

void KeyManager::SyncKeys(const QString &folder, bool push)
{
    if (!gpgPresent())
        gpgsettings::SetupGpgRegistry(QString());
    QStringList shown;
    if (push)
        showMergeError(gpgkeyring::PushKeyrings(folder).error, shown);
    showMergeError(gpgkeyring::PullKeyrings(folder).error, shown);
}

KeyManager::NewKeyOutcome KeyManager::CreateKeyPair(const QString &name, const QString &email, const QString &passPhrase,
                                                    const QString &confirmation)
{
    NewKeyOutcome outcome;
    outcome.message = passPhraseProblem(passPhrase, confirmation);
    if (!outcome.message.isEmpty())
        return outcome;
    gpgkeyring::GenerateKeyPair({name, QString(), email, passPhrase, QStringLiteral("DSA"), 1024, QStringLiteral("ELG-E"), 2048,
                                 QStringLiteral("0")});
    outcome.made = true;
    outcome.passPhrase = passPhrase;
    outcome.notice = {QStringLiteral("Print this information and keep for your records."), QStringLiteral("Key Name: ") + name,
                      QStringLiteral("Email: ") + email};
    return outcome;
}

QString KeyManager::passPhraseProblem(const QString &passPhrase, const QString &confirmation)
{
    if (passPhrase.isEmpty() || passPhrase != confirmation)
        return QStringLiteral("Your passphrase was either blank or did not match what you typed in the confirmation. Please try again.");
    return {};
}

QString KeyManager::sharedKeyFolder(const QString &rootDataPath)
{
    // Without a root data path there is no shared folder (never one relative to the working folder).
    if (rootDataPath.isEmpty())
        return {};
    return platform::paths::withTrailingSlash(rootDataPath) + SharedKeyFolderName;
}

bool KeyManager::promptPassword(const QString &prompt, QString *text)
{
    if (dialogs_.passPhrase)
        return dialogs_.passPhrase(prompt, text);
    return prompter_.askText(prompt, prompt, text, true);
}

void KeyManager::fetchClearinghouseKey(const QString &clearinghouseCode)
{
    const std::optional<clearinghousekeys::ClearinghouseKey> key =
        clearinghousekeys::keyFor(clearinghouseCode, platform::Registry());
    if (!key)
        return;
    const bool present = std::any_of(rows_.cbegin(), rows_.cend(), [&](const KeyRow &row) {
        return clearinghousekeys::isExpectedKey(row.fingerPrint, key->expectedKeyId);
    });
    if (present)
        return;
    platform::transfer::HttpClient client;
    const clearinghousekeys::FetchResult fetched = clearinghousekeys::FetchKey(*key, gpgsettings::GetGpgHome(), client);
    if (!fetched.imported)
        prompter_.showMessage(fetched.message, platform::Prompter::Icon::Warning);
    GetKeys();
}

void KeyManager::trustPass()
{
    // Only the practice's own key pairs and the clearinghouse keys of the settings are signed and
    // trusted: a key that merely lies in the key ring stays as it is.
    const QStringList trusted = clearinghousekeys::configuredKeyIds(platform::Registry());
    const auto isClearinghouseKey = [&trusted](const KeyRow &row) {
        return std::any_of(trusted.cbegin(), trusted.cend(),
                           [&row](const QString &id) { return clearinghousekeys::isExpectedKey(row.fingerPrint, id); });
    };
    QStringList keyIds;
    for (const KeyRow &row : rows_)
        keyIds << row.keyId;

    for (const QString &keyId : keyIds) {
        int index = keyrows::indexOfKey(rows_, keyId);
        if (index < 0)
            continue;
        if (rows_[index].isKeyPair()) {
            if (rows_[index].ownerTrust != UltimatelyTrusted) {
                gpgkeyring::SetOwnerTrust(keyId, QStringLiteral("5"));
                GetKeys();
            }
            continue;
        }
        if (!isClearinghouseKey(rows_[index]))
            continue;
        QString phrase = passPhrase_;
        const bool unsignedKey = rows_[index].validity == UnknownTrust;
        if (unsignedKey && phrase.isEmpty())
            promptPassword(PasswordPrompt, &phrase);
        if (unsignedKey && !phrase.isEmpty())
            gpgkeyring::LocalSignKey(keyId, phrase);
        GetKeys();
        index = keyrows::indexOfKey(rows_, keyId);
        if (index >= 0 && rows_[index].ownerTrust == UnknownTrust && rows_[index].validity != UnknownTrust) {
            gpgkeyring::SetOwnerTrust(keyId, QStringLiteral("4"));
            GetKeys();
        }
    }
}

void KeyManager::showMergeError(const QString &error, QStringList &shown)
{
    if (error.isEmpty() || shown.contains(error))
        return;
    shown << error;
    prompter_.showMessage(error, platform::Prompter::Icon::Error);
}
