/*
 * Maps the primary payer's results between the practice database and the ClaimResult and
 * LineResult structs. For writes, claimValues() and lineValues() build lists of column-value
 * pairs, which insert() and update() turn into parameterised SQL. Reads go the opposite way, from
 * a query row through readGroup() into the same structs, so both directions depend on the column
 * names that claimColumn() and lineColumn() build. Unset optionals travel as SQL nulls, which
 * keeps "not reported" apart from zero. The store keeps no state besides its connection, so calls
 * that belong together, such as a delete and the insert after it, need the caller's transaction.
 */
#include "remittance/eob/PrimaryResultsStore.h"

#include "platform/db/Query.h"

#include <functional>
#include <utility>

using platform::Money;
using platform::db::Query;
using platform::db::quoteIdentifier;

namespace {

using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// An empty QVariant is bound as null, so an unset amount is stored as null while a set amount of
// 0.00 is still written as zero. The overloads below follow the same rule.
QVariant value(const std::optional<Money> &m) { return m ? m->toVariant() : QVariant(); }
// A date that is set but invalid is stored as null too, so no unusable date reaches the table.
QVariant value(const std::optional<QDate> &d) { return d && d->isValid() ? QVariant(*d) : QVariant(); }
QVariant value(const std::optional<double> &d) { return d ? QVariant(*d) : QVariant(); }
QVariant value(const std::optional<int> &i) { return i ? QVariant(*i) : QVariant(); }
// A set but empty string goes through as empty text here, unlike textOrNull(), which turns it into
// null.
QVariant value(const std::optional<QString> &s) { return s ? QVariant(*s) : QVariant(); }
// For plain strings, where being empty is the only sign of an unused group or reason slot.
QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// The null test comes first so that a null column gives an unset optional and not an amount of
// zero.
std::optional<Money> money(const Query &q, const QString &column)
{
    return q.isNull(column) ? std::nullopt : std::optional<Money>(q.money(column));
}
std::optional<int> integer(const Query &q, const QString &column)
{
    return q.isNull(column) ? std::nullopt : std::optional<int>(q.integer(column));
}

// "1 Group Code", "2 Amount 4": the claim row's columns of group n, reason m.
QString groupCodeColumn(int n) { return QStringLiteral("%1 Group Code").arg(n); }
// The number in front is the group and the one behind is the reason slot, both counted from 1:
// claimColumn(3, "Reason Code", 2) gives "3 Reason Code 2".
QString claimColumn(int n, const char *word, int m) { return QStringLiteral("%1 %2 %3").arg(n).arg(QLatin1String(word)).arg(m); }
// "Reason Code 3": the line row's columns of reason m.
QString lineColumn(const char *word, int m) { return QStringLiteral("%1 %2").arg(QLatin1String(word)).arg(m); }

// Adds 19 columns for group n: its code and six slots of three. Unused slots are added as nulls,
// so an update that shrinks a group from four reasons to two also clears slots 3 and 4.
void addGroup(ColumnValues &v, const AdjustmentGroup &g, int n)
{
    v.emplace_back(groupCodeColumn(n), textOrNull(g.groupCode));
    for (int m = 1; m <= kReasonsPerGroup; ++m) {
        // Column names count slots from 1, the array from 0.
        const AdjustmentReason &r = g.reasons[m - 1];
        v.emplace_back(claimColumn(n, "Reason Code", m), textOrNull(r.code));
        v.emplace_back(claimColumn(n, "Amount", m), value(r.amount));
        v.emplace_back(claimColumn(n, "Units", m), value(r.units));
    }
}

// Builds the non-key columns in widening steps: 2 for DateAndPayerAmount, 55 for EntryWindow and
// 132 for All. Chart and claim number are left out because insertClaim() adds them itself and
// updateClaim() uses them only to find the row.
ColumnValues claimValues(const ClaimResult &r, PrimaryResultsStore::ClaimColumns which)
{
    using C = PrimaryResultsStore::ClaimColumns;
    ColumnValues v{{QStringLiteral("Adjudication Date"), value(r.adjudicationDate)},
                   {QStringLiteral("Payer Amount Paid"), value(r.payerAmountPaid)}};
    // Returning here keeps a narrow update from overwriting the other columns with the unset
    // fields of a partly filled row.
    if (which == C::DateAndPayerAmount)
        return v;
    v.insert(v.end(), {{QStringLiteral("Patient Amount Paid"), value(r.patientAmountPaid)},
                       {QStringLiteral("Patient Responsible"), value(r.patientResponsible)},
                       {QStringLiteral("Reimbursement Rate"), value(r.reimbursementRate)},
                       {QStringLiteral("HCPCS Payable"), value(r.hcpcsPayable)},
                       {QStringLiteral("ESRD Paid"), value(r.esrdPaid)},
                       {QStringLiteral("Professional Component Billed"), value(r.professionalComponentBilled)},
                       {QStringLiteral("Tax"), value(r.tax)},
                       {QStringLiteral("Pre-Tax Claim Total"), value(r.preTaxClaimTotal)},
                       {QStringLiteral("Discount Amount"), value(r.discountAmount)},
                       {QStringLiteral("Per Day Limit"), value(r.perDayLimit)}});
    for (int i = 0; i < kRemarkCodes; ++i)
        v.emplace_back(QStringLiteral("Remark Code %1").arg(i + 1), value(r.remarkCodes[i]));
    // EntryWindow stops after group 2, so an update with it leaves the stored groups 3 to 6 as
    // they are.
    const int groups = which == C::All ? kClaimGroups : 2;
    for (int n = 1; n <= groups; ++n)
        addGroup(v, r.groups[n - 1], n);
    // Added for All alone: an EntryWindow update would otherwise replace a stored coverage amount
    // with whatever the caller's row holds.
    if (which == C::All)
        v.emplace_back(QStringLiteral("Coverage Amount"), value(r.coverageAmount));
    return v;
}

// Unlike claimValues(), this includes the keys (entry, chart, claim), so insert and update can
// share it. "Unique ID" is absent: insertLine() gets it back from the database and updateLine()
// matches on it.
ColumnValues lineValues(const LineResult &r)
{
    ColumnValues v{{QStringLiteral("Entry Number"), r.entry},
                   {QStringLiteral("Chart Number"), r.chart},
                   {QStringLiteral("Claim Number"), r.claim},
                   {QStringLiteral("Group Code"), textOrNull(r.group.groupCode)}};
    // All six slots are written, the empty ones as nulls, so updating a row leaves no reason
    // behind from its earlier content.
    for (int m = 1; m <= kReasonsPerGroup; ++m) {
        const AdjustmentReason &a = r.group.reasons[m - 1];
        v.emplace_back(lineColumn("Reason Code", m), textOrNull(a.code));
        v.emplace_back(lineColumn("Amount", m), value(a.amount));
        v.emplace_back(lineColumn("Units", m), value(a.units));
    }
    return v;
}

// INSERT INTO "table" (...) VALUES (:p0, ...): the column names are the constants above.
void insert(platform::db::Connection &db, const char *table, const ColumnValues &v, QVariant *id = nullptr)
{
    // Both lists grow in step, so column i always belongs to parameter :p<i>; the binding loop
    // below relies on that order.
    QStringList columns, params;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The column names contain spaces and some begin with a digit, so they are valid in SQL
        // only when quoted.
        columns << quoteIdentifier(v[i].first);
        params << QStringLiteral(":p%1").arg(i);
    }
    Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoteIdentifier(QLatin1String(table)), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (std::size_t i = 0; i < v.size(); ++i)
        q.bind(params[int(i)], v[i].second);
    q.exec();
    // The id is read from the same query right after exec(), and only for callers that pass a
    // place for it.
    if (id)
        *id = q.lastInsertId();
}

