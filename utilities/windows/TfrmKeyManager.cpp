#include "utilities/windows/TfrmKeyManager.h"

#include "utilities/windows/TfrmGenKey.h"
#include "utilities/windows/TfrmTrustLevel.h"
#include "utilities/windows/Tformpass.h"

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QStringList Columns = {QStringLiteral("UserID"), QStringLiteral("Validity"), QStringLiteral("OwnerTrust"),
                             QStringLiteral("KeyTypes"), QStringLiteral("Cipher"), QStringLiteral("Size"),
                             QStringLiteral("KeyID"), QStringLiteral("FingerPrint")};
constexpr int KeyIdColumn = 6;

QList<QStandardItem *> itemsOf(const KeyRow &row)
{
    QList<QStandardItem *> items;
    for (const QString &text : {row.userId, row.validity, row.ownerTrust, row.keyTypes, row.cipher, row.size, row.keyId, row.fingerPrint})
        items << new QStandardItem(text);
    return items;
}

}  // namespace

TfrmKeyManager::TfrmKeyManager(platform::Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmKeyManager"));
    setWindowTitle(QStringLiteral("Key Management"));
    setModal(true);

    KeyManager::Dialogs dialogs;
    dialogs.newKey = [this] { return frmGenKey_ ? frmGenKey_->GetNewKey() : QString(); };
    dialogs.trustLevel = [this] { return frmTrustLevel_ ? frmTrustLevel_->InputTrustLevel() : QString(); };
    dialogs.passPhrase = [this](const QString &prompt, QString *text) { return PromptPassword(prompt, text, this) == QDialog::Accepted; };
    manager_ = std::make_unique<KeyManager>(prompter_, std::move(dialogs));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *key = MainMenu1->addMenu(QStringLiteral("Key"));
    NewKeySet1 = addCommand(key, "NewKeySet1", QStringLiteral("New Key Set"), &TfrmKeyManager::NewKeySet1Click);
    Sign1 = addCommand(key, "Sign1", QStringLiteral("Sign"), &TfrmKeyManager::Sign1Click);
    ChangeOwnerTrust1 = addCommand(key, "ChangeOwnerTrust1", QStringLiteral("Change Owner Trust"), &TfrmKeyManager::ChangeOwnerTrust1Click);
    Import1 = addCommand(key, "Import1", QStringLiteral("Import"), &TfrmKeyManager::Import1Click);
    Export1 = addCommand(key, "Export1", QStringLiteral("Export"), &TfrmKeyManager::Export1Click);
    Delete1 = addCommand(key, "Delete1", QStringLiteral("Delete"), &TfrmKeyManager::Delete1Click);
    ReloadKeys1 = addCommand(key, "ReloadKeys1", QStringLiteral("Reload Keys"), &TfrmKeyManager::GetKeys);
    BackupKeys1 = addCommand(key, "BackupKeys1", QStringLiteral("Backup Keys"), &TfrmKeyManager::BackupKeys1Click);
    RestoreKeys1 = addCommand(key, "RestoreKeys1", QStringLiteral("Restore Keys"), &TfrmKeyManager::RestoreKeys1Click);
    QMenu *setup = MainMenu1->addMenu(QStringLiteral("Setup"));
    SetupGNUPG1 = addCommand(setup, "SetupGNUPG1", QStringLiteral("Setup GNUPG"), &TfrmKeyManager::SetupGNUPG1Click);
    DownloadGNUPG1 = addCommand(setup, "DownloadGNUPG1", QStringLiteral("Download GNUPG"), &TfrmKeyManager::DownloadGNUPG1Click);
    MergeKeys1 = addCommand(setup, "MergeKeys1", QStringLiteral("Merge Keys"), &TfrmKeyManager::MergeKeys1Click);
    AboutGNUGPG1 = addCommand(nullptr, "AboutGNUGPG1", QStringLiteral("About GNUGPG"), &TfrmKeyManager::AboutGNUGPG1Click);
    Exit1 = addCommand(nullptr, "Exit1", QStringLiteral("Exit"), nullptr);
    connect(Exit1, &QAction::triggered, this, &QDialog::accept);

    memKeys = new QStandardItemModel(0, int(Columns.size()), this);
    memKeys->setHorizontalHeaderLabels(Columns);
    grdKeys = new QTableView(this);
    grdKeys->setObjectName(QStringLiteral("grdKeys"));
    grdKeys->setModel(memKeys);
    grdKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKeys->horizontalHeader()->setStretchLastSection(true);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(grdKeys);
    resize(900, 400);
}

