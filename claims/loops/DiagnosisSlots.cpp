#include "claims/loops/DiagnosisSlots.h"

#include "claims/loops/ClaimPass.h"
#include "claims/loops/RowText.h"
#include "core/data/TdmQuery.h"

namespace diagnosisslots {

DiagnosisTable readDiagnosisTable(TdmQuery &dm)
{
    DiagnosisTable table;
    platform::db::Query rows = dm.claims.qryDiagnosis();
    while (rows.next()) {
        const QString code = rows.text(QStringLiteral("Code 1"));
        if (!table.contains(code))
            table.insert(code, {code, rows.text(QStringLiteral("Code 2")), rows.text(QStringLiteral("Code 3"))});
    }
    return table;
}

const QString &codeColumn(int slot)
{
    static const QString columns[] = {QStringLiteral("Diagnosis Code 1"), QStringLiteral("Diagnosis Code 2"),
                                      QStringLiteral("Diagnosis Code 3"), QStringLiteral("Diagnosis Code 4"),
                                      QStringLiteral("Diagnosis_Code5"),  QStringLiteral("Diagnosis_Code6"),
                                      QStringLiteral("Diagnosis_Code7"),  QStringLiteral("Diagnosis_Code8")};
    return columns[slot];
}

void lookUpDiagnoses(ClaimPass &p, const DiagnosisTable &table)
{
    const QString codeSet = col(p.payer(), "Diagnosis Code Set");
    const int count = p.dataVersion() >= 25 ? 8 : 4;
    bool unknownFirst = false;
    for (int n = 0; n < 8; ++n) {
        p.diagnoses[std::size_t(n)].clear();
        if (n >= count)
            continue;
        const QString code = p.claim.text(codeColumn(n));
        if (code.isEmpty())
            continue;
        const auto found = table.constFind(code);
        if (found == table.cend()) {
            p.state.addErrorOnce(QStringLiteral("Claim %1 (chart %2): diagnosis code %3 \"%4\" is not in the practice's "
                                                "list of diagnosis codes, so the claim cannot send it.")
                                     .arg(p.claimNumber(), p.chartNumber())
                                     .arg(n + 1)
                                     .arg(code));
            unknownFirst = unknownFirst || n == 0;
            continue;
        }
        p.diagnoses[std::size_t(n)] = codeSet == QLatin1String("2")   ? found->code2
                                      : codeSet == QLatin1String("3") ? found->code3
                                                                      : found->code1;
    }
    if (p.diagnoses[0].isEmpty() && !unknownFirst)
        p.state.addError(p.claimLabel() + QStringLiteral(" is missing the first diagnosis code."));
}

}  // namespace diagnosisslots
