#pragma once

#include <QString>

// What the review reads of the settings. The carrier's posting options are its InsuranceCodes row
// (ERA 835 Setup, adjustment list); a carrier without a row has every option off, as the 835 Viewer
// creates it. The chart prefix comes from the ERA 835 Setup's "Use Chart Prefix" and its text.
struct EraInsuranceOptions {
    bool applyReversals = false;          // post reversal claims (claim status 22)
    bool useAlternativeLookup = false;    // find charges by chart, date and procedure first
    bool modifyCrossOverStatus = false;   // set the case's crossover flag on primary claims
    bool apply1CentCharges = false;       // apply 1-cent adjustments to 1-cent charges
    QString paymentTakebackCode{};        // the code a reversal's takeback payment is posted with
};

struct EraReviewOptions {
    bool usePrefix = false;
    QString prefix;
    // The practice's data version: from 27 on, payers are told apart by "PrimaryClaimsPayerID",
    // below by "EMC Payor Number".
    int dataVersion = 0;
};
