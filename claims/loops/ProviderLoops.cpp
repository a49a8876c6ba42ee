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

// A claim names a row that is not there (or not usable): the loop that needs it cannot be written
// (`loop` empty: no loop needs it, the claim is wrong all the same), and since a build with a message
// makes no file, the clerk corrects the claim first.
void reportMissingRow(BuildState &state, const Row &claim, const QString &problem, const QString &loop)
{
    const QString outcome = loop.isEmpty() ? QStringLiteral("; no file is built until it is corrected.")
                                           : QStringLiteral(", so loop %1 cannot be written and no file is built.").arg(loop);
    state.addErrorOnce(QStringLiteral("Claim %1 (chart %2): ")
                           .arg(claim.text(QStringLiteral("Claim Number")), claim.text(QStringLiteral("Chart Number")))
                       + problem + outcome);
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
    const QString head = QStringLiteral("the %1 provider code \"%2\" ").arg(QLatin1String(role), code);
    if (row.isNull(QStringLiteral("Code"))) {
        reportMissingRow(state, claim, head + QStringLiteral("names no referring provider row"), QLatin1String(loop));
        return std::nullopt;
    }
    if (row.text(QStringLiteral("Last Name")).isEmpty()) {
        reportMissingRow(state, claim, head + QStringLiteral("names a referring provider without a last name"),
                         QLatin1String(loop));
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

std::optional<Row> ProviderLoops::namedFacility(BuildState &state, const Row &claim, const QString &code)
{
    std::optional<Row> found = facilityRow(code);
    if (!found)
        reportMissingRow(state, claim, QStringLiteral("the facility code \"%1\" names no facility row").arg(code),
                         state.institutional() ? QStringLiteral("2310E") : QStringLiteral("2310D"));
    return found;
}

bool ProviderLoops::lineProviderKnown(BuildState &state, const Row &claim, const QString &code, bool forLoop)
{
    const QString loop = forLoop ? QStringLiteral("2420A") : QString();
    if (code.isEmpty()) {
        if (forLoop)
            reportMissingRow(state, claim, QStringLiteral("a charge names no provider"), loop);
        return !forLoop;
    }
    auto known = knownProviders_.constFind(code);
    if (known == knownProviders_.constEnd()) {
        platform::db::Query row = dm_.claims.qryProvider2(code);
        known = knownProviders_.insert(code, row.next());
    }
    if (!*known)
        reportMissingRow(state, claim, QStringLiteral("the provider code \"%1\" of a charge names no provider row").arg(code),
                         loop);
    return *known;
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
