#pragma once

#include "platform/db/Connection.h"
#include "remittance/review/EraReviewPractice.h"
#include "remittance/review/EraCrossoverUpdate.h"

#include <optional>
#include <vector>

// The review's reads of the practice database (patients MWPAT, charges and payments MWTRN and MWPAX,
// claims MWCLA, carriers MWINS) and its one write: the crossover flag of a case (MWCAS). Every value
// is a bound parameter. `dataVersion` is the practice's data version, which decides the payer
// identifier column of a carrier.
class EraReviewPracticeStore final : public EraReviewPractice {
public:
    EraReviewPracticeStore(platform::db::Connection &practice, int dataVersion)
        : practice_(practice), dataVersion_(dataVersion)
    {
    }

    // The carrier of that code; none when the practice has no such carrier.
    std::optional<EraReviewCarrier> carrier(const QString &code);

    bool patientExists(const QString &chart) override;
    std::optional<EraPracticeCharge> charge(int entryNumber) override;
    std::vector<EraPracticeCharge> chargesOn(const QString &chart, const QDate &date, const QString &procedure,
                                             const std::optional<QString> &modifier) override;
    std::array<QString, 3> claimPayerIds(int claimNumber) override;
    bool applicationExists(int chargeEntry, platform::Money appliedAmount, const QString &whoPaid,
                           bool adjustmentsOnly) override;

    // Sets each case's "Policy #2 Crossover Claim", all in one transaction. Throws platform::db::Error.
    void setCrossover(const std::vector<EraCrossoverUpdate> &updates);

private:
    bool newPayerIds() const { return dataVersion_ >= 27; }

    platform::db::Connection &practice_;
    int dataVersion_;
};
