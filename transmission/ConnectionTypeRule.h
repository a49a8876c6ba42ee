#pragma once

#include <QString>

// Which connection type Connection Setup keeps once a type is chosen, and what the user is told:
// 0 "Dialup BBS", 1 "FTP with No Encryption", 2 "FTP with SSH Encryption", 3 "FTP with SSL
// Encryption", 4 "FTP with PGP Encryption". An FTP kind needs the FTP component; plain FTP is
// allowed for TMHP only.
class ConnectionTypeRule {
public:
    enum Type { DialupBBS = 0, PlainFTP = 1, SshFTP = 2, SslFTP = 3, PgpFTP = 4 };
    static constexpr int DefaultType = SshFTP;

    struct Outcome {
        int type = DefaultType;
        QString message;   // empty when nothing is to be shown
    };

    // The type kept after `chosen` for the clearinghouse, given whether the FTP component is set up.
    static Outcome check(int chosen, const QString &clearinghouseCode, bool ftpReady);

    static bool isFtpKind(int type) { return type > DialupBBS; }
    // "Do not download Reports." applies to these clearinghouses only.
    static bool allowsNoDownload(const QString &clearinghouseCode);
    // A secure FTP account can be requested from the maker for these clearinghouses only.
    static bool offersSftpAccount(const QString &clearinghouseCode);

    // Whether the code occurs in the list text; an empty code occurs nowhere.
    static bool occursIn(const QString &clearinghouseCode, const QString &list);
};
