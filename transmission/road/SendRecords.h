#pragma once

#include "platform/db/Connection.h"
#include "transmission/billing/BillingPlan.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The record of a send under way: made, and on the disk, before the file's first byte leaves, and
// closed when its claims are marked billed or the send is known not to have reached the
// clearinghouse. A record still open at the next start or send is a send cut short (the program
// killed, the power gone, the server lost): it says what was being sent where, and which claims.
struct SendRecord {
    int id = 0;
    QString receiver;                 // the EDI receiver code
    QString claimKind;                // "P" or "I"
    BillingPlan::Carrier carrier = BillingPlan::Carrier::Primary;
    bool assumeProduction = false;    // "Assume Production" was on
    bool dialup = false;              // sent to a bulletin board, whose folders cannot be read
    QString fileName;                 // the file sent, without folder (the encrypted one with PGP)
    qint64 size = 0;                  // its bytes
    QString remotePath;               // its path on the server; empty until the upload began
    QDateTime started;
    bool held = false;                // the clerk keeps its claims on hold until the clearinghouse is asked
    QDateTime heldSince;              // when the clerk held them
    QString found;                    // what the program found of the file when it first asked the clerk
    QDateTime foundAt;
    // The claims are settled (ready to send again), but what the send left on the server could not be
    // removed or looked at: the record stays to try again, and to name the file to the clerk, at each send.
    bool leftover = false;
    QList<BillingPlan::FileClaim> claims;
};

// The send records in the program's own tables of the practice (the own table folder, which every
// workstation of the practice shares): "SENDRECORDS" and its claims "SENDRECORDCLAIMS". Each change is
// committed before it returns.
class SendRecords {
public:
    // Creates the tables when missing. Throws platform::db::Error.
    explicit SendRecords(platform::db::Connection &own);

    // Records a send; returns its id.
    int open(const SendRecord &record);
    // The upload begins: the file as it goes (name, size) and where.
    void uploadStarting(int id, const QString &fileName, qint64 size, const QString &remotePath);
    // The claims are held from `since`; a record held already keeps its time.
    void hold(int id, const QDateTime &since);
    // What the program found of the file when it first asked; kept from the first asking on.
    void keepFinding(int id, const QString &found, const QDateTime &at);
    // The claims are settled; only what the send left on the server is still to be removed.
    void leaveOnServer(int id);
    void close(int id);
    // The open records of a receiver, oldest first.
    std::vector<SendRecord> openRecords(const QString &receiver);

    // The claims held by the clerk in all open records of the practice, and since when.
    struct Held {
        int claims = 0;
        QDateTime since;   // the earliest hold
        QStringList receivers;   // the EDI receivers of the held sends, whose Send Claims asks about them
    };
    Held held();

private:
    platform::db::Connection &own_;
};
