#include "utilities/windows/TfrmSelectKey.h"

#include "platform/Prompter.h"
#include "utilities/GpgSettings.h"
#include "utilities/KeyRingFiles.h"
#include "utilities/Tkeylist.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The sizes of the table's text columns; a longer value loses its end.
constexpr int NameSize = 96;
constexpr int KeyIdSize = 32;
constexpr int TakenSize = 255;

}  // namespace

TfrmSelectKey::TfrmSelectKey(platform::Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmSelectKey"));
    setWindowTitle(QStringLiteral("Select a key"));
    setModal(true);
    memKeys_ = new QStandardItemModel(0, 2, this);
    memKeys_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("KeyID")});
    grdKeys = new QTableView(this);
    grdKeys->setObjectName(QStringLiteral("grdKeys"));
    grdKeys->setModel(memKeys_);
    grdKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKeys->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    grdKeys->horizontalHeader()->setStretchLastSection(true);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdKeys);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        take();
        accept();
    });
    connect(grdKeys, &QTableView::doubleClicked, this, [this] {
        take();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        name_.clear();
        keyId_.clear();
        reject();
    });
}

QString TfrmSelectKey::ChooseKey(QString &keyId)
{
    if (!hasKeyRings()) {
        prompter_.showMessage(QStringLiteral("Key rings have not been properly setup."), platform::Prompter::Icon::Warning);
        return {};
    }
    name_.clear();
    keyId_.clear();
    Tkeylist keys;
    keys.Load();
    memKeys_->removeRows(0, memKeys_->rowCount());
    for (int i = 0; i < keys.Count(); ++i) {
        const TGpgkey &key = keys.Getkey(i);
        memKeys_->appendRow({new QStandardItem(key.userId.left(NameSize)), new QStandardItem(key.keyId.left(KeyIdSize))});
    }
    if (memKeys_->rowCount() > 0)
        grdKeys->selectRow(0);
    exec();
    keyId = keyId_;
    return name_;
}

bool TfrmSelectKey::hasKeyRings()
{
    return keyringfiles::holdsKeyRings(gpgsettings::GetGpgHome());
}

void TfrmSelectKey::take()
{
    const int row = grdKeys->currentIndex().isValid() ? grdKeys->currentIndex().row() : -1;
    if (row < 0)
        return;
    name_ = memKeys_->item(row, 0)->text().left(TakenSize);
    keyId_ = memKeys_->item(row, 1)->text().left(TakenSize);
}