// UPDATE "table" SET ... WHERE <where>; the where clause names its own parameters.
Query update(platform::db::Connection &db, const char *table, const ColumnValues &v, const QString &where)
{
    QStringList sets;
    for (std::size_t i = 0; i < v.size(); ++i)
        sets << QStringLiteral("%1 = :p%2").arg(quoteIdentifier(v[i].first)).arg(i);
    Query q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteIdentifier(QLatin1String(table)), sets.join(QStringLiteral(", ")), where));
    for (std::size_t i = 0; i < v.size(); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), v[i].second);
    return q;
}

// Serves both tables. The callback turns a word and a slot number into the column name, so slot
// 4's amount is read from "2 Amount 4" for group 2 of a claim row and from "Amount 4" for a line
// row.
AdjustmentGroup readGroup(const Query &q, const QString &groupColumn, const std::function<QString(const char *, int)> &name)
{
    AdjustmentGroup g;
    g.groupCode = q.text(groupColumn);
    for (int m = 1; m <= kReasonsPerGroup; ++m) {
        AdjustmentReason &r = g.reasons[m - 1];
        r.code = q.text(name("Reason Code", m));
        // Amount and units stay unset when their columns are null, so a reason without units does
        // not come back as one with 0 units.
        r.amount = money(q, name("Amount", m));
        r.units = integer(q, name("Units", m));
    }
    return g;
}

