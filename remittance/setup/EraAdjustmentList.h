#pragma once

#include "platform/db/Connection.h"
#include "remittance/setup/InsuranceOptionsTable.h"
#include "remittance/setup/RuleRows.h"

#include <QString>

#include <optional>
#include <vector>

// The practice's default codes of an insurance carrier (MWINS), as the adjustment list edits them.
struct CarrierDefaultCodes {
    QString insuranceCode, name;
    QString payment, writeOff, takeBack, deductible, withhold;
};

// A code of the practice's procedure list (MWPRO) that a rule or default may name.
struct CodeChoice {
    QString code, type, description;
};

// What the ERA Autopost Adjustment List shows and stores for one remittance: the carrier's default
// codes, its posting options, the remittance's adjustment and remark rules each with the saved default
// behind it. Nothing is stored until finishReview (Cancel stores nothing), except that opening the
// list puts the carrier's options row in order (an unknown credit choice becomes "Do Not Apply").
class EraAdjustmentList {
public:
    struct Connections {
        platform::db::Connection &work;       // the remittance's work folder
        platform::db::Connection &own;        // InsuranceCodes, APADJS, APREMS
        platform::db::Connection &practice;   // MWINS, MWPRO
    };

    struct Contents {
        CarrierDefaultCodes carrier;
        InsuranceOptions options;
        std::vector<AdjustmentRuleRow> adjustments;                   // the remittance's (ADJCODES)
        std::vector<std::optional<AdjustmentRuleRow>> adjustmentDefaults;   // APADJS behind each
        std::vector<RemarkRuleRow> remarks;                           // REMCODES
        std::vector<std::optional<RemarkRuleRow>> remarkDefaults;     // APREMS behind each
    };

    EraAdjustmentList(Connections connections, QString insuranceCode);

    // Opens the list. Throws platform::db::Error.
    Contents load();
    // The active codes whose type is one of `types` ("IPTUV"), by code.
    std::vector<CodeChoice> codes(const QString &types);
    // The active codes whose type lies strictly between I and Z (what a remittance rule may name).
    std::vector<CodeChoice> adjustmentCodes();

    // "Continue": stores every change (the carrier's codes, its options, the rules and defaults, each
    // place in one transaction) and clears the review marks for a fresh review.
    void finishReview(const Contents &contents);
    // Every line paid zero and every line adjustment loses its Apply mark and posting reason.
    static void resetReviewMarks(platform::db::Connection &work);

private:
    Connections db_;
    QString insuranceCode_;
};
