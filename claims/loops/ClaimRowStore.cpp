#include "claims/loops/ClaimRowStore.h"

#include "claims/builder/ClaimNumberLists.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace {

QString responsibleColumn(bool secondary)
{
    return secondary ? QStringLiteral("\"Insurance 2 Responsible\"") : QStringLiteral("\"Insurance 1 Responsible\"");
}

// The MWTRN columns the loop writers read from a charge. A column the practice's table lacks (an
// older layout) is left out of the statement, and the charge then lacks it too.
const char *const kChargeColumns[] = {
    "Entry Number", "Chart Number", "Claim Number", "Date From", "Date To", "Procedure Code", "Amount",
    "Allowed Amount", "Diagnosis 1", "Diagnosis 2", "Diagnosis 3", "Diagnosis 4", "Diagnosis_5", "Diagnosis_6",
    "Diagnosis_7", "Diagnosis_8", "Attending Provider", "Units", "Minutes", "Documentation Type", "Documentation",
    "Modifier 1", "Modifier 2", "Modifier 3", "Modifier 4", "Place of Service", "Type Of Service",
    "Quantity_Qualifier", "Quantity", "NDCCode", "NDCUnitMeasurement", "NDCUnitCount", "NDCUnitPrice",
    "NDCPrescriptionNumber", "National_Drug_Code", "Revenue_Code", "Code_ID_Qualifier", "UB_HCPCS_Rate_Code"};

void inEntryOrder(std::vector<Row> &charges)
{
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(charges.size());
    for (std::size_t i = 0; i < charges.size(); ++i)
        order.emplace_back(charges[i].integer(QStringLiteral("Entry Number")), i);
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::sort(order.begin(), order.end());
    std::vector<Row> sorted;
    sorted.reserve(charges.size());
    for (const auto &[entry, at] : order)
        sorted.push_back(std::move(charges[at]));
    charges = std::move(sorted);
}

// A list of values in a statement ("IN (%1)") has one of a few fixed lengths (claimListLength), so each
// length is prepared once; a shorter list is filled up with its last value, which changes nothing in an
// IN list.
qsizetype listLength(std::size_t values)
{
    return claimListLength(qsizetype(values), ClaimRowStore::MaxChunk);
}

// The charts and cases of a chunk's claims are mostly a few hundred: their lists have a length of 256
// besides the others, which halves a server's planning of a list of texts.
qsizetype caseListLength(std::size_t values)
{
    constexpr qsizetype Middle = 256;
    return qsizetype(values) <= Middle ? claimListLength(qsizetype(values), Middle) : listLength(values);
}

QString listMarks(qsizetype length)
{
    QStringList marks;
    marks.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Binds `values` (one or more) to the `length` marks of a list that begins at position `from`.
template <typename Value>
void bindList(platform::db::Query &q, int from, const std::vector<Value> &values, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        q.bindAt(from + int(i), values[std::size_t(std::min(i, qsizetype(values.size()) - 1))]);
}

}  // namespace

platform::db::Query &ClaimRowStore::prepared(std::optional<platform::db::Query> &statement, const QString &sql)
{
    if (!statement)
        statement.emplace(db_, sql);
    return *statement;
}

void ClaimRowStore::expectClaims(std::vector<ExpectedClaim> claims)
{
    expected_ = std::move(claims);
    expectedAt_.clear();
    expectedAt_.reserve(qsizetype(expected_.size()));
    for (std::size_t i = 0; i < expected_.size(); ++i)
        expectedAt_.insert(expected_[i].number, qsizetype(i));
    // Rows read for the claims named before belong to another batch.
    for (ClaimRows *read : {&lines_[0], &lines_[1], &notes_, &purchased_, &statementDates_})
        *read = ClaimRows();
    ub_ = UbRows();
}

bool ClaimRowStore::holds(const Chunk &chunk, int claim) const
{
    if (chunk.first < 0)
        return chunk.count > 0 && chunk.single == claim;
    const qsizetype at = expectedAt_.value(claim, -1);
    return at >= chunk.first && at < chunk.first + chunk.count;
}

ClaimRowStore::Chunk ClaimRowStore::chunkOf(int claim) const
{
    Chunk chunk;
    const qsizetype at = expectedAt_.value(claim, -1);
    if (at < 0) {
        chunk.count = 1;
        chunk.single = claim;
        return chunk;
    }
    chunk.first = at;
    chunk.count = std::min(MaxChunk, qsizetype(expected_.size()) - at);
    return chunk;
}