// Expects the query to stand on a row that was selected with all columns of "MWERT".
LineResult readLine(const Query &q)
{
    LineResult r;
    r.uniqueId = q.integer(QStringLiteral("Unique ID"));
    r.entry = q.integer(QStringLiteral("Entry Number"));
    r.chart = q.text(QStringLiteral("Chart Number"));
    r.claim = q.integer(QStringLiteral("Claim Number"));
    r.group = readGroup(q, QStringLiteral("Group Code"), [](const char *word, int m) { return lineColumn(word, m); });
    return r;
}

}  // namespace

// Amounts of 20.00, null and 5.00 give 25.00; a group without amounts gives zero, not an unset
// value.
Money LineResult::total() const
{
    Money sum;
    for (const AdjustmentReason &r : group.reasons)
        sum += r.amount.value_or(Money());
    return sum;
}

// Returns a vector because the code does not assume one row per chart and claim number. It is
// empty when the claim has no row, and with no ORDER BY the order of several rows is up to the
// database.
std::vector<ClaimResult> PrimaryResultsStore::claimRows(const QString &chart, int claim)
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWERC" WHERE "Chart Number" = :chart AND "Claim Number" = :claim)"));
    q.bind(QStringLiteral(":chart"), chart).bind(QStringLiteral(":claim"), claim).exec();
    std::vector<ClaimResult> rows;
    while (q.next()) {
        ClaimResult r;
        r.chart = q.text(QStringLiteral("Chart Number"));
        r.claim = q.integer(QStringLiteral("Claim Number"));
        // Tested before reading so that a null date leaves the optional unset.
        if (!q.isNull(QStringLiteral("Adjudication Date")))
            r.adjudicationDate = q.date(QStringLiteral("Adjudication Date"));
        r.payerAmountPaid = money(q, QStringLiteral("Payer Amount Paid"));
        r.patientAmountPaid = money(q, QStringLiteral("Patient Amount Paid"));
        r.patientResponsible = money(q, QStringLiteral("Patient Responsible"));
        if (!q.isNull(QStringLiteral("Reimbursement Rate")))
            r.reimbursementRate = q.value(QStringLiteral("Reimbursement Rate")).toDouble();
        r.hcpcsPayable = money(q, QStringLiteral("HCPCS Payable"));
        r.esrdPaid = money(q, QStringLiteral("ESRD Paid"));
        r.professionalComponentBilled = money(q, QStringLiteral("Professional Component Billed"));
        r.tax = money(q, QStringLiteral("Tax"));
        r.preTaxClaimTotal = money(q, QStringLiteral("Pre-Tax Claim Total"));
        r.discountAmount = money(q, QStringLiteral("Discount Amount"));
        r.perDayLimit = money(q, QStringLiteral("Per Day Limit"));
        r.coverageAmount = money(q, QStringLiteral("Coverage Amount"));
        // A null remark code stays unset, so writing the row back stores null again and not empty
        // text.
        for (int i = 0; i < kRemarkCodes; ++i) {
            const QString column = QStringLiteral("Remark Code %1").arg(i + 1);
            if (!q.isNull(column))
                r.remarkCodes[i] = q.text(column);
        }
        // The callback captures n by value, which ties the column names to the group being read.
        for (int n = 1; n <= kClaimGroups; ++n)
            r.groups[n - 1] = readGroup(q, groupCodeColumn(n), [n](const char *word, int m) { return claimColumn(n, word, m); });
        rows.push_back(std::move(r));
    }
    return rows;
}

