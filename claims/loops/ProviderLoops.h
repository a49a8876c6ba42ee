#pragma once

#include "claims/builder/BuildState.h"
#include "claims/builder/LoopWriters.h"
#include "claims/builder/Row.h"
#include "claims/loops/EdiIdRules.h"
#include "claims/loops/ProviderPinLookup.h"

#include <QHash>
#include <QString>

#include <optional>

class TdmQuery;

// What a billing-provider builder hands back for the claims of its provider and payer.
struct BillingProviderResult {
    QString ProviderSignature = QStringLiteral("Y");   // "Y" or "N": CLM06
    QString ProviderPIN;      // the provider's legacy PIN for the payer (older layouts; else empty)
    QString PINQualifier;     // its reference qualifier (older layouts; else empty)
    bool GroupBilling = false;   // professional: the claims are billed by the group; institutional: true

    // Keeps the values in the build state for the claim loops of the provider.
    void storeIn(BuildState &state) const
    {
        state.signatureOnFile = ProviderSignature == QLatin1String("Y");
        state.ProviderPIN = ProviderPIN;
        state.PINQualifier = PINQualifier;
        state.GroupBilling = GroupBilling;
    }
};

// The provider loops of an 837 file: the billing and pay-to provider loops of each billing-provider
// batch (2000A PRV, 2010AA, 2010AB), the claim-level provider loops (2310A-E professional, 2310A-C
// and the service facility institutional) and the line-level provider loops (2420A, 2420E). The `_a`
// builders read the identifiers of the older data layouts (MWPHY, MWPCL, MWPINS, MWRPH, MWADD
// columns), the `_b` builders the identifier rules (MWEDI_ID) of data version 27 on; the caller
// chooses the form and tests the calling conditions that are its own.
//
// Every builder writes its segments through state.write(), reports data problems through
// state.addError()/addErrorOnce() and reads the current rows: `rows` of the batch (payer, provider,
// practice, receivers) and the claim row of the claim selection ("Claim Number" and the case columns).
// The billing-provider builders insert the batch's verification row; 2310A/2310D (and institutional
// 2310C from the rules) set REFNPI/FACNPI of the claim's verification row, which must exist.
//
// One object serves a whole build: the `_b` billing-provider builders leave the provider rule and
// (with group billing) the practice rule current for the claim loops of the batch.
class ProviderLoops {
public:
    explicit ProviderLoops(TdmQuery &dm);

    // ---- billing and pay-to provider (after the HL*20 of the batch; FileID and BatchNumber from state)
    // The builder of the claim type and data version, with the checks of the loops as written.
    BillingProviderResult writeBillingProvider(BuildState &state, const CurrentRows &rows);
    BillingProviderResult Build2010_a(BuildState &state, const CurrentRows &rows);
    BillingProviderResult Build2010_b(BuildState &state, const CurrentRows &rows);
    BillingProviderResult Build2010i_a(BuildState &state, const CurrentRows &rows);
    BillingProviderResult Build2010i_b(BuildState &state, const CurrentRows &rows);

    // ---- professional claim-level providers
    // 2310A referring provider (and primary care provider); writes nothing when the claim's
    // "Referring Provider" is empty.
    void Build2310A_a(BuildState &state, const CurrentRows &rows, const Row &claim);
    void Build2310A_b(BuildState &state, const CurrentRows &rows, const Row &claim);
    // 2310B rendering provider. _a: on every claim, with the billing-provider values; _b: only when
    // the batch is billed by the group, with the file's payer ID (state.PayerID).
    void Build2310B_a(BuildState &state, const CurrentRows &rows, const Row &claim, bool GroupBilling,
                      const QString &ProviderPIN, const QString &PINQualifier);
    void Build2310B_b(BuildState &state, const CurrentRows &rows, const Row &claim, const QString &PayerID);
    // 2310D service facility (also the institutional service facility); nothing for an empty code,
    // a message for a code that names no facility.
    void Build2310D_a(BuildState &state, const CurrentRows &rows, const Row &claim, const QString &FacilityCode);
    void Build2310D_b(BuildState &state, const CurrentRows &rows, const Row &claim, const QString &FacilityCode);
    // 2310E supervising provider ("Supervising Provider" of the claim; the caller tests its type).
    void Build2310E_a(BuildState &state, const CurrentRows &rows, const Row &claim);
    void Build2310E_b(BuildState &state, const CurrentRows &rows, const Row &claim);

