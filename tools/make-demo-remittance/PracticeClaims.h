#pragma once

#include "platform/Money.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace demo {

// What a payer knows of a claim it was sent: the practice's claims (MWCLA) with their charges (MWTRN),
// patient, policy and rendering provider, read as the 837 carried them.
struct PracticeCharge {
    int entry = 0;                // "Entry Number", sent in REF*6R
    QDate from, to;
    QString procedure;
    std::array<QString, 4> modifiers;
    platform::Money amount;
    int units = 1;
    platform::Money paid;         // what insurance 1 paid already (positive)
    platform::Money writeOff;     // what was written off already (positive)
};

struct PracticeClaim {
    int claimNumber = 0;
    QString chart;
    QString carrier, secondCarrier;
    QString status;               // "Claim Status 1"
    QString patientLast, patientFirst, policyNumber;
    QString providerLast, providerFirst, providerNpi;
    std::vector<PracticeCharge> charges;

    // CLM01 of the claim as the 837 carried it: chart, "-", claim number.
    QString patientControl() const { return chart + QLatin1Char('-') + QString::number(claimNumber); }
    platform::Money charged() const;
};

struct PracticeCarrier {
    QString code, name, street, city, state, zip, payerId, type;
};

struct PracticeInfo {
    QString name, street, city, state, zip, taxId;
};

// Reads from the practice database (throws platform::db::Error).
class PracticeClaims {
public:
    explicit PracticeClaims(platform::db::Connection &practice) : db_(practice) {}

    // The claims of the receiver whose "Claim Status 1" is `status`, by claim number, each with its
    // charges; at most `limit` (all when negative).
    std::vector<PracticeClaim> claims(const QString &receiver, const QString &status, int limit);
    QHash<QString, PracticeCarrier> carriers();
    PracticeInfo practice();

private:
    platform::db::Connection &db_;
};

}  // namespace demo
