#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

// The data module's statements on the practice's receiver rows (MWECR), practice and options
// tables, and the utilities the main window runs on receivers and carriers. All on the practice
// database connection. Queries come back executed: step through them with next().
// (The clearinghouse presets write the receiver row through ReceiverRowStore.)
class ReceiverQueries {
public:
    explicit ReceiverQueries(platform::db::Connection &practice) : db_(practice) {}

    // "Code", "Name", "Contact", "Comment", the submitter IDs and passwords, "Data Phone", the
    // dialing prefix and suffix, "Transmission Mode" and "Extra 1" to "Extra 6" of the receivers
    // whose "Program File" is `programFile`.
    platform::db::Query qryReceivers(const QString &programFile);
    // Every column of the receiver row whose "Code" is `code` (none when there is no such row).
    platform::db::Query qryEDIReceiver(const QString &code);
    platform::db::Query qryPractice();                      // every column of MWPRA
    platform::db::Query qryOptions();                       // every column of MWOPT
    // "Create Billing Notes", "Billing Note Code" with the note procedure's "Code 1" and "Type".
    platform::db::Query qryOptionsBillCode();
    platform::db::Query qryMWBSP();                         // every column of MWBSP
    // `MaxDateFrom`: the latest "Date From" of a charge (transaction type "A"); null without one.
    platform::db::Query qryLastCharge();

    // Every receiver whose "Program File" is `setFrom` gets `setTo`; the number of rows changed.
    int updtV3(const QString &setTo, const QString &setFrom);
    // "EMC Sub ID" of every carrier (overwrite) or of those where it is null or empty becomes the
    // PPN code "6F XZCP34".
    int updtPPN_ow();
    int updtPPN_now();
    // Claims of the given primary-billing-date range, billed electronically to a receiver of the
    // program `programFile`, with a charge still due from insurance 1, go back to "Claim Status 1"
    // "1" (ready to send). The number of claims changed.
    int qryClaimPrimaryBillingDate(const QDate &from, const QDate &to, const QString &programFile);

    static constexpr const char *PpnSubId = "6F XZCP34";

private:
    platform::db::Connection &db_;
};