const std::vector<Row> &ClaimRowStore::rowsOf(ClaimRows &read, const QString &sql, int claim, ListForm form)
{
    if (!holds(read.chunk, claim)) {
        read.chunk = chunkOf(claim);
        read.byClaim.clear();
        std::vector<int> claims;
        if (read.chunk.first < 0)
            claims.push_back(claim);
        for (qsizetype i = read.chunk.first; i >= 0 && i < read.chunk.first + read.chunk.count; ++i)
            claims.push_back(expected_[std::size_t(i)].number);
        const bool array = form == ListForm::ArrayOnServer && db_.engine() == platform::db::Connection::Engine::Postgres;
        const qsizetype length = listLength(claims.size());
        platform::db::Query q(db_, sql.arg(array ? claimArrayCondition(QStringLiteral("?"))
                                                 : QStringLiteral("IN (%1)").arg(listMarks(length))));
        if (array)
            q.bindAt(0, claimNumberArray(claims));
        else
            bindList(q, 0, claims, length);
        q.exec();
        for (Row &row : Row::all(q)) {
            const int owner = row.integer(QStringLiteral("Claim Number"));
            read.byClaim[owner].push_back(std::move(row));
        }
    }
    static const std::vector<Row> none;
    const auto found = read.byClaim.constFind(claim);
    return found == read.byClaim.cend() ? none : *found;
}

QString ClaimRowStore::lineColumns()
{
    if (!lineColumns_) {
        const QStringList present = db_.columns(QStringLiteral("MWTRN"));
        QStringList columns;
        for (const char *wanted : kChargeColumns) {
            for (const QString &column : present) {
                if (column.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0) {
                    columns << QStringLiteral("t.") + platform::db::quoteIdentifier(column);
                    break;
                }
            }
        }
        lineColumns_ = columns.join(QStringLiteral(", "));
    }
    return *lineColumns_;
}

std::vector<Row> ClaimRowStore::serviceLines(int claim, bool secondary)
{
    const QString sql =
        QStringLiteral("SELECT %1, p.\"Code 1\", p.\"Code 2\", p.\"Code 3\", p.\"Revenue Code\" "
                       "FROM \"MWTRN\" t LEFT OUTER JOIN \"MWPRO\" p ON p.\"Code 1\" = t.\"Procedure Code\" "
                       "WHERE t.\"Claim Number\" %3 AND t.\"Transaction Type\" <= 'H' "
                       "AND t.%2 = TRUE")
            .arg(lineColumns(), responsibleColumn(secondary), QStringLiteral("%1"));
    ClaimRows &read = lines_[secondary];
    const bool fresh = !holds(read.chunk, claim);
    const std::vector<Row> &lines = rowsOf(read, sql, claim, ListForm::ArrayOnServer);
    if (fresh) {
        // Each claim's charges in entry-number order (a charge's own number): sorted here rather than
        // by the database, which would sort the rows it found through the claim-number index again.
        for (std::vector<Row> &charges : read.byClaim)
            inEntryOrder(charges);
    }
    return lines;
}

void ClaimRowStore::readUb(const Chunk &chunk)
{
    ub_ = UbRows();
    ub_.chunk = chunk;
    std::vector<QString> charts;
    std::vector<int> cases;
    for (qsizetype i = chunk.first; i < chunk.first + chunk.count; ++i) {
        const Row &claim = expected_[std::size_t(i)].row;
        const QString chart = claim.text(QStringLiteral("Chart Number"));
        const int caseNumber = claim.integer(QStringLiteral("Case Number"));
        if (!ub_.charts.contains(chart)) {
            ub_.charts.insert(chart);
            charts.push_back(chart);
        }
        if (!ub_.cases.contains(caseNumber)) {
            ub_.cases.insert(caseNumber);
            cases.push_back(caseNumber);
        }
    }
    // Found through the table's key by chart, so that a server probes the key for the chunk's charts
    // instead of reading the whole table; the "+" keeps SQLite from probing every chart with every
    // case, which only filter the rows found. Each row is kept under its own chart and case.
    const qsizetype chartCount = caseListLength(charts.size());
    const qsizetype caseCount = caseListLength(cases.size());
    platform::db::Query q(db_, QStringLiteral("SELECT * FROM \"MWUBF\" WHERE \"Chart Number\" IN (%1) AND +\"Case Number\" IN (%2)")
                                   .arg(listMarks(chartCount), listMarks(caseCount)));
    bindList(q, 0, charts, chartCount);
    bindList(q, int(chartCount), cases, caseCount);
    q.exec();
    for (Row &row : Row::all(q)) {
        if (!row.isNull(QStringLiteral("Case Number")))
            ub_.byCase.insert({row.value(QStringLiteral("Chart Number")).toString(), row.integer(QStringLiteral("Case Number"))},
                              std::move(row));
    }
}

