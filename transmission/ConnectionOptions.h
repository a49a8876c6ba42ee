#pragma once

#include "platform/OptionTable.h"
#include "transmission/ConnectionTypeRule.h"

#include <QString>

namespace settings {
class SettingsFiles;
}

// What Connection Setup keeps: how claims travel to the clearinghouse, the FTP switches, the OpenPGP
// keys of both sides and the enciphered pass phrase of the practice's own key. Stored in the shared
// submitter settings file, section "frmFTPSetup", each value under the name of its control.
struct ConnectionOptions {
    int connectionType = ConnectionTypeRule::DefaultType;   // rgConnectType (-1: none chosen)
    bool activeMode = false;      // chkPassiveFTP, captioned "Use Active Mode FTP."
    bool noDownload = false;      // cbNoDownload: "Do not download Reports."
    QString recipientUserId;      // edtgpgReceiver: the clearinghouse's key
    QString recipientKeyId;       // lblRecKeyID
    QString senderUserId;         // edtgpgSender: the practice's key
    QString senderKeyId;          // lblSndKeyID
    QString passPhrase;           // edtP: the practice key's pass phrase, enciphered

    // The stored form of the options.
    static const platform::OptionTable<ConnectionOptions> &table();
    // The saved options; a first start takes FTP with SSH encryption and nothing else.
    static ConnectionOptions load(const settings::SettingsFiles &files);
    // False with the reason in `error` when the file cannot be named or written.
    bool save(const settings::SettingsFiles &files, QString *error = nullptr) const;
    // A connection type chosen outside the window (a clearinghouse vendor's, the send road's default),
    // checked as a click on it is; in force until the program ends unless saved. Returns what to
    // tell the user (empty: nothing).
    QString chooseType(int type, const QString &clearinghouseCode);

    // "Save Pwd": the pass phrase alone.
    bool savePassPhrase(const settings::SettingsFiles &files, QString *error = nullptr) const;

    bool operator==(const ConnectionOptions &) const = default;
};