TfrmKeyManager::~TfrmKeyManager() = default;

QAction *TfrmKeyManager::addCommand(QMenu *menu, const char *name, const QString &caption, void (TfrmKeyManager::*handler)())
{
    QAction *action = menu ? menu->addAction(caption) : MainMenu1->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

int TfrmKeyManager::ManageKeys(const QString &submitterId, const QString &clearinghouseCode, const QString &rootDataPath,
                               const QString &storedPassPhrase)
{
    manager_->setReceiver(submitterId, clearinghouseCode, rootDataPath);
    manager_->useStoredPassPhrase(storedPassPhrase);
    return exec();
}

void TfrmKeyManager::showEvent(QShowEvent *event)
{
    if (!frmTrustLevel_)
        frmTrustLevel_ = new TfrmTrustLevel(this);
    if (!frmGenKey_)
        frmGenKey_ = new TfrmGenKey(prompter_, this);
    GetKeys();
    QDialog::showEvent(event);
}

void TfrmKeyManager::done(int result)
{
    memKeys->removeRows(0, memKeys->rowCount());
    QDialog::done(result);
}

void TfrmKeyManager::GetKeys()
{
    const QString keyId = currentKeyId();
    manager_->GetKeys();
    showRows(keyId);
}

void TfrmKeyManager::showRows(const QString &keyId)
{
    memKeys->removeRows(0, memKeys->rowCount());
    for (const KeyRow &row : manager_->rows())
        memKeys->appendRow(itemsOf(row));
    const int index = keyId.isEmpty() ? -1 : keyrows::indexOfKey(manager_->rows(), keyId);
    if (memKeys->rowCount() > 0)
        grdKeys->selectRow(index >= 0 ? index : 0);
}

int TfrmKeyManager::currentRow() const
{
    const QModelIndex index = grdKeys->currentIndex();
    return index.isValid() ? index.row() : -1;
}

QString TfrmKeyManager::currentKeyId() const
{
    const int row = currentRow();
    return row >= 0 && row < memKeys->rowCount() ? memKeys->item(row, KeyIdColumn)->text() : QString();
}

void TfrmKeyManager::setMenusEnabled(bool enabled)
{
    for (QAction *action : MainMenu1->actions())
        action->setEnabled(enabled);
}

void TfrmKeyManager::NewKeySet1Click()
{
    manager_->NewKeySet();
    showRows(currentKeyId());
}

void TfrmKeyManager::Sign1Click()
{
    const QString keyId = manager_->Sign(currentRow());
    if (!keyId.isEmpty())
        showRows(keyId);
}

void TfrmKeyManager::ChangeOwnerTrust1Click()
{
    const QString keyId = manager_->ChangeOwnerTrust(currentRow());
    if (!keyId.isEmpty())
        showRows(keyId);
}

void TfrmKeyManager::Import1Click()
{
    manager_->Import();
    showRows(currentKeyId());
}

void TfrmKeyManager::Export1Click()
{
    manager_->Export(currentRow());
}

void TfrmKeyManager::Delete1Click()
{
    manager_->Delete(currentRow());
    showRows();
}

void TfrmKeyManager::BackupKeys1Click()
{
    manager_->BackupKeys();
}

void TfrmKeyManager::RestoreKeys1Click()
{
    manager_->RestoreKeys();
    showRows();
}

void TfrmKeyManager::SetupGNUPG1Click()
{
    setMenusEnabled(false);
    manager_->SetupGnuPG();
    setMenusEnabled(true);
    showRows(currentKeyId());
}

void TfrmKeyManager::DownloadGNUPG1Click()
{
    manager_->DownloadGPG();
}

void TfrmKeyManager::MergeKeys1Click()
{
    manager_->MergeKeys();
    showRows(currentKeyId());
}

void TfrmKeyManager::AboutGNUGPG1Click()
{
    manager_->AboutGnuPG();
}