int PrimaryResultsStore::claimRowCount(const QString &chart, int claim)
{
    Query q(db_, QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "MWERC" WHERE "Chart Number" = :chart AND "Claim Number" = :claim)"));
    q.bind(QStringLiteral(":chart"), chart).bind(QStringLiteral(":claim"), claim).exec();
    // COUNT(*) yields a row even when nothing matches, so the 0 here is only a fallback.
    return q.next() ? q.integer(QStringLiteral("n")) : 0;
}

// Tests for null, not for zero: a claim the payer adjudicated with 0.00 paid meets the minimum.
bool PrimaryResultsStore::meetsMinimum(int claim, const QString &chart)
{
    // Zero or a negative number cannot name a stored claim here, so the query is spared.
    if (claim <= 0)
        return false;
    Query q(db_, QStringLiteral(R"(SELECT "Adjudication Date", "Payer Amount Paid" FROM "MWERC" )"
                                R"(WHERE "Chart Number" = :chart AND "Claim Number" = :claim)"));
    q.bind(QStringLiteral(":chart"), chart).bind(QStringLiteral(":claim"), claim).exec();
    return q.next() && !q.isNull(QStringLiteral("Adjudication Date")) && !q.isNull(QStringLiteral("Payer Amount Paid"));
}

// Puts the two key columns in front of those that claimValues() selects. With a narrower choice
// the remaining columns are not named in the INSERT and take the table's defaults.
void PrimaryResultsStore::insertClaim(const ClaimResult &row, ClaimColumns columns)
{
    ColumnValues v{{QStringLiteral("Chart Number"), row.chart}, {QStringLiteral("Claim Number"), row.claim}};
    const ColumnValues rest = claimValues(row, columns);
    v.insert(v.end(), rest.begin(), rest.end());
    insert(db_, "MWERC", v);
}

// Fields that are unset in `row` overwrite stored values with null within the chosen columns, so
// pass the narrowest choice that covers what was filled in. A claim without a row is not inserted.
void PrimaryResultsStore::updateClaim(const ClaimResult &row, ClaimColumns columns)
{
    update(db_, "MWERC", claimValues(row, columns), QStringLiteral(R"("Chart Number" = :chart AND "Claim Number" = :claim)"))
        .bind(QStringLiteral(":chart"), row.chart)
        .bind(QStringLiteral(":claim"), row.claim)
        .exec();
}

void PrimaryResultsStore::deleteClaim(const QString &chart, int claim)
{
    Query(db_, QStringLiteral(R"(DELETE FROM "MWERC" WHERE "Chart Number" = :chart AND "Claim Number" = :claim)"))
        .bind(QStringLiteral(":chart"), chart)
        .bind(QStringLiteral(":claim"), claim)
        .exec();
}

// Leaves a single row for the key even if there were several before. These are two statements, so
// without a surrounding transaction a failed insert would leave the claim with no row at all.
void PrimaryResultsStore::replaceClaim(const ClaimResult &row)
{
    deleteClaim(row.chart, row.claim);
    insertClaim(row, ClaimColumns::All);
}

