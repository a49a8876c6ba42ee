#include "remittance/eob/windows/TfrmRemitInfo.h"

#include "remittance/eob/ClaimPaymentEntry.h"
#include "remittance/eob/windows/Guarded.h"
#include "remittance/eob/windows/TfrmRemitCLA.h"
#include "remittance/eob/windows/TfrmRemitTRN.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kChangeStatus = QStringLiteral("Change Claim Status 2");
}

TfrmRemitInfo::TfrmRemitInfo(EobWindowServices services, QWidget *parent)
    : QDialog(parent), s_(std::move(services)), store_(s_.practice)
{
    setObjectName(QStringLiteral("frmRemitInfo"));
    setWindowTitle(QStringLiteral("Secondary EDI Claims List"));
    lvClaims = new QTreeWidget;
    lvClaims->setObjectName(QStringLiteral("lvClaims"));
    lvClaims->setRootIsDecorated(false);
    lvClaims->setAllColumnsShowFocus(true);
    lvClaims->setContextMenuPolicy(Qt::CustomContextMenu);
    cbSecondaryIndex = new QComboBox;
    cbSecondaryIndex->setObjectName(QStringLiteral("cbSecondaryIndex"));
    cbSecondaryIndex->addItems({QStringLiteral("Claim Number"), QStringLiteral("Chart Number")});
    lblEditing = new QLabel;
    lblEditing->setObjectName(QStringLiteral("lblEditing"));
    btnBasic = new QPushButton(QStringLiteral("Basic"));
    btnBasic->setObjectName(QStringLiteral("btnBasic"));
    btnAdvanced = new QPushButton(QStringLiteral("Adv Claim Level"));
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    btnClose = new QPushButton(QStringLiteral("&Close"));
    btnClose->setObjectName(QStringLiteral("btnClose"));

    pmStatus = new QMenu(this);
    pmStatus->setObjectName(QStringLiteral("pmStatus"));
    ChangeClaimStatus2 = pmStatus->addMenu(kChangeStatus)->menuAction();
    QMenu *statuses = ChangeClaimStatus2->menu();
    Hold1 = statuses->addAction(QStringLiteral("Hold"));
    Challenge1 = statuses->addAction(QStringLiteral("Challenge"));
    Alert1 = statuses->addAction(QStringLiteral("Alert"));
    Done1 = statuses->addAction(QStringLiteral("Done"));
    for (const auto &[action, value] : {std::pair{Hold1, "0"}, {Challenge1, "4"}, {Alert1, "5"}, {Done1, "6"}})
        connect(action, &QAction::triggered, this, [this, value = QLatin1String(value)] { setStatus(value); });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Claims marked done by automatic process meet minimum requirements for secondary claims.")));
    top->addStretch();
    top->addWidget(cbSecondaryIndex);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblEditing);
    buttons->addStretch();
    for (QPushButton *b : {btnBasic, btnAdvanced, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvClaims);
    layout->addWidget(new QLabel(QStringLiteral("You must click on the claim number to select a claim.")));
    layout->addLayout(buttons);
    resize(900, 500);

    openBasic = [this](int claim, const QString &chart) { openTransactionPaymentDetail(this, s_, claim, chart); };
    openAdvanced = [this](int claim, const QString &chart) { openClaimPaymentDetail(this, s_, claim, chart); };
    connect(btnBasic, &QPushButton::clicked, this, &TfrmRemitInfo::btnBasicClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &TfrmRemitInfo::btnAdvancedClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbSecondaryIndex, &QComboBox::currentIndexChanged, this, &TfrmRemitInfo::cbSecondaryIndexChange);
    connect(lvClaims, &QTreeWidget::itemSelectionChanged, this, &TfrmRemitInfo::selectionChanged);
    connect(lvClaims, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmStatus->popup(lvClaims->viewport()->mapToGlobal(at)); });
}

void TfrmRemitInfo::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmRemitInfo::FormShow()
{
    lvClaims->clear();
    QStringList headers{QStringLiteral("Status")};
    headers << SecondaryClaimsStore::columns();
    lvClaims->setColumnCount(int(headers.size()));
    lvClaims->setHeaderLabels(headers);
    lvClaims->header()->resizeSection(0, 64);
    for (int c = 1; c < headers.size(); ++c)
        lvClaims->header()->resizeSection(c, 8 * int(headers[c].size()));
    fill();
    if (lvClaims->topLevelItemCount() > 0)
        lvClaims->setCurrentItem(lvClaims->topLevelItem(0));
}

void TfrmRemitInfo::fill()
{
    guarded(s_.prompter, [&] {
        lvClaims->clear();
        const std::vector<SecondaryClaimsStore::Claim> claims = store_.claims(order_);
        hasRows_ = !claims.empty();
        ClaimPaymentEntry minimum(s_.practice);
        for (const SecondaryClaimsStore::Claim &c : claims) {
            QStringList texts{QString::number(c.claim)};
            texts << c.cells;
            auto *item = new QTreeWidgetItem(lvClaims, texts);
            item->setCheckState(0, minimum.CheckMinimum(c.claim, c.chart) ? Qt::Checked : Qt::Unchecked);
        }
    });
}

int TfrmRemitInfo::selectedClaim() const
{
    const QList<QTreeWidgetItem *> selected = lvClaims->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->text(0).toInt();
}

void TfrmRemitInfo::selectionChanged()
{
    const int claim = selectedClaim();
    if (claim == 0)
        return;
    lblEditing->setText(QStringLiteral("Now editing claim ") + QString::number(claim));
    ChangeClaimStatus2->setText(QStringLiteral("Change Status 2 for claim ") + QString::number(claim));
}

void TfrmRemitInfo::openEntry(const std::function<void(int, const QString &)> &open)
{
    if (!hasRows_)
        return;
    const QList<QTreeWidgetItem *> selected = lvClaims->selectedItems();
    if (selected.isEmpty()) {
        s_.prompter.showMessage(QStringLiteral("You must select a claim by clicking on the Claim Number from the list."));
        return;
    }
    QTreeWidgetItem *item = selected.first();
    const int claim = item->text(0).toInt();
    const QString chart = item->text(1);
    open(claim, chart);
    guarded(s_.prompter, [&] {
        item->setCheckState(0, ClaimPaymentEntry(s_.practice).CheckMinimum(claim, chart) ? Qt::Checked : Qt::Unchecked);
    });
}

void TfrmRemitInfo::btnBasicClick() { openEntry(openBasic); }

void TfrmRemitInfo::btnAdvancedClick() { openEntry(openAdvanced); }

// The new order is used the next time the window is shown.
void TfrmRemitInfo::cbSecondaryIndexChange()
{
    order_ = cbSecondaryIndex->currentIndex() == 1 ? SecondaryClaimsStore::Order::ChartNumber : SecondaryClaimsStore::Order::ClaimNumber;
}

void TfrmRemitInfo::setStatus(const QString &value)
{
    const QList<QTreeWidgetItem *> selected = lvClaims->selectedItems();
    if (!selected.isEmpty()) {
        const int claim = selected.first()->text(0).toInt();
        if (guarded(s_.prompter, [&] { store_.setSecondaryStatus(claim, value); }))
            delete selected.first();
    }
    guarded(s_.prompter, [&] { hasRows_ = !store_.claims(order_).empty(); });
}

void openSecondaryEdiClaimsList(QWidget *parent, EobWindowServices services)
{
    TfrmRemitInfo window(std::move(services), parent);
    window.exec();
}
