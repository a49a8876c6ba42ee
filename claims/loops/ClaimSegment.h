#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/LoopWriters.h"
#include "claims/builder/Row.h"

#include <QString>

#include <string>

class ProfessionalClaimStore;
class TdmQuery;

// The CLM segment of a claim (loop 2300), professional and institutional, with the claim's row of the
// verification table. On the way it checks the accident state, the professional place of service and
// the institutional type of bill, and it reads the claim's totals and place of service, which the
// later loops of the claim use.
class ClaimSegment {
public:
    struct Input {
        QString PolicyNumber;
        QString GroupNumber;
        QString BatchValue;
        QString ProviderSignature;   // "Y" or "N"
        const Row *typeOfBill = nullptr;   // institutional: the claim's MWUBF row (qryUBF), when there is one
    };
    struct Output {
        std::string segment;
        Row claimTotal;              // totalamt, totalAllowed
        QString placeOfService;
    };

    ClaimSegment(TdmQuery &dm, ProfessionalClaimStore &store) : dm_(dm), store_(store) {}

    // BuildCLM.
    Output BuildCLM(BuildState &state, const CurrentRows &rows, const Row &claim, const Input &input);

    // The related-cause codes (CLM11-1, CLM11-2) of "Related to Accident" and "Related To Employment".
    static std::pair<QString, QString> relatedCauses(const QString &relatedToAccident, bool relatedToEmployment);

private:
    TdmQuery &dm_;
    ProfessionalClaimStore &store_;
};
