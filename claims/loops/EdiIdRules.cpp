#include "claims/loops/EdiIdRules.h"

#include "claims/loops/CodeRuleLookup.h"
#include "claims/loops/PracticeRuleLookup.h"

int EdiIdRules::GetEDI_ID_prv(const QString &provider, const QString &insurance, const QString &category)
{
    return CodeRuleLookup(store_, CodeRuleLookup::Kind::Provider).find(provider, insurance, category);
}

int EdiIdRules::GetEDI_ID_pra(const QString &provider, const QString &providerClass, const QString &insurance,
                              const QString &category)
{
    return PracticeRuleLookup(store_).find(provider, providerClass, insurance, category);
}

int EdiIdRules::GetEDI_ID_fac(const QString &facility, const QString &insurance, const QString &category)
{
    return CodeRuleLookup(store_, CodeRuleLookup::Kind::Facility).find(facility, insurance, category);
}

int EdiIdRules::GetEDI_ID_ref(const QString &referringProvider, const QString &insurance, const QString &category)
{
    return CodeRuleLookup(store_, CodeRuleLookup::Kind::ReferringProvider).find(referringProvider, insurance, category);
}
