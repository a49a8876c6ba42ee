#pragma once

#include "utilities/KeyRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class Prompter;
}

// The work behind the "Key Management" window: the key table and every command of its menus over
// the GnuPG home, and the one-step set-up of a workstation (CheckSetup). It asks and tells through
// the prompter; the window's own dialogs (new key, trust level, pass phrase) come in as Dialogs, so
// all of it runs without a window.
class KeyManager {
public:
    struct Dialogs {
        // GetNewKey: makes a key pair and returns its pass phrase; empty when no key was made.
        std::function<QString()> newKey;
        // InputTrustLevel: "1" (don't know) to "5" (ultimate); empty when none was chosen.
        std::function<QString()> trustLevel;
        // PromptPassword: the entered text, false on Cancel. Unset: the prompter asks for it.
        std::function<bool(const QString &prompt, QString *text)> passPhrase;
    };

    // What "Create" of the new-key dialog did.
    struct NewKeyOutcome {
        bool made = false;
        QString passPhrase;    // of the new key
        QString message;       // why no key was made
        QStringList notice;    // the lines for the user to print and keep
    };

    KeyManager(platform::Prompter &prompter, Dialogs dialogs);

    // The receiver the window was opened for.
    void setReceiver(const QString &submitterId, const QString &clearinghouseCode, const QString &rootDataPath);
    // Takes the stored (enciphered) pass phrase of the connection settings as the pass phrase of the
    // practice's key when it deciphers to a text.
    void useStoredPassPhrase(const QString &storedPassPhrase);
    const QString &passPhrase() const { return passPhrase_; }

    const QList<KeyRow> &rows() const { return rows_; }
    // Reloads the key table (left as it is when no GnuPG program is registered).
    void GetKeys();

    // The menu commands. `row` is the table's current row (-1: none); a command that changes a key
    // returns its key ID, the row to return to after the reload.
    void NewKeySet();
    QString Sign(int row);
    QString ChangeOwnerTrust(int row);
    void Import();
    void Export(int row);
    void Delete(int row);
    void BackupKeys();
    void RestoreKeys();
    void SetupGnuPG();
    void DownloadGPG();
    void MergeKeys();
    void AboutGnuPG();

    // Brings the workstation into a working state: GnuPG found, the shared keys pulled, an own key
    // pair, the clearinghouse's key imported, the own key and the clearinghouse keys signed and
    // trusted, and the keys merged with the shared key-ring folder. Always true.
    bool CheckSetup(const QString &clearinghouseCode, const QString &rootDataPath);
    // Merges the GnuPG home with `folder`: the home's keys into it first when `push`, then the
    // folder's keys into the home.
    void SyncKeys(const QString &folder, bool push);

    // Why the two pass-phrase entries of the new-key dialog cannot make a key; empty when they can.
    static QString passPhraseProblem(const QString &passPhrase, const QString &confirmation);
    // "Create" of the new-key dialog: a DSA key with an Elgamal subkey that never expires.
    static NewKeyOutcome CreateKeyPair(const QString &name, const QString &email, const QString &passPhrase,
                                       const QString &confirmation);
    // The practice's shared key-ring folder below the root data path; empty without a root data path.
    static QString sharedKeyFolder(const QString &rootDataPath);

private:
    bool promptPassword(const QString &prompt, QString *text);
    void trustPass();
    void fetchClearinghouseKey(const QString &clearinghouseCode);
    void showMergeError(const QString &error, QStringList &shown);

    platform::Prompter &prompter_;
    Dialogs dialogs_;
    QList<KeyRow> rows_;
    QString submitterId_;
    QString clearinghouseCode_;
    QString rootDataPath_;
    QString passPhrase_;
};
