#pragma once

#include "remittance/era/EraWorkRows.h"
#include "remittance/review/EraCrossoverUpdate.h"
#include "remittance/review/EraReviewOptions.h"
#include "remittance/review/EraReviewPractice.h"

#include <QHash>
#include <QSet>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The review of one remittance: matches every remitted claim to a patient, a payer sequence and a
// practice claim, every service line to one practice charge, and decides for every line and line
// adjustment whether it can be posted, writing the verdict and its reason into the rows.
//
// Per claim, in ID2100 order: the chart prefix (when one is in use); the patient (the first eight
// characters of the patient control number); the payer sequence from the claim status; then each line
// is matched to its charge (by the remitted charge entry number, or by chart, date of service and
// procedure code, then also by the first modifier) and the payer sequence corrected from the payer
// identifiers of the practice claim; a claim whose lines all match is checked line by line for
// payments already applied, charges that no longer agree and charges already paid by that payer, and
// each postable line's adjustments are weighed against the remittance's rules.
//
// Reversal claims (status 22) that pass let later claims of the same remittance post to the charges
// they reversed. A reversal and its correction post together or not at all: a reversal that cannot be
// posted (no Payment Takeback Code for its takeback, or a line refused) holds the later lines of the
// same charges ("Its reversal can not be posted"). Nothing is written here: the rows change in memory, and the crossover flags to set
// on the practice's cases are returned.
class EraClaimMatcher {
public:
    EraClaimMatcher(EraReviewPractice &practice, EraReviewCarrier carrier, EraReviewOptions options,
                    EraInsuranceOptions insurance);

    // `claimDone` is called after each claim. Throws what the practice lookups throw.
    std::vector<EraCrossoverUpdate> review(std::vector<EraWorkClaim> &claims,
                                           const std::function<void()> &claimDone = {});

private:
    void reviewClaim(EraWorkClaim &claim);
    std::optional<EraPracticeCharge> findCharge(EraWorkLine &line, const QString &chart);
    void matchLine(EraWorkClaim &claim, EraWorkLine &line, const QString &chart,
                   const std::optional<EraPracticeCharge> &charge);
    int correctedSequence(int sequence, int claimNumber);
    void checkLine(EraWorkClaim &claim, EraWorkLine &line, const QString &chart,
                   const std::optional<EraPracticeCharge> &charge);
    // A reversal claim that cannot post a line on `charge` holds the later lines of the charge.
    void holdCorrections(const EraPracticeCharge &charge);
    void weighAdjustments(const EraWorkClaim &claim, EraWorkLine &line, const EraPracticeCharge &charge);

    EraReviewPractice &practice_;
    EraReviewCarrier carrier_;
    EraReviewOptions options_;
    EraInsuranceOptions insurance_;

    // Per claim: its status as a number and the working payer sequence.
    int claimStatus_ = 0;
    int sequence_ = 0;
    QSet<int> reversedCharges_;   // charges a reversal claim of this remittance has passed
    QSet<int> heldCharges_;       // charges a reversal claim of this remittance names but cannot post
    QHash<int, std::array<QString, 3>> payerIds_;   // by practice claim number
    std::vector<EraCrossoverUpdate> crossovers_;
};
