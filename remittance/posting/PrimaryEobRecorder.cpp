#include "remittance/posting/PrimaryEobRecorder.h"

#include "core/data/ProgressReporter.h"
#include "platform/db/Query.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/posting/PrimaryEob.h"

#include <QHash>

using platform::db::Query;

namespace primaryeob {

namespace {

struct Claim {
    int id2100 = 0;
    QString patientControl, claimStatus, status, postingReason;
    int clmSeq = 0;
    ClaimRecord record;
};

struct Line {
    int id2110 = 0;
    QString status;
    LineRecord record;
    std::vector<Adjustment> adjustments;
};

// Reads the working tables of one claim.
class WorkReader {
public:
    explicit WorkReader(platform::db::Connection &work) : db_(work) {}

    std::vector<Claim> claims()
    {
        Query q(db_, QStringLiteral(R"(SELECT "ID2100", "PatientControl", "ClaimStatus", "ClmSeq", "Status", "PostingReason", )"
                                    R"("TotalPaymentAmount", "PatientResponsibility", "Medisoft_ClaimNumber", "Medisoft_ChartNumber" )"
                                    R"(FROM "ERA2100" ORDER BY "ID2100")"));
        q.exec();
        std::vector<Claim> out;
        while (q.next()) {
            Claim c;
            c.id2100 = q.integer(QStringLiteral("ID2100"));
            c.patientControl = q.text(QStringLiteral("PatientControl"));
            c.claimStatus = q.text(QStringLiteral("ClaimStatus"));
            c.clmSeq = q.integer(QStringLiteral("ClmSeq"));
            c.status = q.text(QStringLiteral("Status"));
            c.postingReason = q.text(QStringLiteral("PostingReason"));
            c.record.payerPaid = q.money(QStringLiteral("TotalPaymentAmount"));
            c.record.patientResponsible = q.money(QStringLiteral("PatientResponsibility"));
            c.record.claimNumber = q.integer(QStringLiteral("Medisoft_ClaimNumber"));
            c.record.chart = q.text(QStringLiteral("Medisoft_ChartNumber"));
            out.push_back(c);
        }
        return out;
    }

    void complete(Claim &c)
    {
        Query moa(db_, QStringLiteral(R"(SELECT * FROM "MOA" WHERE "ID2100" = :c)"));
        moa.bind(QStringLiteral(":c"), c.id2100).exec();
        if (moa.next()) {
            Moa m;
            m.reimbursementRate = moa.value(QStringLiteral("ReimbursementRate")).toDouble();
            m.hcpcsPayable = moa.money(QStringLiteral("HCPCSPayableAmount"));
            m.esrdPaid = moa.money(QStringLiteral("ESRDPaymentAmount"));
            for (int i = 0; i < 5; ++i)
                m.remarkCodes[std::size_t(i)] = moa.text(QStringLiteral("RemarkCode%1").arg(i + 1));
            c.record.moa = m;
        }
        Query amt(db_, QStringLiteral(R"(SELECT "Qualifier", "IT" FROM "AMT" WHERE "ID2100" = :c ORDER BY %1)").arg(posting::PostingWorkStore::insertionOrder(db_)));
        amt.bind(QStringLiteral(":c"), c.id2100).exec();
        while (amt.next()) {
            const QString column = amountColumn(amt.text(QStringLiteral("Qualifier")));
            if (!column.isEmpty())
                c.record.amounts[column] = amt.money(QStringLiteral("IT"));
        }
        Query cas(db_, QStringLiteral(R"(SELECT "GroupCode", "ReasonCode", "AdjustmentAmount", "Quantity" FROM "CAS2100" )"
                                      R"(WHERE "ID2100" = :c ORDER BY %1)").arg(posting::PostingWorkStore::insertionOrder(db_)));
        cas.bind(QStringLiteral(":c"), c.id2100).exec();
        std::vector<Adjustment> adjustments;
        while (cas.next())
            adjustments.push_back({cas.text(QStringLiteral("GroupCode")), cas.text(QStringLiteral("ReasonCode")),
                                   cas.money(QStringLiteral("AdjustmentAmount")), cas.value(QStringLiteral("Quantity")).toDouble(), {}});
        c.record.groups = groupAdjustments(adjustments, 6);
    }

