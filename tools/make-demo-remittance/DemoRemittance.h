#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace demo {

// A problem that stops the demo remittance from being made; what() is the message for the user.
class DemoRemittanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DemoRemittanceOptions {
    QString dataFolder;                            // the demo practice's data folder
    QString receiver = QStringLiteral("DEMO01");   // whose sent claims are answered
    std::uint64_t seed = 1;
    // Claims answered: the receiver's sent claims ("Claim Status 1" "2") by claim number, then, when
    // more are asked for, its paid ones answered again. Negative: every sent claim.
    int claims = -1;
    QDate paymentDate = QDate(2011, 10, 31);       // the demo practice's "today"
    // Every claim in one transaction set, paid by the first claim's carrier: one large remittance,
    // for benchmarks.
    bool oneSet = false;
};

struct DemoRemittance {
    QByteArray text;            // the 835 interchange, one segment a line
    int transactionSets = 0;    // one per primary carrier
    int claims = 0;             // CLP segments, the reversal and correction pair included
    platform::Money payments;   // the sum of the sets' BPR02
};

// Writes a valid 4010A1 835 (004010X091A1) that answers claims the demo practice has sent, one
// transaction set (check) per primary carrier: claims paid (contractual write-off CO-45), partly paid
// (deductible PR-1, coinsurance PR-2, copay PR-3), denied (CO-50) and paid and forwarded to the
// second carrier (status 19), and, when the practice has a paid claim besides, a reversal (status
// 22) of that claim's payment with its correction, a takeback of an earlier overpayment (PLB WO) and
// interest (PLB L6). Each claim's charge is its payment plus its adjustments, line by line; each
// BPR02 is its claims' payments less its provider adjustments. The same options give the same bytes.
// Reads the practice through `practice`. Throws DemoRemittanceError.
DemoRemittance makeDemoRemittance(platform::db::Connection &practice, const DemoRemittanceOptions &options);
// The same on the practice of `options.dataFolder`, opened as Connection::openPractice does (its file,
// or its database when the process uses a server).
DemoRemittance makeDemoRemittance(const DemoRemittanceOptions &options);

}  // namespace demo
