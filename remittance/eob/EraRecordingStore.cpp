/*
 * Reads the ERA tables into plain structures: one header, the list of claims, and the details of a
 * claim. The work on claims is in two steps: the list is filled from ERA2100 alone, and each claim
 * that is needed is then passed to load, which uses its id2100 to add the MOA values, amounts,
 * adjustments and service lines. Line adjustments end up inside their line, the others directly in
 * the claim. Columns where null has a meaning of its own go into optionals.
 */
#include "remittance/eob/EraRecordingStore.h"

#include "platform/db/Query.h"

#include <map>

using platform::Money;
using platform::db::Query;

namespace {

// Keeps a null column as an empty optional, so that a value that was not given is not taken for
// zero.
std::optional<Money> money(const Query &q, const QString &column)
{
    return q.isNull(column) ? std::nullopt : std::optional<Money>(q.money(column));
}
std::optional<double> real(const Query &q, const QString &column)
{
    return q.isNull(column) ? std::nullopt : std::optional<double>(q.value(column).toDouble());
}

// Shared by the claim and the line adjustments, so both queries must deliver these five column
// names. The values are passed by position and must follow the member order of EraAdjustmentIn.
EraAdjustmentIn adjustment(const Query &q)
{
    return {q.text(QStringLiteral("GroupCode")), q.text(QStringLiteral("ReasonCode")), q.money(QStringLiteral("AdjustmentAmount")),
            real(q, QStringLiteral("Quantity")), q.text(QStringLiteral("StatementNote"))};
}

}  // namespace

EraHeaderIn EraRecordingStore::header()
{
    // The query has neither a filter nor an order, and only the first row is read, so ERA1000 is
    // expected to hold a single row. An empty table gives a default header.
    Query q(db_, QStringLiteral(R"(SELECT "PaymentDate", "InsuranceCode" FROM "ERA1000")"));
    q.exec();
    EraHeaderIn h;
    if (q.next()) {
        // A null or invalid date leaves paymentDate at its default.
        if (!q.isNull(QStringLiteral("PaymentDate")) && q.date(QStringLiteral("PaymentDate")).isValid())
            h.paymentDate = q.date(QStringLiteral("PaymentDate"));
        h.insuranceCode = q.text(QStringLiteral("InsuranceCode"));
    }
    return h;
}

std::vector<EraClaimIn> EraRecordingStore::claims()
{
    Query q(db_, QStringLiteral(R"(SELECT "ID2100", "PatientControl", "ClaimStatus", "ClmSeq", "Status", "PostingReason", )"
                                R"("TotalPaymentAmount", "PatientResponsibility", "Medisoft_ClaimNumber", "Medisoft_ChartNumber" )"
                                R"(FROM "ERA2100" ORDER BY "ID2100")"));
    q.exec();
    std::vector<EraClaimIn> claims;
    while (q.next()) {
        EraClaimIn c;
        c.id2100 = q.integer(QStringLiteral("ID2100"));
        c.patientControl = q.text(QStringLiteral("PatientControl"));
        c.claimStatus = q.text(QStringLiteral("ClaimStatus"));
        c.claimSequence = q.integer(QStringLiteral("ClmSeq"));
        c.status = q.text(QStringLiteral("Status"));
        c.postingReason = q.text(QStringLiteral("PostingReason"));
        c.totalPayment = q.money(QStringLiteral("TotalPaymentAmount"));
        // Kept optional, unlike the total payment above it: an amount of 0 and no amount at all
        // are different answers here.
        c.patientResponsibility = money(q, QStringLiteral("PatientResponsibility"));
        c.claimNumber = q.integer(QStringLiteral("Medisoft_ClaimNumber"));
        c.chart = q.text(QStringLiteral("Medisoft_ChartNumber"));
        claims.push_back(std::move(c));
    }
    return claims;
}

