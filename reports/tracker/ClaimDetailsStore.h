#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// The patient of a claim as the claim trace report heads it, from the practice database.
struct ClaimPatient {
    QString firstName;
    QString lastName;
    QDate dateOfBirth;
    // The earliest "Date From" of the claim's charges.
    QDate firstDateOfService;
};

class ClaimDetailsStore {
public:
    explicit ClaimDetailsStore(platform::db::Connection &practice) : db_(practice) {}

    // The patient of the claim's charges (transaction types from "A" to below "I"); empty for a claim
    // without charges. Throws platform::db::Error.
    ClaimPatient patientOf(const QString &chart, int claim);

private:
    platform::db::Connection &db_;
};
