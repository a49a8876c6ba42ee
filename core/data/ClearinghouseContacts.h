#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

// The contact texts of the Clearinghouse/EDI Vendor window: the product vendor's own support details,
// and for each clearinghouse of "Choose your receiver" the lines that describe where claims go.
// Addresses, phone numbers and websites are outside parties' data, kept in the settings file
// "vendor-contacts.ini" shipped beside the program; the names and the shape of each text are fixed here.
class ClearinghouseContacts {
public:
    struct Vendor {
        QString name, phone, fax, email, website;
    };

    // The contact text of one clearinghouse, and the Connection Setup connection type it selects
    // (-1: none; 0 "Dialup BBS", 2 "FTP with SSH Encryption").
    struct Text {
        QStringList lines;
        int connectionType = -1;
    };

    static QString shippedPath();
    static ClearinghouseContacts shipped();
    // A missing file gives empty details (the fixed names still show).
    static ClearinghouseContacts load(const QString &path);

    const Vendor &vendor() const { return vendor_; }

    // The text of the item `index` of "Choose your receiver"; no lines for an index outside the items. `dataPhone` is the receiver row's "Data Phone";
    // `trailblazerPhone` tells whether that phone is TrailBlazer's bulletin-board number, which
    // decides between the TrailBlazer and the THIN/Availity text of item 4.
    Text textFor(int index, const QString &dataPhone, bool trailblazerPhone) const;

private:
    explicit ClearinghouseContacts(const QString &path);

    platform::IniFile ini_;
    Vendor vendor_;
};
