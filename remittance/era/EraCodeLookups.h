#pragma once

#include "platform/db/Connection.h"
#include "remittance/era/EraCodeRules.h"
#include "remittance/era/EraRuleTables.h"

// Where the 835 reader looks codes up: the descriptions in the ERA support tables ERAadjReasons and
// ERAMOAREMARKS (product folder), the stored default rules (EraRuleTables) and the insurance carrier's
// default codes in the practice database (MWINS). Throws platform::db::Error on a failed lookup, also
// when a support table is missing.
class EraCodeLookups final : public EraCodeSources {
public:
    EraCodeLookups(platform::db::Connection &productFolder, platform::db::Connection &practice, EraRuleTables &rules)
        : productFolder_(productFolder), practice_(practice), rules_(rules)
    {
    }

    QString adjustmentReasonDescription(const QString &reasonCode) override;
    QString remarkDescription(const QString &remarkCode) override;
    std::optional<EraAdjustmentRule> adjustmentRule(const QString &insuranceCode, const QString &groupCode,
                                                    const QString &reasonCode) override;
    bool remarkRuleExists(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode) override;
    EraInsuranceDefaults insuranceDefaults(const QString &insuranceCode) override;

private:
    platform::db::Connection &productFolder_;
    platform::db::Connection &practice_;
    EraRuleTables &rules_;
};
