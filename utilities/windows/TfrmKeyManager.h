#pragma once

#include "utilities/KeyManager.h"

#include <QDialog>

#include <memory>

class QAction;
class QMenuBar;
class QStandardItemModel;
class QTableView;
class TfrmGenKey;
class TfrmTrustLevel;

namespace platform {
class Prompter;
}

// "Key Management": the keys of the GnuPG home in a table, and the menus that make, import, export,
// delete, sign and trust keys, back the key rings up and restore them, and set a workstation up in
// one step. The work is KeyManager's; this window holds the menus, the table and the dialogs.
class TfrmKeyManager : public QDialog {
    Q_OBJECT

public:
    TfrmKeyManager(platform::Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmKeyManager() override;

    QMenuBar *MainMenu1;
    QAction *NewKeySet1, *Sign1, *ChangeOwnerTrust1, *Import1, *Export1, *Delete1, *ReloadKeys1, *BackupKeys1, *RestoreKeys1;
    QAction *SetupGNUPG1, *DownloadGNUPG1, *MergeKeys1;
    QAction *AboutGNUGPG1, *Exit1;
    QTableView *grdKeys;
    QStandardItemModel *memKeys;

    // Keeps the receiver and shows the window modally; the result is the modal result. The stored
    // pass phrase, when it deciphers, serves as the pass phrase of the practice's key.
    int ManageKeys(const QString &submitterId, const QString &clearinghouseCode, const QString &rootDataPath,
                   const QString &storedPassPhrase);

    // Reloads the table from the GnuPG home.
    void GetKeys();

    KeyManager &manager() { return *manager_; }
    // The dialogs made when the window is first shown (null before).
    TfrmGenKey *newKeyDialog() const { return frmGenKey_; }
    TfrmTrustLevel *trustLevelDialog() const { return frmTrustLevel_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QAction *addCommand(QMenu *menu, const char *name, const QString &caption, void (TfrmKeyManager::*handler)());
    void showRows(const QString &keyId = {});
    int currentRow() const;
    QString currentKeyId() const;
    void setMenusEnabled(bool enabled);

    void NewKeySet1Click();
    void Sign1Click();
    void ChangeOwnerTrust1Click();
    void Import1Click();
    void Export1Click();
    void Delete1Click();
    void BackupKeys1Click();
    void RestoreKeys1Click();
    void SetupGNUPG1Click();
    void DownloadGNUPG1Click();
    void MergeKeys1Click();
    void AboutGNUGPG1Click();

    platform::Prompter &prompter_;
    std::unique_ptr<KeyManager> manager_;
    TfrmGenKey *frmGenKey_ = nullptr;
    TfrmTrustLevel *frmTrustLevel_ = nullptr;
};
