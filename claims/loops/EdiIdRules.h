#pragma once

#include "claims/builder/Row.h"
#include "claims/loops/EdiIdRuleStore.h"
#include "platform/db/Connection.h"

#include <QString>

// The identifier rules (MWEDI_ID) as the loop writers of the newer data layouts ask for them: the "ID"
// of the rule that applies to a provider, the practice, a facility or a referring provider for the
// current payer (its carrier code and insurance class), and the rule row of an "ID". Each lookup
// returns -1 when no rule applies; rule(-1) then reads as empty.
class EdiIdRules {
public:
    explicit EdiIdRules(platform::db::Connection &practice) : store_(practice) {}

    int GetEDI_ID_prv(const QString &provider, const QString &insurance, const QString &category);
    int GetEDI_ID_pra(const QString &provider, const QString &providerClass, const QString &insurance,
                      const QString &category);
    int GetEDI_ID_fac(const QString &facility, const QString &insurance, const QString &category);
    int GetEDI_ID_ref(const QString &referringProvider, const QString &insurance, const QString &category);

    // The rule row of `id` (what qryEDI_ID_prv, _pra, _fac and _ref hold).
    Row rule(int id) { return store_.rule(id); }

private:
    EdiIdRuleStore store_;
};