    // ---- institutional claim-level providers
    // 2310A attending provider (the batch's provider); the _b caller passes empty PIN texts.
    void Build2310Ai_a(BuildState &state, const CurrentRows &rows, const Row &claim, const QString &ProviderPIN,
                       const QString &PINQualifier);
    void Build2310Ai_b(BuildState &state, const CurrentRows &rows, const Row &claim, const QString &ProviderPIN,
                       const QString &PINQualifier);
    // 2310B operating provider; the builder tests "Operating_Provider" (and its type) itself.
    void Build2310Bi_a(BuildState &state, const CurrentRows &rows, const Row &claim);
    void Build2310Bi_b(BuildState &state, const CurrentRows &rows, const Row &claim);
    // 2310C other provider ("Other_Provider"; the caller tests it and its type).
    void Build2310Ci_a(BuildState &state, const CurrentRows &rows, const Row &claim);
    void Build2310Ci_b(BuildState &state, const CurrentRows &rows, const Row &claim);

    // ---- professional line-level providers
    // 2420A rendering provider of the line (`line` holds "Attending Provider"); the caller tests group
    // billing, the option and that the line's provider differs from the claim's.
    void Build2420A_a(BuildState &state, const CurrentRows &rows, const Row &claim, const Row &line);
    // Institutional 2420A attending provider of the line (older layouts; the caller tests the data
    // version, the option and that the line's provider differs from the claim's).
    void Build2420Ai_a(BuildState &state, const CurrentRows &rows, const Row &line);
    // Whether a charge's provider code ("Attending Provider", other than the claim's provider) names a
    // provider row; a code that does not is named with the claim, once. `forLoop`: the line's provider
    // loop is to be written, and a blank code is named too (without it a blank code passes).
    bool lineProviderKnown(BuildState &state, const Row &claim, const QString &code, bool forLoop);
    // 2420E ordering provider: the claim's "Referring Provider" (the caller tests the switch).
    void Build2420E_a(BuildState &state, const CurrentRows &rows, const Row &claim);
    void Build2420E_b(BuildState &state, const CurrentRows &rows, const Row &claim);

    // ---- what the claim loops read after the billing-provider builders
    // The provider rule (qryEDI_ID_prv) left by Build2010_b/Build2010i_b; empty columns before.
    const Row &providerRule() const { return providerRule_; }
    // The practice rule (qryEDI_ID_pra): after group billing (professional) or any institutional
    // call; empty columns otherwise.
    const Row &practiceRule() const { return practiceRule_; }

    // The lookups the builders use, for the claim loops that need the same (facility rules, PINs of
    // the other payer).
    EdiIdRules &ediIdRules() { return rules_; }
    ProviderPinLookup GetProviderIDs(const BuildState &state);
    // GetProviderID for the current payer of `rows`.
    ProviderIds GetProviderID(const BuildState &state, const CurrentRows &rows, const QString &provider,
                              const QString &loop);

private:
    // Opens the provider rule of the batch's provider and payer, and the practice rule when asked
    // for or when the provider rule bills by the group (else the practice rule reads as empty).
    void openRules(const CurrentRows &rows, bool withPracticeRule);
    // The rows the claim and line loops read, each read once per build: a referring provider (MWRPH),
    // a facility (MWADD), the identifier rule of a referring provider or facility for the batch's
    // payer, and the PINs of a line's provider for the payer.
    Row referringRow(const QString &code);
    // The referring-provider row of a code the claim names for a provider loop (`role` as the
    // message names it: "referring", "supervising", ...). A code that names no row, or a row
    // without a last name, is reported with the claim and gives nothing: the loop cannot be written,
    // since its NM1 would have no name.
    std::optional<Row> namedProvider(BuildState &state, const Row &claim, const QString &code, const char *role,
                                     const char *loop);
    std::optional<Row> facilityRow(const QString &code);
    // The facility row of a code the claim names for its service facility loop; a code that names no
    // row is reported with the claim (the facility loops cannot be written).
    std::optional<Row> namedFacility(BuildState &state, const Row &claim, const QString &code);
    Row referringRule(const CurrentRows &rows, const QString &code);
    Row facilityRule(const CurrentRows &rows, const QString &code);
    ProviderIds lineProviderIds(const BuildState &state, const CurrentRows &rows, const QString &code);
    // Loop 2010AB of the newer layouts from the pay-to row.
    void writePayTo(BuildState &state, const CurrentRows &rows, const Row &payTo, bool group);

    TdmQuery &dm_;
    EdiIdRules rules_;
    Row providerRule_;
    Row practiceRule_;
    int practiceRuleId_ = 0;   // the practice rule's lookup result (its "ID", -1 none, 0 not looked up)
    QHash<QString, Row> referringRows_;
    QHash<QString, std::optional<Row>> facilityRows_;
    QHash<QString, bool> knownProviders_;   // provider codes of charges: whether MWPHY has the code
    QHash<QString, Row> ruleRows_;
    QHash<QString, ProviderIds> lineProviderIds_;
    bool payToRead_ = false;
    std::optional<Row> payTo_;   // the first MWBSP row, read on first use
};
