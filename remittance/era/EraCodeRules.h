#pragma once

#include "remittance/era/Era835.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The adjustment and remark codes a remittance teaches the program. Each group/reason pair of a
// service-line adjustment gets one rule row of the remittance (ADJCODES) and, once per insurance, a
// program-wide default rule (APADJS); each qualifier/remark pair of an LQ gets one remark row (REMCODES)
// and, once per insurance, a default (APREMS). The work is planned here without writing anything.

// A default adjustment rule of one insurance (APADJS).
struct EraAdjustmentRule {
    QString insuranceCode, groupCode, reasonCode, adjustmentCode;
    bool apply = false;
    bool applyZeroPayment = false;
    bool applyReversal = false;
};

// A default remark rule of one insurance (APREMS); new ones never apply to zero payments.
struct EraRemarkRule {
    QString insuranceCode, qualifier, remarkCode;
};

// The remittance's own rule of one adjustment group/reason pair (ADJCODES). The insurance code, the
// adjustment code and the note are set later, by the review.
struct EraAdjustmentCode {
    QString groupCode, reasonCode, description;
    bool apply = false;
    bool applyZeroPayment = false;
    bool applyReversal = false;
};

// The remittance's own row of one remark qualifier/code pair (REMCODES).
struct EraRemarkCode {
    QString qualifier, remarkCode, description;
};

// The practice's default codes of an insurance carrier (MWINS): deductibles (PR-1) are posted with
// the one, contractual write-offs (CO-45) with the other. Empty when the carrier names none.
struct EraInsuranceDefaults {
    QString deductibleCode, writeOffCode;
};

// Where the rules look things up: the code descriptions of the ERA support tables, the stored default
// rules and the insurance carrier.
class EraCodeSources {
public:
    virtual ~EraCodeSources() = default;
    virtual QString adjustmentReasonDescription(const QString &reasonCode) = 0;   // empty when unknown
    virtual QString remarkDescription(const QString &remarkCode) = 0;             // empty when unknown
    virtual std::optional<EraAdjustmentRule> adjustmentRule(const QString &insuranceCode, const QString &groupCode,
                                                            const QString &reasonCode) = 0;
    virtual bool remarkRuleExists(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode) = 0;
    virtual EraInsuranceDefaults insuranceDefaults(const QString &insuranceCode) = 0;
};

struct EraCodePlan {
    std::vector<EraAdjustmentCode> adjustmentCodes;      // ADJCODES rows, in the order first met
    std::vector<EraRemarkCode> remarkCodes;              // REMCODES rows
    std::vector<EraAdjustmentRule> newAdjustmentRules;   // APADJS rows to add
    std::vector<EraRemarkRule> newRemarkRules;           // APREMS rows to add
};

class EraCodeRules {
public:
    EraCodeRules(EraCodeSources &sources, QString insuranceCode);

    // Plans the rule rows of the remittance's line adjustments and remarks, and gives each of those
    // rows the description of its code. A pair without a stored default gets one: CO-45 (contractual
    // write-off) and PR-1 (deductible) apply by default, with the carrier's write-off or deductible
    // code (a deductible also applies to a line paid zero); every other pair does not apply.
    EraCodePlan learn(Era835Remittance &remittance);
    // The same for a remittance read in batches: each batch in turn, then the plan of them all.
    void learnBatch(Era835Remittance &batch);
    const EraCodePlan &plan() const { return plan_; }

private:
    const EraAdjustmentRule &ruleFor(const QString &groupCode, const QString &reasonCode, EraCodePlan &plan);
    EraAdjustmentRule newRule(const QString &groupCode, const QString &reasonCode);
    QString adjustmentDescription(const QString &reasonCode);
    QString remarkDescription(const QString &remarkCode);

    EraCodeSources &sources_;
    QString insuranceCode_;
    QHash<QString, EraAdjustmentRule> rules_;   // by group + "\n" + reason
    QHash<QString, QString> adjustmentDescriptions_;
    QHash<QString, QString> remarkDescriptions_;
    std::optional<EraInsuranceDefaults> defaults_;
    EraCodePlan plan_;
    QHash<QString, std::size_t> codeRows_;     // plan_.adjustmentCodes by group + "\n" + reason
    QHash<QString, bool> remarkRows_;          // plan_.remarkCodes by qualifier + "\n" + code
};
