#pragma once

#include "core/data/ClearinghouseContacts.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QTextEdit;
class TfrmChooseCHouse;

namespace platform {
class Prompter;
namespace db {
class Connection;
}
}  // namespace platform

// "frmVendorCH", the Clearinghouse/EDI Vendor window: the product vendor's own contact details and
// the contact text of the clearinghouse the claims go to. The clearinghouse is the item chosen in
// "Choose your receiver"; showing some of them also sets Connection Setup's connection type.
class TfrmVendorCH : public QDialog {
    Q_OBJECT

public:
    // Sets Connection Setup's "Connection Type" item index.
    using ConnectionTypeSetter = std::function<void(int index)>;

    TfrmVendorCH(const TfrmChooseCHouse &chooser, platform::Prompter &prompter, QWidget *parent = nullptr);

    QLineEdit *edtVendorName;
    QLineEdit *edtVendorPhone;
    QLineEdit *edtVendorFax;
    QLineEdit *edtVendorEmail;
    QLineEdit *edtVendorWebsite;
    QTextEdit *mmoCHDetails;

    // The practice database and the receiver row whose "Data Phone" the contact texts show.
    void setReceiver(platform::db::Connection *practice, const QString &receiverCode);
    void setConnectionTypeSetter(ConnectionTypeSetter setter) { setConnectionType_ = std::move(setter); }
    // The contact texts (the shipped settings file by default) and TrailBlazer's bulletin-board
    // number (position 8 of the shipped phone table by default).
    void setContacts(ClearinghouseContacts contacts);
    void setTrailBlazerNumber(const QString &number) { trailBlazerNumber_ = number; }

    // Fills mmoCHDetails with the text of the chosen clearinghouse and sets the connection type where
    // that clearinghouse needs one. With no clearinghouse chosen the box keeps its text. A database
    // error is shown.
    void ChangeReceiver();

protected:
    void showEvent(QShowEvent *event) override;   // FormShow: ChangeReceiver

private:
    void fillVendor();   // FormCreate

    const TfrmChooseCHouse &chooser_;
    platform::Prompter &prompter_;
    platform::db::Connection *practice_ = nullptr;
    QString receiverCode_;
    ConnectionTypeSetter setConnectionType_;
    ClearinghouseContacts contacts_;
    QString trailBlazerNumber_;
};