    std::vector<Line> lines(const Claim &c, bool recordReasons)
    {
        posting::PostingWorkStore(db_).numberAdjustments();
        std::vector<Line> out;
        Query q(db_, QStringLiteral(R"(SELECT "ID2110", "Status", "AllowedAmount", "Charge_EntryNumber" FROM "ERA2110" )"
                                    R"(WHERE "ID2100" = :c ORDER BY "ID2110")"));
        q.bind(QStringLiteral(":c"), c.id2100).exec();
        while (q.next()) {
            Line l;
            l.id2110 = q.integer(QStringLiteral("ID2110"));
            l.status = q.text(QStringLiteral("Status"));
            l.record.chargeEntry = q.integer(QStringLiteral("Charge_EntryNumber"));
            if (!q.isNull(QStringLiteral("AllowedAmount")))
                l.record.allowedAmount = q.money(QStringLiteral("AllowedAmount"));
            out.push_back(l);
        }
        for (Line &l : out) {
            if (l.status != QLatin1String("Can be posted"))
                continue;
            Query cas(db_, QStringLiteral(R"(SELECT a."GroupCode", a."ReasonCode", a."AdjustmentAmount", a."Quantity", r."StatementNote" )"
                                          R"(FROM "CAS2110" a LEFT JOIN "ADJCODES" r ON r."InsuranceCode" = a."InsuranceCode" )"
                                          R"(AND r."GroupCode" = a."GroupCode" AND r."ReasonCode" = a."ReasonCode" )"
                                          R"(WHERE a."ID2100" = :c AND a."ID2110" = :l ORDER BY a."PostingRow")"));
            cas.bind(QStringLiteral(":c"), c.id2100).bind(QStringLiteral(":l"), l.id2110).exec();
            while (cas.next())
                l.adjustments.push_back({cas.text(QStringLiteral("GroupCode")), cas.text(QStringLiteral("ReasonCode")),
                                         cas.money(QStringLiteral("AdjustmentAmount")), cas.value(QStringLiteral("Quantity")).toDouble(),
                                         cas.text(QStringLiteral("StatementNote"))});
            l.record.rows = groupAdjustments(l.adjustments, 0);
            l.record.notes = lineNotes(l.adjustments, recordReasons);
        }
        return out;
    }

private:
    platform::db::Connection &db_;
};

// Writes one claim's records into the practice; the caller holds the transaction.
void writeClaim(platform::db::Connection &db, const ClaimRecord &c, const std::vector<Line> &lines)
{
    Query(db, QStringLiteral(R"(DELETE FROM "MWERC" WHERE "Claim Number" = :clm AND "Chart Number" = :chart)"))
        .bind(QStringLiteral(":clm"), c.claimNumber).bind(QStringLiteral(":chart"), c.chart).exec();
    std::vector<std::pair<QString, QVariant>> values = {
        {"Claim Number", c.claimNumber},
        {"Chart Number", c.chart},
        {"Adjudication Date", c.adjudicationDate.isValid() ? QVariant(c.adjudicationDate) : QVariant()},
        {"Payer Amount Paid", c.payerPaid.toVariant()},
        {"Patient Responsible", c.patientResponsible.toVariant()},
    };
    if (c.moa) {
        values.insert(values.end(), {{"Reimbursement Rate", c.moa->reimbursementRate},
                                     {"HCPCS Payable", c.moa->hcpcsPayable.toVariant()},
                                     {"ESRD Paid", c.moa->esrdPaid.toVariant()}});
        for (int i = 0; i < 5; ++i)
            values.emplace_back(QStringLiteral("Remark Code %1").arg(i + 1), c.moa->remarkCodes[std::size_t(i)]);
    }
    for (const auto &[column, amount] : c.amounts)
        values.emplace_back(column, amount.toVariant());
    for (std::size_t n = 0; n < c.groups.size(); ++n) {
        const Group &g = c.groups[n];
        values.emplace_back(QStringLiteral("%1 Group Code").arg(n + 1), g.groupCode);
        for (std::size_t m = 0; m < g.reasons.size(); ++m) {
            values.emplace_back(QStringLiteral("%1 Reason Code %2").arg(n + 1).arg(m + 1), g.reasons[m].code);
            values.emplace_back(QStringLiteral("%1 Amount %2").arg(n + 1).arg(m + 1), g.reasons[m].amount.toVariant());
            values.emplace_back(QStringLiteral("%1 Units %2").arg(n + 1).arg(m + 1), g.reasons[m].units);
        }
    }
    // Column names are the program's own constants and numbers.
    auto insert = [&db](const char *table, const std::vector<std::pair<QString, QVariant>> &row) {
        QStringList columns, params;
        for (std::size_t i = 0; i < row.size(); ++i) {
            columns << platform::db::quoteIdentifier(row[i].first);
            params << QStringLiteral(":v%1").arg(i);
        }
        Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(platform::db::quoteIdentifier(QString::fromLatin1(table)), columns.join(QStringLiteral(", ")),
                             params.join(QStringLiteral(", "))));
        for (std::size_t i = 0; i < row.size(); ++i)
            q.bind(QStringLiteral(":v%1").arg(i), row[i].second);
        q.exec();
    };
    insert("MWERC", values);

