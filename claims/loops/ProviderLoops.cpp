#include "claims/loops/ProviderLoops.h"

#include "claims/loops/BillingProviderParts.h"
#include "claims/loops/ProviderRows.h"
#include "core/data/TdmQuery.h"

namespace {

// The key of a row looked up for one payer: the code, the payer's carrier and class.
QString payerKey(const QString &code, const CurrentRows &rows)
{
    return code + QChar(0x1f) + rows.payer.text(QStringLiteral("InsuranceCarrier")) + QChar(0x1f)
        + rows.payer.text(QStringLiteral("Insurance Class")) + QChar(0x1f) + rows.payer.text(QStringLiteral("Type"));
}

}  // namespace

ProviderLoops::ProviderLoops(TdmQuery &dm)
    : dm_(dm), rules_(dm.connDatapath), providerRule_(rules_.rule(-1)), practiceRule_(providerRule_)
{
}

BillingProviderResult ProviderLoops::writeBillingProvider(BuildState &state, const CurrentRows &rows)
{
    std::vector<std::string> written;
    struct Recording {
        BuildState &state;
        ~Recording() { state.loopRecord = nullptr; }
    } recording{state};
    state.loopRecord = &written;
    const bool older = state.dataVersion < 27;
    const BillingProviderResult result = state.institutional()
        ? (older ? Build2010i_a(state, rows) : Build2010i_b(state, rows))
        : (older ? Build2010_a(state, rows) : Build2010_b(state, rows));
    state.loopRecord = nullptr;
    billingprovider::checkTaxIdBesideNpi(state, rows, written);
    return result;
}

ProviderPinLookup ProviderLoops::GetProviderIDs(const BuildState &state)
{
    return ProviderPinLookup(dm_.claims, state.institutional(), state.secondary());
}

ProviderIds ProviderLoops::GetProviderID(const BuildState &state, const CurrentRows &rows, const QString &provider,
                                         const QString &loop)
{
    return GetProviderIDs(state).GetProviderID(provider, loop, rows.payer);
}

// The practice rows do not change while a file is built, and most claims of a practice name the same
// few referring providers and facilities: each is read once per build.

Row ProviderLoops::referringRow(const QString &code)
{
    auto found = referringRows_.constFind(code);
    if (found == referringRows_.constEnd())
        found = referringRows_.insert(code, providerloops::referringProvider(dm_.claims, code));
    return *found;
}

std::optional<Row> ProviderLoops::namedProvider(BuildState &state, const Row &claim, const QString &code,
                                                const char *role, const char *loop)
{
    const Row row = referringRow(code);
    const QString head = QStringLiteral("Claim %1 (chart %2): the %3 provider code \"%4\" ")
                             .arg(claim.text(QStringLiteral("Claim Number")), claim.text(QStringLiteral("Chart Number")),
                                  QLatin1String(role), code);
    const QString tail = QStringLiteral("; loop %1 is left out.").arg(QLatin1String(loop));
    if (row.isNull(QStringLiteral("Code"))) {
        state.addErrorOnce(head + QStringLiteral("names no referring provider row") + tail);
        return std::nullopt;
    }
    if (row.text(QStringLiteral("Last Name")).isEmpty()) {
        state.addErrorOnce(head + QStringLiteral("names a referring provider without a last name") + tail);
        return std::nullopt;
    }
    return row;
}

std::optional<Row> ProviderLoops::facilityRow(const QString &code)
{
    auto found = facilityRows_.constFind(code);
    if (found == facilityRows_.constEnd())
        found = facilityRows_.insert(code, providerloops::facility(dm_.claims, code));
    return *found;
}

Row ProviderLoops::referringRule(const CurrentRows &rows, const QString &code)
{
    const QString key = QStringLiteral("R") + payerKey(code, rows);
    auto found = ruleRows_.constFind(key);
    if (found == ruleRows_.constEnd())
        found = ruleRows_.insert(key, rules_.rule(rules_.GetEDI_ID_ref(code, rows.payer.text(QStringLiteral("InsuranceCarrier")),
                                                                        rows.payer.text(QStringLiteral("Insurance Class")))));
    return *found;
}

Row ProviderLoops::facilityRule(const CurrentRows &rows, const QString &code)
{
    const QString key = QStringLiteral("F") + payerKey(code, rows);
    auto found = ruleRows_.constFind(key);
    if (found == ruleRows_.constEnd())
        found = ruleRows_.insert(key, rules_.rule(rules_.GetEDI_ID_fac(code, rows.payer.text(QStringLiteral("InsuranceCarrier")),
                                                                        rows.payer.text(QStringLiteral("Insurance Class")))));
    return *found;
}

ProviderIds ProviderLoops::lineProviderIds(const BuildState &state, const CurrentRows &rows, const QString &code)
{
    const QString key = payerKey(code, rows);
    auto found = lineProviderIds_.constFind(key);
    if (found == lineProviderIds_.constEnd())
        found = lineProviderIds_.insert(key, GetProviderID(state, rows, code, QStringLiteral("2420A")));
    return *found;
}
