#pragma once

#include "claims/builder/Row.h"
#include "platform/db/Connection.h"

#include <QString>

#include <vector>

// The rows of one professional claim that the claim and line loops read besides the data module's
// shared lookups: the claim's totals and charges for the billed insurance (the first or the second,
// by the run's sequence), and the notes typed for one charge (MWTNT). A store class: its SQL is here.
class ProfessionalClaimStore {
public:
    explicit ProfessionalClaimStore(platform::db::Connection &practice) : db_(practice) {}

    // `totalamt` and `totalAllowed`: the sums of "Amount" and "Allowed Amount" of the claim's
    // transactions up to type "H" for which the billed insurance is responsible.
    Row claimTotal(int claim, bool secondary);
    // The claim's charges (type up to "H") for which the billed insurance is responsible, with the
    // procedure codes of their MWPRO rows, in entry-number order.
    std::vector<Row> serviceLines(int claim, bool secondary);
    // The MWTNT notes of one charge of one note type ("MEA", "CN1", "NTE"), in the order entered.
    std::vector<Row> chargeNotes(int entry, const QString &type);

private:
    platform::db::Connection &db_;
};