    for (const Line &l : lines) {
        const LineRecord &r = l.record;
        Query(db, QStringLiteral(R"(DELETE FROM "MWERT" WHERE "Entry Number" = :e AND "Chart Number" = :chart)"))
            .bind(QStringLiteral(":e"), r.chargeEntry).bind(QStringLiteral(":chart"), c.chart).exec();
        Query charge(db, QStringLiteral(R"(SELECT "Documentation" FROM "MWTRN" WHERE "Entry Number" = :e)"));
        charge.bind(QStringLiteral(":e"), r.chargeEntry).exec();
        if (charge.next()) {
            QString documentation = charge.value(0).toString();
            if (r.allowedAmount)
                Query(db, QStringLiteral(R"(UPDATE "MWTRN" SET "Allowed Amount" = :a WHERE "Entry Number" = :e)"))
                    .bind(QStringLiteral(":a"), *r.allowedAmount).bind(QStringLiteral(":e"), r.chargeEntry).exec();
            if (!r.notes.isEmpty()) {
                for (const QString &note : r.notes)
                    documentation += (documentation.isEmpty() ? QString() : QStringLiteral("\n")) + note;
                Query(db, QStringLiteral(R"(UPDATE "MWTRN" SET "Documentation Type" = 'S', "Documentation" = :d WHERE "Entry Number" = :e)"))
                    .bind(QStringLiteral(":d"), documentation).bind(QStringLiteral(":e"), r.chargeEntry).exec();
            }
        }
        for (const Group &g : r.rows) {
            std::vector<std::pair<QString, QVariant>> row = {
                {"Claim Number", c.claimNumber}, {"Chart Number", c.chart}, {"Entry Number", r.chargeEntry}, {"Group Code", g.groupCode}};
            for (std::size_t m = 0; m < g.reasons.size(); ++m) {
                row.emplace_back(QStringLiteral("Reason Code %1").arg(m + 1), g.reasons[m].code);
                row.emplace_back(QStringLiteral("Amount %1").arg(m + 1), g.reasons[m].amount.toVariant());
                row.emplace_back(QStringLiteral("Units %1").arg(m + 1), g.reasons[m].units);
            }
            insert("MWERT", row);
        }
    }
}

}  // namespace

RecordResult PrimaryEobRecorder::record(const RecordOptions &options, ProgressReporter *progress)
{
    RecordResult result;
    const posting::EobHeader header = posting::PostingWorkStore(work_).header();
    if (header.insuranceCode.isEmpty()) {
        result.stopMessage = QStringLiteral("Unable to post EOB, Insurance Company Unknown");
        return result;
    }
    WorkReader reader(work_);
    std::vector<Claim> claims = reader.claims();
    if (progress)
        progress->beginJob(int(claims.size()));
    for (Claim &c : claims) {
        if (options.useChartPrefix && !c.patientControl.startsWith(options.chartPrefix))
            continue;
        if (progress)
            progress->nextItem(QStringLiteral("Recording 835 Content."));
        const bool postable = c.status == QLatin1String("Can be posted") || c.postingReason == QLatin1String("Can not be completely posted");
        if (c.claimStatus.trimmed() != QLatin1String("1") || c.clmSeq != 1 || !postable)
            continue;
        c.record.adjudicationDate = header.paymentDate;
        reader.complete(c);
        const std::vector<Line> lines = reader.lines(c, options.recordAdjustments);
        platform::db::Transaction t(practice_);
        writeClaim(practice_, c.record, lines);
        t.commit();
        ++result.claimsRecorded;
    }
    if (progress)
        progress->endJob();
    return result;
}

}  // namespace primaryeob
