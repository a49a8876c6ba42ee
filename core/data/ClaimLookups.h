#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>

// The data module's lookups of one claim's data for the claim builder, the billing step and the
// EOB entry windows. All on the practice database connection; claim numbers are integers.
// Each query comes back executed: step through it with next().
class ClaimLookups {
public:
    explicit ClaimLookups(platform::db::Connection &practice) : db_(practice) {}

    platform::db::Query qryCustomData(int caseNumber);                              // MWCCD of the case
    // The distinct non-empty "Document Number"s of the claim's transactions, first dated first.
    platform::db::Query qryFirstDocument(int claim);
    // The provider's PIN rows ("Type" "P") for one carrier.
    platform::db::Query qryPins(const QString &provider, const QString &insurance);
    // `totalamt`, `totalAllowed`: the claim's charges and the like (type <= "H") billed to insurance 1.
    platform::db::Query qryClaimTotal(int claim);
    // "Claim Number", "Place Of Service" of the claim's insurance-1 transactions below "I" that name
    // one, ordered by it.
    platform::db::Query qryPlaceOfService(int claim);
    // The claim's insurance-1 charges (type <= "D") with their procedure rows (MWPRO, left outer).
    platform::db::Query qryDetail(int claim);
    platform::db::Query qryRefProv(const QString &code);                            // MWRPH row
    platform::db::Query qryFacility(const QString &code);                           // MWADD row
    platform::db::Query qryProvider2(const QString &code);                          // MWPHY row
    platform::db::Query qryPrimInsurance(const QString &code);                      // MWINS row
    // Name, birth date, SSN, sex and address of the patient (or insured) of `chart`.
    platform::db::Query qrySubscriberI(const QString &chart);
    // `FromDate`, `ToDate`: the first and last service dates of the claim's insurance-1 charges.
    platform::db::Query qryStatementDates(int claim);
    platform::db::Query qryDiagnosis();                                             // MWDIA by "Code 1"
    // `Total`, `DateFrom`: the primary insurance payments (type "I", who paid "1") applied to the
    // charge `entry`, and the latest such payment's date.
    platform::db::Query qryPrimPayDetail(int entry);
    // `total`: the primary insurance payments applied to the claim's charges (null when none).
    platform::db::Query qryPaytotal(int claim);
    // "Date From" of those payments, oldest first (the last row is the adjudication date).
    platform::db::Query qryAdjDate(int claim);
    // `tpsa`: cost of service times units of the claim's purchased-service procedures.
    platform::db::Query qryTotalPurchasedAmt(int claim);
    platform::db::Query qryUBF(const QString &chart, int caseNumber);               // MWUBF of the case
    platform::db::Query qryMWERT(int entry, const QString &chart, int claim);       // MWERT rows
    // `Total1` to `Total6`: the sums of "Amount 1" to "Amount 6" of the charge's MWERT rows.
    platform::db::Query qrySumCASAmount(int entry, const QString &chart);
    // Distinct "Chart Number", "Case Number" and insured of the cases of claims ready to send
    // electronically to `receiver` (as primary, or as secondary) whose insured is missing or not a
    // patient, or whose case row is missing ("CaseFound" null).
    platform::db::Query qryBadInsured1(const QString &receiver);
    platform::db::Query qryBadInsured2(const QString &receiver);

private:
    platform::db::Query run(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values);

    platform::db::Connection &db_;
};
