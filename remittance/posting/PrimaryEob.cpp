#include "remittance/posting/PrimaryEob.h"

#include <cmath>

namespace primaryeob {

std::vector<Group> groupAdjustments(const std::vector<Adjustment> &adjustments, std::size_t maxGroups)
{
    std::vector<Group> groups;
    for (const Adjustment &a : adjustments) {
        if (groups.empty() || groups.back().groupCode != a.groupCode || groups.back().reasons.size() == 6) {
            if (maxGroups && groups.size() == maxGroups)
                break;
            groups.push_back({a.groupCode, {}});
        }
        groups.back().reasons.push_back({a.reasonCode, a.amount, int(std::lround(a.quantity))});
    }
    return groups;
}

QString amountColumn(const QString &qualifier)
{
    static const std::map<QString, QString> columns = {
        {"AU", "Coverage Amount"}, {"D8", "Discount Amount"}, {"DY", "Per Day Limit"},
        {"F5", "Patient Amount Paid"}, {"T", "Tax"}, {"T2", "Pre-Tax Claim Total"},
    };
    const auto it = columns.find(qualifier.trimmed());
    return it == columns.end() ? QString() : it->second;
}

QStringList lineNotes(const std::vector<Adjustment> &adjustments, bool recordReasons)
{
    QStringList notes;
    std::size_t i = 0;
    while (i < adjustments.size()) {
        const Adjustment &opening = adjustments[i];
        if (!opening.statementNote.isEmpty())
            notes << opening.statementNote;
        if (recordReasons)
            notes << QStringLiteral("%1 %2-%3").arg(opening.amount.format(2), opening.groupCode, opening.reasonCode);
        // The row this adjustment opens takes up to six of its group.
        std::size_t taken = 0;
        while (i < adjustments.size() && taken < 6 && adjustments[i].groupCode == opening.groupCode) {
            ++i;
            ++taken;
        }
    }
    return notes;
}

}  // namespace primaryeob