std::optional<Row> ClaimRowStore::ub(int claim, const QString &chart, int caseNumber)
{
    const qsizetype at = expectedAt_.value(claim, -1);
    if (at >= 0 && !holds(ub_.chunk, claim))
        readUb(chunkOf(claim));
    if (at >= 0 && ub_.charts.contains(chart) && ub_.cases.contains(caseNumber)) {
        const auto found = ub_.byCase.constFind({chart, caseNumber});
        return found == ub_.byCase.cend() ? std::nullopt : std::optional<Row>(*found);
    }
    // A claim not named, or a chart or case that is not its own: read on its own.
    platform::db::Query &q = prepared(
        ubQuery_, QStringLiteral("SELECT * FROM \"MWUBF\" WHERE \"Chart Number\" = :chart AND \"Case Number\" = :case"));
    q.bind(QStringLiteral(":chart"), chart);
    q.bind(QStringLiteral(":case"), caseNumber);
    q.exec();
    std::vector<Row> found = Row::all(q);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

void ClaimRowStore::readChargeNotes(int claim)
{
    // The notes of one charge come in the order entered, whatever the order of the charges. The "+ 0"
    // keeps a server from meeting the few notes by walking every charge in entry-number order (a plan
    // whose cost grows with the whole table): the chunk's charges are found by claim number instead.
    claimNotes_ = rowsOf(notes_,
                         QStringLiteral("SELECT t.\"Claim Number\", n.* FROM \"MWTRN\" t JOIN \"MWTNT\" n "
                                        "ON n.\"Entry Number\" = t.\"Entry Number\" + 0 WHERE t.\"Claim Number\" %1"),
                         claim, ListForm::Parameters);
}

std::vector<Row> ClaimRowStore::chargeNotes(int entry, const QString &type) const
{
    std::vector<Row> out;
    for (const Row &note : claimNotes_) {
        if (note.integer(QStringLiteral("Entry Number")) == entry && note.text(QStringLiteral("Note Type")) == type)
            out.push_back(note);
    }
    return out;
}

std::optional<Row> ClaimRowStore::purchasedServices(int claim)
{
    const std::vector<Row> &rows = rowsOf(
        purchased_,
        QStringLiteral("SELECT t.\"Claim Number\", SUM(p.\"Cost of Service/Product\" * t.\"Units\") AS \"tpsa\" "
                       "FROM \"MWTRN\" t JOIN \"MWPRO\" p ON p.\"Code 1\" = t.\"Procedure Code\" "
                       "WHERE t.\"Claim Number\" %1 AND p.\"Purchased Service\" = TRUE GROUP BY t.\"Claim Number\""),
        claim, ListForm::ArrayOnServer);
    return rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
}

std::optional<Row> ClaimRowStore::statementDates(int claim)
{
    const std::vector<Row> &rows = rowsOf(
        statementDates_,
        QStringLiteral("SELECT \"Claim Number\", MIN(\"Date From\") AS \"FromDate\", MAX(\"Date To\") AS \"ToDate\" "
                       "FROM \"MWTRN\" WHERE \"Claim Number\" %1 AND \"Transaction Type\" <= 'D' "
                       "AND \"Insurance 1 Responsible\" = TRUE GROUP BY \"Claim Number\""),
        claim, ListForm::ArrayOnServer);
    return rows.empty() ? std::nullopt : std::optional<Row>(rows.front());
}

std::optional<Row> ClaimRowStore::cachedRow(QHash<QString, std::optional<Row>> &cache, const char *table,
                                                     const QString &code, const char *keyColumn)
{
    const auto found = cache.constFind(code);
    if (found != cache.cend())
        return *found;
    platform::db::Query q(db_, QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = :cod")
                                   .arg(QLatin1String(table), QLatin1String(keyColumn)));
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

std::optional<Row> ClaimRowStore::procedure(const QString &code)
{
    return cachedRow(procedures_, "MWPRO", code, "Code 1");
}
