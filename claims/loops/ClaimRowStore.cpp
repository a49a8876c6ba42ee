#include "claims/loops/ClaimRowStore.h"

#include "platform/db/Query.h"

namespace {

QString responsibleColumn(bool secondary)
{
    return secondary ? QStringLiteral("\"Insurance 2 Responsible\"") : QStringLiteral("\"Insurance 1 Responsible\"");
}

}  // namespace

platform::db::Query &ClaimRowStore::prepared(std::optional<platform::db::Query> &statement, const QString &sql)
{
    if (!statement)
        statement.emplace(db_, sql);
    return *statement;
}

std::vector<Row> ClaimRowStore::serviceLines(int claim, bool secondary)
{
    platform::db::Query &q = prepared(
        lines_[secondary],
        QStringLiteral("SELECT t.*, p.\"Code 1\", p.\"Code 2\", p.\"Code 3\", p.\"Revenue Code\" "
                       "FROM \"MWTRN\" t LEFT OUTER JOIN \"MWPRO\" p ON p.\"Code 1\" = t.\"Procedure Code\" "
                       "WHERE t.\"Claim Number\" = :claim AND t.\"Transaction Type\" <= 'H' "
                       "AND t.%1 = TRUE ORDER BY t.\"Entry Number\"")
            .arg(responsibleColumn(secondary)));
    q.bind(QStringLiteral(":claim"), claim);
    q.exec();
    return Row::all(q);
}

std::optional<Row> ClaimRowStore::ub(const QString &chart, int caseNumber)
{
    platform::db::Query &q = prepared(
        ubQuery_, QStringLiteral("SELECT * FROM \"MWUBF\" WHERE \"Chart Number\" = :chart AND \"Case Number\" = :case"));
    q.bind(QStringLiteral(":chart"), chart);
    q.bind(QStringLiteral(":case"), caseNumber);
    q.exec();
    std::vector<Row> rows = Row::all(q);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

void ClaimRowStore::readChargeNotes(int claim)
{
    notes_.clear();
    platform::db::Query &q = prepared(notesQuery_,
                                      QStringLiteral("SELECT n.* FROM \"MWTNT\" n JOIN \"MWTRN\" t ON t.\"Entry Number\" = "
                                                     "n.\"Entry Number\" WHERE t.\"Claim Number\" = :claim"));
    q.bind(QStringLiteral(":claim"), claim);
    q.exec();
    for (const Row &note : Row::all(q))
        notes_.insert(note.integer(QStringLiteral("Entry Number")), note);
}

std::vector<Row> ClaimRowStore::chargeNotes(int entry, const QString &type) const
{
    std::vector<Row> out;
    // QMultiHash gives the values of one key newest first.
    const QList<Row> rows = notes_.values(entry);
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (it->text(QStringLiteral("Note Type")) == type)
            out.push_back(*it);
    }
    return out;
}

std::optional<Row> ClaimRowStore::cachedRow(QHash<QString, std::optional<Row>> &cache, const char *table,
                                                     const QString &code)
{
    const auto found = cache.constFind(code);
    if (found != cache.cend())
        return *found;
    platform::db::Query q(db_, QStringLiteral("SELECT * FROM \"%1\" WHERE \"Code\" = :cod").arg(QLatin1String(table)));
    q.bind(QStringLiteral(":cod"), code);
    q.exec();
    std::optional<Row> row;
    if (q.next())
        row = Row::current(q);
    cache.insert(code, row);
    return row;
}

std::optional<Row> ClaimRowStore::insurance(const QString &code)
{
    return cachedRow(insurance_, "MWINS", code);
}

std::optional<Row> ClaimRowStore::facility(const QString &code)
{
    return cachedRow(facilities_, "MWADD", code);
}