// Everything is appended to the claim's lists, so pass a claim as claims() returned it, and only
// once; a second call would double its amounts, adjustments and lines.
void EraRecordingStore::load(EraClaimIn &claim)
{
    const QString id = QStringLiteral(":id");
    {
        Query q(db_, QStringLiteral(R"(SELECT * FROM "MOA" WHERE "ID2100" = :id ORDER BY "RowNumber")"));
        q.bind(id, claim.id2100).exec();
        // Only the row with the lowest RowNumber counts. Without a row claim.moa is left
        // untouched.
        if (q.next()) {
            EraMoaIn moa;
            moa.reimbursementRate = real(q, QStringLiteral("ReimbursementRate"));
            moa.hcpcsPayable = money(q, QStringLiteral("HCPCSPayableAmount"));
            moa.esrdPaid = money(q, QStringLiteral("ESRDPaymentAmount"));
            for (int i = 0; i < 5; ++i)
                moa.remarkCodes[i] = q.text(QStringLiteral("RemarkCode%1").arg(i + 1));
            claim.moa = moa;
        }
    }
    {
        // The filter is on the claim alone, so all its AMT rows land in one flat list. ID2110
        // serves only to order them and is not kept.
        Query q(db_, QStringLiteral(R"(SELECT "Qualifier", "IT" FROM "AMT" WHERE "ID2100" = :id ORDER BY "ID2110", "RowNumber")"));
        q.bind(id, claim.id2100).exec();
        while (q.next())
            claim.amounts.push_back({q.text(QStringLiteral("Qualifier")), q.money(QStringLiteral("IT"))});
    }
    {
        // The empty constant stands in for the note column, which adjustment() reads by name;
        // notes are looked up only for line adjustments.
        Query q(db_, QStringLiteral(R"(SELECT "GroupCode", "ReasonCode", "AdjustmentAmount", "Quantity", '' AS "StatementNote" )"
                                    R"(FROM "CAS2100" WHERE "ID2100" = :id ORDER BY "RowNumber")"));
        q.bind(id, claim.id2100).exec();
        while (q.next())
            claim.adjustments.push_back(adjustment(q));
    }
    // Maps ID2110 to the line's position in claim.lines. Positions stay right while the vector
    // grows, where pointers to its elements could be left dangling.
    std::map<int, std::size_t> lineAt;
    {
        Query q(db_, QStringLiteral(R"(SELECT "ID2110", "Status", "AllowedAmount", "Charge_EntryNumber" FROM "ERA2110" )"
                                    R"(WHERE "ID2100" = :id ORDER BY "ID2110")"));
        q.bind(id, claim.id2100).exec();
        while (q.next()) {
            EraLineIn line;
            line.id2110 = q.integer(QStringLiteral("ID2110"));
            line.status = q.text(QStringLiteral("Status"));
            line.allowedAmount = money(q, QStringLiteral("AllowedAmount"));
            if (!q.isNull(QStringLiteral("Charge_EntryNumber")))
                line.chargeEntry = q.integer(QStringLiteral("Charge_EntryNumber"));
            // The size has to be taken before the push: for the IDs 41 and 45 in an empty list,
            // the map gets 0 and 1.
            lineAt[line.id2110] = claim.lines.size();
            claim.lines.push_back(std::move(line));
        }
    }
    // One query fetches the adjustments of all lines, and the loop below hands them out. MIN makes
    // the subquery give one value at most: if ADJCODES has two notes for the same insurance, group
    // and reason, the adjustment still appears once, with the note that sorts first. Without a
    // match the note is null.
    Query q(db_, QStringLiteral(R"(SELECT c."ID2110", c."GroupCode", c."ReasonCode", c."AdjustmentAmount", c."Quantity", )"
                                R"((SELECT MIN(a."StatementNote") FROM "ADJCODES" a WHERE a."InsuranceCode" = c."InsuranceCode" )"
                                R"(AND a."GroupCode" = c."GroupCode" AND a."ReasonCode" = c."ReasonCode") AS "StatementNote" )"
                                R"(FROM "CAS2110" c WHERE c."ID2100" = :id ORDER BY c."ID2110", c."RowNumber")"));
    q.bind(id, claim.id2100).exec();
    while (q.next()) {
        const auto at = lineAt.find(q.integer(QStringLiteral("ID2110")));
        // An adjustment whose ID2110 is not among the claim's lines is skipped.
        if (at != lineAt.end())
            claim.lines[at->second].adjustments.push_back(adjustment(q));
    }
}
