#include "core/windows/TfrmVendorCH.h"

#include "core/data/ReceiverRowStore.h"
#include "core/routines/BBSPhoneTable.h"
#include "core/windows/FixedDialog.h"
#include "core/windows/RadioGroup.h"
#include "core/windows/TfrmChooseCHouse.h"
#include "platform/Prompter.h"
#include "x12/TextFilters.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmVendorCH::TfrmVendorCH(const TfrmChooseCHouse &chooser, platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), edtVendorName(new QLineEdit(this)), edtVendorPhone(new QLineEdit(this)),
      edtVendorFax(new QLineEdit(this)), edtVendorEmail(new QLineEdit(this)), edtVendorWebsite(new QLineEdit(this)),
      mmoCHDetails(new QTextEdit(this)), chooser_(chooser), prompter_(prompter),
      contacts_(ClearinghouseContacts::shipped()),
      trailBlazerNumber_(corvessa::BBSPhoneTable::shipped().numberAt(corvessa::BBSPhoneTable::TrailBlazerPosition))
{
    setObjectName(QStringLiteral("frmVendorCH"));
    setWindowTitle(QStringLiteral("frmVendorCH"));

    auto *vendor = new QGroupBox(QStringLiteral("Vendor Information"), this);
    auto *form = new QFormLayout(vendor);
    const std::pair<QLineEdit *, const char *> fields[] = {
        {edtVendorName, "edtVendorName"}, {edtVendorPhone, "edtVendorPhone"}, {edtVendorFax, "edtVendorFax"},
        {edtVendorEmail, "edtVendorEmail"}, {edtVendorWebsite, "edtVendorWebsite"}};
    const char *captions[] = {"Name", "Phone", "Fax", "email", "website"};
    for (int i = 0; i < 5; ++i) {
        fields[i].first->setObjectName(QString::fromLatin1(fields[i].second));
        form->addRow(QString::fromLatin1(captions[i]), fields[i].first);
    }

    auto *details = new QGroupBox(QStringLiteral("You are sending claims to"), this);
    auto *detailsLayout = new QVBoxLayout(details);
    mmoCHDetails->setObjectName(QStringLiteral("mmoCHDetails"));
    mmoCHDetails->setReadOnly(true);
    mmoCHDetails->setAcceptRichText(false);
    detailsLayout->addWidget(mmoCHDetails);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vendor);
    layout->addWidget(details);
    makeFixedDialog(this);
    fillVendor();
}

void TfrmVendorCH::fillVendor()
{
    const ClearinghouseContacts::Vendor &v = contacts_.vendor();
    edtVendorName->setText(v.name);
    edtVendorPhone->setText(v.phone);
    edtVendorFax->setText(v.fax);
    edtVendorEmail->setText(v.email);
    edtVendorWebsite->setText(v.website);
}

void TfrmVendorCH::setReceiver(platform::db::Connection *practice, const QString &receiverCode)
{
    practice_ = practice;
    receiverCode_ = receiverCode;
}

void TfrmVendorCH::setContacts(ClearinghouseContacts contacts)
{
    contacts_ = std::move(contacts);
    fillVendor();
}

void TfrmVendorCH::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ChangeReceiver();
}

void TfrmVendorCH::ChangeReceiver()
{
    QString dataPhone;
    if (practice_) {
        try {
            if (const auto row = ReceiverRowStore(*practice_).read(receiverCode_))
                dataPhone = row->dataPhone;
        } catch (const platform::db::Error &e) {
            prompter_.showMessage(e.message(), platform::Prompter::Icon::Error);
            return;
        }
    }
    const int index = chooser_.rgReceiver->itemIndex();
    if (index < 0)
        return;
    const bool trailBlazer = !trailBlazerNumber_.isEmpty() && x12::AlphaNumOnly(dataPhone) == trailBlazerNumber_;
    const ClearinghouseContacts::Text text = contacts_.textFor(index, dataPhone, trailBlazer);
    mmoCHDetails->setPlainText(text.lines.join(QLatin1Char('\n')));
    if (text.connectionType >= 0 && setConnectionType_)
        setConnectionType_(text.connectionType);
}
