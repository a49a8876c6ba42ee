#include "EraTestFolders.h"

#include "platform/db/Query.h"
#include "remittance/era/EraWorkCarrier.h"
#include "remittance/era/EraWorkReader.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

using platform::db::Query;
using testsupport::fixturePath;

namespace {

QString optionalMoney(const std::optional<platform::Money> &m) { return m ? m->format(2) : QStringLiteral("-"); }
QString optionalReal(const std::optional<double> &d) { return d ? QString::number(*d) : QStringLiteral("-"); }

QString adjustmentText(const EraWorkAdjustment &a)
{
    return QStringLiteral("%1-%2 %3 qty %4").arg(a.groupCode, a.reasonCode, a.amount.format(2), optionalReal(a.quantity));
}

// Every field of the rows read, one row a line, indented by level.
QByteArray render(const std::optional<EraWorkHeader> &h, const std::vector<EraWorkClaim> &claims)
{
    QStringList out;
    if (h)
        out << QStringLiteral("header %1 %2 %3 %4 %5 %6 deposit %7")
                   .arg(h->paymentDate.toString(Qt::ISODate), h->payerName, h->paymentAmount.format(2), h->insuranceCode,
                        h->paymentMethod, h->checkNumber)
                   .arg(h->depositId);
    for (const EraWorkClaim &c : claims) {
        out << QStringLiteral("claim %1 \"%2\" CLP02 %3 paid %4 patient %5 | %6 | %7 | seq %8 claim %9 chart %10")
                   .arg(c.id2100)
                   .arg(c.patientControl, c.claimStatus, c.totalPayment.format(2), optionalMoney(c.patientResponsibility),
                        c.status, c.reason)
                   .arg(c.clmSeq)
                   .arg(c.claimNumber)
                   .arg(c.chart);
        if (c.moa) {
            out << QStringLiteral("  MOA rate %1 hcpcs %2 esrd %3 remarks %4")
                       .arg(optionalReal(c.moa->reimbursementRate), optionalMoney(c.moa->hcpcsPayable),
                            optionalMoney(c.moa->esrdPaid),
                            QStringList(c.moa->remarkCodes.begin(), c.moa->remarkCodes.end()).join(QLatin1Char(',')));
        }
        for (const EraWorkAmount &a : c.amounts)
            out << QStringLiteral("  AMT %1 %2").arg(a.qualifier, a.amount.format(2));
        for (const EraWorkAdjustment &a : c.adjustments)
            out << QStringLiteral("  CAS ") + adjustmentText(a);
        for (const EraWorkLine &l : c.lines) {
            out << QStringLiteral("  line %1/%2 %3 %4 %5 paid %6 allowed %7 charge %8 payment %9 to apply %10 | %11 | %12 | "
                                  "apply %13 remark zero %14")
                       .arg(l.id2100)
                       .arg(l.id2110)
                       .arg(l.dateFrom.toString(Qt::ISODate), l.procedureCode, l.mod1, l.payment.format(2), optionalMoney(l.allowed))
                       .arg(l.chargeEntry)
                       .arg(l.paymentEntry)
                       .arg(l.amountToApply.format(2), l.status, l.reason)
                       .arg(l.apply)
                       .arg(l.remarkAppliesToZeroPayment);
            for (const EraWorkAdjustment &a : l.adjustments) {
                out << QStringLiteral("    CAS %1 row %2 to apply %3 entry %4 | %5 | %6 | apply %7 | rule %8 %9 %10 %11 %12 \"%13\"")
                           .arg(adjustmentText(a))
                           .arg(a.postingRow)
                           .arg(a.amountToApply.format(2))
                           .arg(a.entryNumber)
                           .arg(a.status, a.reason)
                           .arg(a.apply)
                           .arg(a.rule.apply)
                           .arg(a.rule.applySecondary)
                           .arg(a.rule.applyReversal)
                           .arg(a.rule.applyZeroPayment)
                           .arg(a.rule.adjustmentCode, a.rule.statementNote);
            }
        }
    }
    return out.join(QLatin1Char('\n')).toUtf8() + '\n';
}

struct ReadFolders : EraTestFolders {
    ReadFolders()
    {
        import(fixturePath(QStringLiteral("remittance/basic.835")), {QStringLiteral("0001"), QString()}, QStringLiteral("ACME"));
    }
    void exec(const char *sql) { work.execute(QString::fromLatin1(sql)); }
};

}  // namespace

