#include "utilities/windows/TfrmECRConv.h"

#include "platform/PracticeLogin.h"
#include "platform/Prompter.h"
#include "utilities/ReceiverConversion.h"
#include "utilities/ReceiverConversionStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString CodeColumn = QStringLiteral("Code");
const QString PayerNumberColumn = QStringLiteral("EMC Payor Number");

QTableView *grid(QWidget *owner, const char *name, QStandardItemModel *model)
{
    auto *view = new QTableView(owner);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setStretchLastSection(true);
    // One line a row, each column as wide as its longest text: names are read whole.
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

QVBoxLayout *captioned(const QString &caption, QTableView *view)
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(new QLabel(caption));
    layout->addWidget(view);
    return layout;
}

void fillReceivers(QStandardItemModel *model, const QList<ReceiverConversionStore::Receiver> &receivers)
{
    model->clear();
    model->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Program File")});
    for (const ReceiverConversionStore::Receiver &r : receivers)
        model->appendRow({new QStandardItem(r.code), new QStandardItem(r.name), new QStandardItem(r.programFile)});
}

void selectFirst(QTableView *view)
{
    if (view->model()->rowCount() > 0)
        view->selectRow(0);
}

}  // namespace

TfrmECRConv::TfrmECRConv(platform::Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frmECRConv"));
    setWindowTitle(QStringLiteral("EDI Receiver Conversion"));
    setModal(true);
    qryECRFrom_ = new QStandardItemModel(this);
    qryECRTo_ = new QStandardItemModel(this);
    qryInsurances_ = new QStandardItemModel(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsInsurance = new QWidget;
    tsInsurance->setObjectName(QStringLiteral("tsInsurance"));
    grdInsurances = grid(tsInsurance, "grdInsurances", qryInsurances_);
    grdInsuranceTo = grid(tsInsurance, "grdInsuranceTo", qryECRTo_);
    cbAllSamePayer = new QCheckBox(QStringLiteral("Convert all with same Payer Number"), tsInsurance);
    cbAllSamePayer->setObjectName(QStringLiteral("cbAllSamePayer"));
    auto *insuranceGrids = new QHBoxLayout;
    insuranceGrids->addLayout(captioned(QStringLiteral("This Insurance"), grdInsurances), 3);
    insuranceGrids->addLayout(captioned(QStringLiteral("To This Receiver"), grdInsuranceTo), 2);
    auto *insuranceLayout = new QVBoxLayout(tsInsurance);
    insuranceLayout->addLayout(insuranceGrids);
    insuranceLayout->addWidget(cbAllSamePayer);

    tsReceiver = new QWidget;
    tsReceiver->setObjectName(QStringLiteral("tsReceiver"));
    grdFrom = grid(tsReceiver, "grdFrom", qryECRFrom_);
    grdTo = grid(tsReceiver, "grdTo", qryECRTo_);
    // Both "To This Receiver" grids show the one receiver list and its one current row.
    grdTo->setSelectionModel(grdInsuranceTo->selectionModel());
    auto *receiverLayout = new QHBoxLayout(tsReceiver);
    receiverLayout->addLayout(captioned(QStringLiteral("From This Receiver"), grdFrom));
    receiverLayout->addLayout(captioned(QStringLiteral("To This Receiver"), grdTo));

    PageControl1->addTab(tsReceiver, QStringLiteral("Receiver to Receiver"));
    PageControl1->addTab(tsInsurance, QStringLiteral("Insurance to Receiver"));
    PageControl1->setCurrentWidget(tsInsurance);

    Button1 = new QPushButton(QStringLiteral("E&xit"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Convert"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    resize(1100, 560);

    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &TfrmECRConv::Button2Click);
}

int TfrmECRConv::ConvertECR(const QString &dictionaryPath)
{
    datapath.close();
    try {
        const QString password = platform::practicelogin::passwordForDictionary(dictionaryPath);
        datapath.setLogin(QString::fromLatin1(platform::practicelogin::UserName), password);
        platform::db::Connection::useRegisteredServer(platform::Registry(), password);
        datapath.openPractice(dictionaryPath);
        loadLists();
    } catch (const platform::db::Error &e) {
        prompter_.showMessage(e.message(), platform::Prompter::Icon::Error);
        return QDialog::Rejected;
    }
    return exec();
}

void TfrmECRConv::loadLists()
{
    const QList<ReceiverConversionStore::Receiver> receivers = ReceiverConversionStore(datapath).receivers();
    fillReceivers(qryECRFrom_, receivers);
    fillReceivers(qryECRTo_, receivers);
    selectFirst(grdFrom);
    selectFirst(grdInsuranceTo);
    loadInsurances();
    for (QTableView *view : {grdFrom, grdTo, grdInsuranceTo})
        view->resizeColumnsToContents();
}

void TfrmECRConv::loadInsurances()
{
    const ReceiverConversionStore::Rows insurances = ReceiverConversionStore(datapath).insurances();
    qryInsurances_->clear();
    qryInsurances_->setHorizontalHeaderLabels(insurances.columns);
    for (const QStringList &row : insurances.rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        qryInsurances_->appendRow(items);
    }
    selectFirst(grdInsurances);
    grdInsurances->resizeColumnsToContents();
}

QString TfrmECRConv::chosen(QTableView *view, QStandardItemModel *model, const QString &column) const
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return {};
    for (int c = 0; c < model->columnCount(); ++c) {
        const QStandardItem *header = model->horizontalHeaderItem(c);
        if (header && header->text().compare(column, Qt::CaseInsensitive) == 0)
            return model->item(current.row(), c)->text();
    }
    return {};
}

void TfrmECRConv::Button2Click()
{
    Button2->setEnabled(false);
    const QString to = chosen(grdInsuranceTo, qryECRTo_, CodeColumn);
    ReceiverConversion conversion(datapath);
    ReceiverConversion::Outcome outcome;
    QString error;
    try {
        if (PageControl1->currentWidget() == tsReceiver)
            outcome = conversion.receiverToReceiver(chosen(grdFrom, qryECRFrom_, CodeColumn), to);
        else
            outcome = conversion.insuranceToReceiver(chosen(grdInsurances, qryInsurances_, CodeColumn),
                                                     chosen(grdInsurances, qryInsurances_, PayerNumberColumn),
                                                     cbAllSamePayer->isChecked(), to);
    } catch (const platform::db::Error &e) {
        error = e.message();
    }
    // The carrier list shows every carrier again, from the first.
    if (PageControl1->currentWidget() == tsInsurance) {
        try {
            loadInsurances();
        } catch (const platform::db::Error &e) {
            if (error.isEmpty())
                error = e.message();
        }
    }
    Button2->setEnabled(true);
    if (!error.isEmpty())
        prompter_.showMessage(error, platform::Prompter::Icon::Error);
    else if (!outcome.message.isEmpty())
        prompter_.showMessage(outcome.message, outcome.converted ? platform::Prompter::Icon::Information : platform::Prompter::Icon::Warning);
}
