/*
 * Writes what the primary payer decided about one service line of a secondary claim: the payment
 * (SVD), the adjustments (CAS) and the date of the answer (DTP). The single entry point for a line
 * runs these three in that order, which is the order of the segments in the loop. Each step
 * queries the claims database by the line's entry number or the claim's number and writes to the
 * shared build state. Problems are collected there as messages, and later steps still run after
 * one is reported.
 */
#include "claims/SegmentBuilders.h"
#include "claims/loops/RowText.h"
#include "x12/X12Elements.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/ServiceLines.h"
#include "core/data/TdmQuery.h"

using namespace ansisegments;

namespace lineadjudication {

namespace {

// The semicolon at each end lets a code be looked up as ";CO;", so only a whole code matches and
// not a piece of two neighbours.
const QString kAdjustmentGroups = QStringLiteral(";CO;CR;OA;PI;PR;");

// Without another payer the column reads as empty, so callers need no check of their own.
QString otherPayerColumn(const ClaimPass &p, const char *column)
{
    return p.otherPayer ? col(*p.otherPayer, column) : QString();
}

// SVD: the primary payer's payment on the line, checked against the line's adjustments.
void writePayment(ClaimPass &p, const Row &line, int entry)
{
    const QString chart = col(line, "Chart Number");
    const QString codeSet = otherPayerColumn(p, "Procedure Code Set");
    const QString code = servicelines::chargeProcedure(p, line, codeSet).code;
    try {
        platform::db::Query payment = p.dm.claims.qryPrimPayDetail(entry);
        payment.next();
        const platform::Money total = payment.money(QStringLiteral("Total"));
        platform::db::Query sums = p.dm.claims.qrySumCASAmount(entry, p.chartNumber());
        sums.next();
        // Payments are stored negative, so a balanced line has total plus remainder equal to zero:
        // charge 100.00 less adjustments 20.00 leaves 80.00, and a payment of -80.00 brings it to
        // 0.
        platform::Money remainder = line.money(QStringLiteral("Amount"));
        for (int n = 1; n <= 6; ++n)
            remainder -= sums.money(QStringLiteral("Total%1").arg(n));

        QString payerId = p.otherPayer ? p.payerIdColumn(*p.otherPayer) : QString();
        platform::Money paid = total;
        // A missing payer ID gets the filler 99999 and skips the balance check. The ID is wrapped
        // in semicolons before the lookup, so it cannot match part of a longer ID in the list.
        if (payerId.isEmpty()) {
            payerId = QStringLiteral("99999");
        } else if (p.state.options.overagePayerIds.contains(QLatin1Char(';') + payerId + QLatin1Char(';'))) {
            paid = total + remainder;
        } else if (!(total + remainder).isZero()) {
            // The imbalance is only reported; the SVD below is written all the same.
            p.state.addError(outOfBalanceMessage(p.dataVersion(), chart, p.claimNumber()));
        }
        const Modifiers modifiers = {col(line, "Modifier 1"), col(line, "Modifier 2"), col(line, "Modifier 3"),
                                     col(line, "Modifier 4")};
        const double units = line.value(QStringLiteral("Units")).toDouble();
        p.state.write(MakeSVD(payerId, code, modifiers, QString::number(qint64(units)), "", paid.abs()));
    } catch (const platform::db::Error &) {
        // The write comes last in the try block, so a failed query leaves the line without an SVD
        // and with this message instead.
        p.state.addErrorOnce(QStringLiteral("Trouble creating primary payment information in secondary claim. ") + chart);
    }
}

void writeAdjustments(ClaimPass &p, const Row &line, int entry)
{
    platform::db::Query query = p.dm.claims.qryMWERT(entry, col(line, "Chart Number"),
                                                     line.integer(QStringLiteral("Claim Number")));
    const std::vector<Row> adjustments = Row::all(query);
    for (const Row &a : adjustments) {
        // A row without a first reason code gives no CAS at all, even if later reasons are filled.
        if (col(a, "Reason Code 1").isEmpty())
            continue;
        const QString group = col(a, "Group Code");
        // An unknown group is reported, yet its CAS is still written with the group as stored.
        if (!kAdjustmentGroups.contains(QLatin1Char(';') + group + QLatin1Char(';')) || group.isEmpty())
            p.state.addErrorOnce(QStringLiteral("Claim ") + p.claimNumber() + QStringLiteral(" has a primary payer adjustment whose group code \"")
                                 + group + QStringLiteral("\" is not CO, CR, OA, PI or PR."));
        // Up to six reasons of one row are gathered in a single segment, which is ended only after
        // the loop; blank reasons after the first are passed over.
        std::string cas;
        for (int n = 1; n <= 6; ++n) {
            const QString reason = a.text(QStringLiteral("Reason Code %1").arg(n));
            if (n > 1 && reason.isEmpty())
                continue;
            cas = MakeCAS(cas, group, reason, a.money(QStringLiteral("Amount %1").arg(n)),
                          a.value(QStringLiteral("Units %1").arg(n)).toDouble());
        }
        p.state.write(EndSegment(cas));
    }
    // Only for THIN, and only when the query found no adjustment rows, are adjustments worked out
    // from the allowed amount.
    if (!adjustments.empty() || p.state.FCHouse != QLatin1String("THIN"))
        return;
    const platform::Money allowed = line.money(QStringLiteral("Allowed Amount"));
    platform::db::Query payment = p.dm.claims.qryPrimPayDetail(entry);
    payment.next();
    const platform::Money total = payment.money(QStringLiteral("Total"));
    // Needs a positive allowed amount and a negative stored payment. With charge 100.00, allowed
    // 80.00 and payment -60.00, CO 45 carries 20.00 and PR 2 carries 80.00 - 60.00 = 20.00.
    if (allowed > platform::Money() && total < platform::Money()) {
        p.state.write(EndSegment(MakeCAS({}, "CO", "45", line.money(QStringLiteral("Amount")) - allowed, 0)));
        p.state.write(EndSegment(MakeCAS({}, "PR", "2", allowed + total, 0)));
    }
}

}  // namespace

// The wording follows the data version: below 27 it names chart and claim, from 27 on the chart
// alone.
QString outOfBalanceMessage(int dataVersion, const QString &chart, const QString &claim)
{
    if (dataVersion < 27)
        return QStringLiteral("CAS Adjustment Amounts are out of balance with the charge amount. Review the Primary pay "
                              "information adjustment amounts to correct this issue. Chart Number: ")
               + chart + QStringLiteral(" Claim Number:") + claim;
    return QStringLiteral("CAS Amounts are out of balance. Review the Primary pay information adjustment amounts to "
                          "correct this issue.")
           + chart;
}

void writeAdjudicationDate(ClaimPass &p)
{
    // The payment's date goes through the same reader of dates as the claim's: the empty date of older
    // practice databases (12/30/1899) counts as no date.
    QDate date = claimDate(p.claim, "Adjudication Date");
    // The claim's own date wins. Otherwise each valid payment date replaces the one before, so the
    // last valid row the query returns is used.
    if (date.isNull()) {
        platform::db::Query payments = p.dm.claims.qryAdjDate(p.claim.integer(QStringLiteral("Claim Number")));
        while (payments.next()) {
            const QDate from = payments.date(QStringLiteral("Date From"));
            if (IsD8Date(from))
                date = from;
        }
    }
    if (date.isNull()) {
        p.state.addErrorOnce(p.claimLabel()
                             + QStringLiteral(", a secondary claim, has neither an adjudication date nor a payment of the primary "
                                              "payer, so the date of the primary payer's answer is unknown."));
        return;
    }
    p.state.write(MakeDTP("573", D8Date(date)));
}

void writeLineAdjudication(ClaimPass &p, const Row &line)
{
    const int entry = line.integer(QStringLiteral("Entry Number"));
    writePayment(p, line, entry);
    writeAdjustments(p, line, entry);
    writeAdjudicationDate(p);
}

}  // namespace lineadjudication
