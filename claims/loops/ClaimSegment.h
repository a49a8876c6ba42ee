#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/LoopWriters.h"
#include "claims/builder/Row.h"
#include "platform/Money.h"

#include <QString>

#include <string>
#include <vector>

class TdmQuery;

// The CLM segment of a claim (loop 2300), professional and institutional, with the claim's row of the
// verification table. On the way it checks the accident state, the professional place of service and
// the institutional type of bill, and it finds the claim's totals and place of service, which the
// later loops of the claim use.
class ClaimSegment {
public:
    struct Input {
        QString PolicyNumber;
        QString GroupNumber;
        QString BatchValue;
        QString ProviderSignature;   // "Y" or "N"
        const Row *typeOfBill = nullptr;   // institutional: the claim's MWUBF row (qryUBF), when there is one
        // The claim's charges billed to this run's insurance (type up to "H"): the rows the totals
        // sum, and on a primary run also the rows whose places of service are the claim's.
        const std::vector<Row> *charges = nullptr;
    };
    struct Output {
        std::string segment;
        platform::Money totalAmount;    // totalamt
        platform::Money totalAllowed;   // totalAllowed
        QString placeOfService;
    };

    explicit ClaimSegment(TdmQuery &dm) : dm_(dm) {}

    // BuildCLM.
    Output BuildCLM(BuildState &state, const CurrentRows &rows, const Row &claim, const Input &input);

    // The related-cause codes (CLM11-1, CLM11-2) of "Related to Accident" and "Related To Employment".
    static std::pair<QString, QString> relatedCauses(const QString &relatedToAccident, bool relatedToEmployment);

private:
    // Names a claim whose frequency code (CLM05-3) a professional claim cannot carry, and a replacement
    // or void (7, 8) without the original claim number.
    static void checkFrequency(BuildState &state, const QString &claimNumber, const QString &chart,
                               const QString &frequency, const QString &originalClaimNumber);
    QString placeOfService(const BuildState &state, int claimNumber, const std::vector<Row> &charges);

    TdmQuery &dm_;
};