std::vector<LineResult> PrimaryResultsStore::lineRows(int entry)
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWERT" WHERE "Entry Number" = :entry ORDER BY "Unique ID")"));
    q.bind(QStringLiteral(":entry"), entry).exec();
    std::vector<LineResult> rows;
    while (q.next())
        rows.push_back(readLine(q));
    return rows;
}

std::vector<LineResult> PrimaryResultsStore::claimLineRows(const QString &chart, int claim)
{
    Query q(db_, QStringLiteral(R"(SELECT * FROM "MWERT" WHERE "Chart Number" = :chart AND "Claim Number" = :claim )"
                                R"(ORDER BY "Entry Number", "Unique ID")"));
    q.bind(QStringLiteral(":chart"), chart).bind(QStringLiteral(":claim"), claim).exec();
    std::vector<LineResult> rows;
    while (q.next())
        rows.push_back(readLine(q));
    return rows;
}

// Ignores row.uniqueId; a caller that keeps the struct must store the returned id in it before
// using updateLine() or deleteLine().
int PrimaryResultsStore::insertLine(const LineResult &row)
{
    QVariant id;
    insert(db_, "MWERT", lineValues(row), &id);
    return id.toInt();
}

// Finds the row by uniqueId alone, so the row must have been stored before. Entry, chart and claim
// number are written as well, so changing them in the struct moves the row to another charge or
// claim.
void PrimaryResultsStore::updateLine(const LineResult &row)
{
    update(db_, "MWERT", lineValues(row), QStringLiteral(R"("Unique ID" = :id)")).bind(QStringLiteral(":id"), row.uniqueId).exec();
}

void PrimaryResultsStore::deleteLine(int uniqueId)
{
    Query(db_, QStringLiteral(R"(DELETE FROM "MWERT" WHERE "Unique ID" = :id)")).bind(QStringLiteral(":id"), uniqueId).exec();
}

// Matches on charge and chart but not on claim number, so rows of the charge that were stored
// under a different claim number are removed too.
void PrimaryResultsStore::deleteLines(int entry, const QString &chart)
{
    Query(db_, QStringLiteral(R"(DELETE FROM "MWERT" WHERE "Entry Number" = :entry AND "Chart Number" = :chart)"))
        .bind(QStringLiteral(":entry"), entry)
        .bind(QStringLiteral(":chart"), chart)
        .exec();
}

// An unset amount writes null and so clears a stored one; a caller that wants to keep the old
// value must not call this.
bool PrimaryResultsStore::setAllowedAmount(int entry, const std::optional<Money> &allowed)
{
    Query q(db_, QStringLiteral(R"(UPDATE "MWTRN" SET "Allowed Amount" = :allowed WHERE "Entry Number" = :entry)"));
    q.bind(QStringLiteral(":allowed"), value(allowed)).bind(QStringLiteral(":entry"), entry).exec();
    return q.rowsAffected() > 0;
}

// Reads the stored text, extends it in memory and writes it back whole. With "A" stored and the
// notes "B" and "C", the result is three lines: A, B, C.
void PrimaryResultsStore::appendDocumentation(int entry, const QStringList &notes)
{
    // Without notes the charge stays untouched, its "Documentation Type" included.
    if (notes.isEmpty())
        return;
    Query q(db_, QStringLiteral(R"(SELECT "Documentation" FROM "MWTRN" WHERE "Entry Number" = :entry)"));
    q.bind(QStringLiteral(":entry"), entry).exec();
    if (!q.next())
        return;
    // A null column converts to an empty string, so the first note then starts the text without a
    // line feed before it.
    QString text = q.value(QStringLiteral("Documentation")).toString();
    for (const QString &note : notes) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += note;
    }
    Query(db_, QStringLiteral(R"(UPDATE "MWTRN" SET "Documentation Type" = 'S', "Documentation" = :text WHERE "Entry Number" = :entry)"))
        .bind(QStringLiteral(":text"), text)
        .bind(QStringLiteral(":entry"), entry)
        .exec();
}
