#include "remittance/era/EraCodeLookups.h"

#include "platform/db/Query.h"

using platform::db::Query;

namespace {

// The DESCRIPTION of the row of a support table whose Code is `code`; empty when there is none.
QString describe(platform::db::Connection &folder, const QString &table, const QString &sql, const QString &code)
{
    if (!folder.tableExists(table)) {
        throw platform::db::Error(QStringLiteral("The ERA support table %1 is missing. "
                                                 "Use Update ERA Support Data in the 835 Viewer.").arg(table));
    }
    Query q(folder, sql);
    q.bind(QStringLiteral(":cod"), code).exec();
    return q.next() ? q.text(QStringLiteral("DESCRIPTION")) : QString();
}

}  // namespace

QString EraCodeLookups::adjustmentReasonDescription(const QString &reasonCode)
{
    return describe(productFolder_, QStringLiteral("ERAadjReasons"),
                    QStringLiteral(R"(SELECT "DESCRIPTION" FROM "ERAadjReasons" WHERE "Code" = :cod)"), reasonCode);
}

QString EraCodeLookups::remarkDescription(const QString &remarkCode)
{
    return describe(productFolder_, QStringLiteral("ERAMOAREMARKS"),
                    QStringLiteral(R"(SELECT "DESCRIPTION" FROM "ERAMOAREMARKS" WHERE "Code" = :cod)"), remarkCode);
}

std::optional<EraAdjustmentRule> EraCodeLookups::adjustmentRule(const QString &insuranceCode, const QString &groupCode,
                                                                const QString &reasonCode)
{
    return rules_.adjustmentRule(insuranceCode, groupCode, reasonCode);
}

bool EraCodeLookups::remarkRuleExists(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode)
{
    return rules_.remarkRuleExists(insuranceCode, qualifier, remarkCode);
}

EraInsuranceDefaults EraCodeLookups::insuranceDefaults(const QString &insuranceCode)
{
    Query q(practice_, QStringLiteral(
                           R"(SELECT "Default Deductible Code", "Default Write Off Code" FROM "MWINS" WHERE "Code" = :code)"));
    q.bind(QStringLiteral(":code"), insuranceCode).exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("Default Deductible Code")), q.text(QStringLiteral("Default Write Off Code"))};
}
