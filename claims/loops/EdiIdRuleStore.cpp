#include "claims/loops/EdiIdRuleStore.h"

#include "platform/db/Query.h"

using platform::db::Query;
using platform::db::quoteIdentifier;

bool RuleLevel::canMatch() const
{
    for (const RuleCondition &condition : conditions) {
        if (!condition.mustBeEmpty && condition.code.isEmpty())
            return false;
    }
    return true;
}

int EdiIdRuleStore::firstRuleId(const std::vector<RuleLevel> &levels)
{
    for (const RuleLevel &level : levels) {
        if (!level.canMatch())
            continue;
        if (const std::optional<int> id = firstId(level))
            return *id;
    }
    return -1;
}

std::optional<int> EdiIdRuleStore::firstId(const RuleLevel &level)
{
    // The same level asked again (the same rule for the next claim) is answered from what was found.
    QString key = QString::number(level.idType);
    for (const RuleCondition &condition : level.conditions) {
        key += QChar(0x1f) + QLatin1String(condition.column) + QChar(0x1f);
        key += condition.mustBeEmpty ? QStringLiteral("empty") : QLatin1Char('=') + condition.code;
    }
    const auto known = firstIds_.constFind(key);
    if (known != firstIds_.cend())
        return *known;

    QString sql = QStringLiteral(R"(SELECT "ID" FROM "MWEDI_ID" WHERE "ID Type" = :type)");
    for (std::size_t i = 0; i < level.conditions.size(); ++i) {
        const RuleCondition &condition = level.conditions[i];
        const QString column = quoteIdentifier(QLatin1String(condition.column));
        if (condition.mustBeEmpty)
            sql += QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(column);
        else
            sql += QStringLiteral(" AND %1 = :v%2").arg(column).arg(i);
    }
    sql += QStringLiteral(R"( ORDER BY "ID")");

    Query query(db_, sql);
    query.bind(QStringLiteral(":type"), level.idType);
    for (std::size_t i = 0; i < level.conditions.size(); ++i) {
        if (!level.conditions[i].mustBeEmpty)
            query.bind(QStringLiteral(":v%1").arg(i), level.conditions[i].code);
    }
    query.exec();
    const std::optional<int> id = query.next() ? std::optional<int>(query.integer(QStringLiteral("ID"))) : std::nullopt;
    firstIds_.insert(key, id);
    return id;
}

Row EdiIdRuleStore::rule(int id)
{
    const auto found = rules_.constFind(id);
    if (found != rules_.cend())
        return *found;
    Query query(db_, QStringLiteral(R"(SELECT * FROM "MWEDI_ID" WHERE "ID" = :rid)"));
    query.bind(QStringLiteral(":rid"), id).exec();
    // Without a row the record still names every column, with null values.
    query.next();
    const Row row = Row::current(query);
    rules_.insert(id, row);
    return row;
}