// The read model of a whole remittance: every claim with its lines, adjustments, rules, remark rules and
// segments, as the fixture's golden text. The carrier is stamped first, so the rules meet the
// adjustments; one rule names a code and note, one remark rule applies to zero payments, and rows of a
// claim or line that does not exist are left out.
TEST(EraWorkReader, ReadsTheRemittanceAsItsRowsWithTheirRules)
{
    ReadFolders f;
    EXPECT_TRUE(eraworkcarrier::carriesOther(f.work, QStringLiteral("ACME")));
    eraworkcarrier::stamp(f.work, QStringLiteral("ACME"));
    EXPECT_FALSE(eraworkcarrier::carriesOther(f.work, QStringLiteral("ACME")));
    f.exec(R"(UPDATE "ADJCODES" SET "AdjustmentCode" = 'WO', "StatementNote" = 'Fee schedule' WHERE "GroupCode" = 'CO' AND "ReasonCode" = '45')");
    f.exec(R"(UPDATE "REMCODES" SET "ApplyZeroPayment" = TRUE WHERE "RemarkCode" = 'N130')");
    f.exec(R"(INSERT INTO "ERA2110" ("ID2100", "ID2110", "PaymentAmount") VALUES (999, 1, 5))");
    f.exec(R"(INSERT INTO "CAS2110" ("ID2100", "ID2110", "GroupCode", "ReasonCode", "AdjustmentAmount") VALUES (1, 999, 'CO', '45', 1))");

    EraWorkReader reader(f.work);
    testsupport::ExpectGolden(QStringLiteral("remittance/basic.read"),
                              render(reader.header(), reader.claims({.remarkRules = true, .segments = true})));

    // Without the parts asked for, the claims come without segments and remark rules.
    const std::vector<EraWorkClaim> plain = reader.claims();
    ASSERT_FALSE(plain.empty());
    for (const EraWorkClaim &c : plain) {
        EXPECT_FALSE(c.moa.has_value());
        EXPECT_TRUE(c.amounts.empty() && c.adjustments.empty());
        for (const EraWorkLine &l : c.lines)
            EXPECT_FALSE(l.remarkAppliesToZeroPayment);
    }
}

TEST(EraWorkReader, CountsClaimsAndRulePairs)
{
    ReadFolders f;
    EraWorkReader reader(f.work);
    Query all(f.work, QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "ERA2100")"));
    all.exec();
    ASSERT_TRUE(all.next());
    EXPECT_EQ(reader.claimCount(), all.integer(QStringLiteral("n")));
    EXPECT_EQ(reader.claimCount(QStringLiteral("22")), 1);
    EXPECT_EQ(reader.claimCount(QStringLiteral("99")), 0);

    eraworkcarrier::stamp(f.work, QStringLiteral("ACME"));
    f.exec(R"(UPDATE "ADJCODES" SET "AdjustmentCode" = 'WO' WHERE "GroupCode" = 'CO' AND "ReasonCode" = '45')");
    const std::vector<EraWorkAdjustmentPair> all2 = reader.adjustmentPairs();
    const std::vector<EraWorkAdjustmentPair> open = reader.adjustmentPairs(QStringLiteral("ACME"), true);
    EXPECT_EQ(open.size() + 1, all2.size());
    for (const EraWorkAdjustmentPair &p : open)
        EXPECT_FALSE(p.groupCode == QLatin1String("CO") && p.reasonCode == QLatin1String("45"));
    EXPECT_TRUE(reader.adjustmentPairs(QStringLiteral("BARE")).empty());
    EXPECT_EQ(reader.remarkPairs(QStringLiteral("ACME")).size(), reader.remarkPairs().size());
    EXPECT_TRUE(reader.remarkPairs(QStringLiteral("BARE")).empty());
}

// A rule pair stored twice (the rule table edited by hand) gives every adjustment of the pair the rule
// with the smallest statement note, whatever order the rows were stored in, on either engine.
TEST(EraWorkReader, APairStoredTwiceTakesTheRuleWithTheSmallestNote)
{
    ReadFolders f;
    eraworkcarrier::stamp(f.work, QStringLiteral("ACME"));
    f.exec(R"(UPDATE "ADJCODES" SET "AdjustmentCode" = 'WO', "StatementNote" = 'Write off' WHERE "GroupCode" = 'CO' AND "ReasonCode" = '45')");
    f.exec(R"(INSERT INTO "ADJCODES" ("InsuranceCode", "GroupCode", "ReasonCode", "Apply", "AdjustmentCode", "StatementNote") )"
           R"(VALUES ('ACME', 'CO', '45', TRUE, 'FS', 'Fee schedule'))");
    int seen = 0;
    for (const EraWorkClaim &c : EraWorkReader(f.work).claims())
        for (const EraWorkLine &l : c.lines)
            for (const EraWorkAdjustment &a : l.adjustments)
                if (a.groupCode == QLatin1String("CO") && a.reasonCode == QLatin1String("45")) {
                    ++seen;
                    EXPECT_EQ(a.rule.adjustmentCode, QStringLiteral("FS"));
                    EXPECT_EQ(a.rule.statementNote, QStringLiteral("Fee schedule"));
                    EXPECT_TRUE(a.rule.apply);
                }
    EXPECT_GT(seen, 0);
}
