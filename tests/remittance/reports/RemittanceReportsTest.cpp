#include "remittance/reports/RemittanceReports.h"

#include "EobFixture.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Now(QDate(2024, 3, 9), QTime(10, 15, 30));

// Expects a line holding every part, and returns it.
QString expectLine(const QStringList &lines, const QStringList &parts)
{
    const QString line = lineWith(lines, parts);
    EXPECT_FALSE(line.isEmpty()) << "no line with: " << parts.join(QStringLiteral(" / ")).toStdString() << "\nin:\n"
                                 << lines.join(QLatin1Char('\n')).toStdString();
    return line;
}

QStringList parts(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

}  // namespace

// The EOB of a remittance with claims, as printed: heading, every claim with its lines, adjustment
// and remark texts and totals exact to the cent, then the provider-level adjustments and the
// descriptions of the codes used.
TEST(RemittanceReports, EobPrintsClaimsProviderAdjustmentsAndDescriptions)
{
    EobFixture f;
    RemittanceReports reports(f.folders.work);
    const report::Document doc = reports.layoutEob(EraClaimFilter::all(), Now);
    EXPECT_EQ(doc.title, QStringLiteral("Tessaline EOB"));
    const QStringList lines = pdfLines(doc, f.folders.dir.path());

    for (const auto &expected : {
             parts({"Tessaline EOB"}),
             parts({"ACME HEALTH PLAN", "VALLEY FAMILY PRACTICE", "Check Amount:", "1234.56"}),
             parts({"PO BOX 100", "12 MAIN ST", "Payment Date:", "03/08/2024"}),
             parts({"SPRINGFIELD IL 62701", "RIVERTON IL 62702", "Check/EFT #:", "EFT0001234"}),
             parts({"ACME01", "NPI #:", "1234567893"}),
             // Texts wider than their column wrap inside it: the header, the second line's adjustments.
             parts({"Service", "MODS", "BILLED", "ALLOWED", "PAYMENT"}),
             parts({"Dates"}),
             // claim 1: two lines, the second with two remarks; forwarded to the crossover carrier
             parts({"SMITH, JOHN", "Policy ID W123456789", "ACCNT SMITHJ0001234", "ICN PCN0001"}),
             parts({"Provider:", "1234567893", "JONES"}),
             parts({"02/01", "02/01/2024", "99213", "25", "150.00", "120.00", "CO-45 30.00|CO-253 2.50|PR-1 17.50", "100.00"}),
             parts({"02/01", "02/02/2024", "71020", "26", "RT", "LT", "59", "150.00", "110.50",
                    "CO-45 40.00|CO-42 5.25|CO-97 4.25|PR-2", "100.50"}),
             parts({".00"}),
             parts({"Remarks", "N130|M15"}),
             parts({"Totals", "PT RESP 50.00", "300.00", "230.50", "200.50"}),
             parts({"Forwarded to SECONDARY MUTUAL"}),
             // claim 2: denied, no lines, nothing paid
             parts({"DENIED DOE, JANE", "ACCNT DOEJANE01235", "ICN PCN0002"}),
             parts({"Totals", "PT RESP .00", "80.00", ".00"}),
             // claim 3: a reversal, negative amounts
             parts({"REVERSAL SMITH, JOHN", "ACCNT SMITHJ0001236"}),
             parts({"01/15", "01/15/2024", "99212", "-100.00", "CO-45 -20.00", "-80.00"}),
             parts({"Totals", "-100.00", "-80.00"}),
             // provider-level adjustments and descriptions
             parts({"EOB level Payments/Adjustments"}),
             parts({"Reference ID", "Fiscal Period", "Adjustment Reason Code", "Provider Adjustment ID", "Adjustment"}),
             parts({"Amount"}),
             parts({"1234567893", "12/31/2024", "WO", "ABC123", "-25.00"}),
             parts({"1234567893", "12/31/2024", "FB", "10.25"}),
             parts({"1234567893", "12/31/2024", "L6", "INT1", "-3.50"}),
             parts({"Adjustment Descriptions"}),
             parts({"CO", "45", "Charge exceeds the fee schedule."}),
             parts({"PR", "1", "Deductible amount."}),
             parts({"Remark Code Descriptions"}),
             parts({"N130", "See the plan's"}),
             parts({"M15"}),
             parts({"Date/Time Created: 03/09/2024"}),
             parts({"Page: 1"}),
         })
        expectLine(lines, expected);
    // The line with one remark shows it; the line without any has no "Remarks" row.
    EXPECT_EQ(lines.filter(QStringLiteral("Remarks")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Forwarded to")).size(), 1);
    // The claims part, the provider part and the descriptions each start a page.
    EXPECT_EQ(doc.pages.size(), 4u);
}

// Without provider-level adjustments the EOB has no provider part; a filter that leaves no claim
// prints the provider part alone under the payer and payee heading.
TEST(RemittanceReports, ProviderPartOnlyWithItsRowsOrAlone)
{
    EobFixture f;
    f.dropProviderAdjustments();
    RemittanceReports reports(f.folders.work);
    QStringList lines = pdfLines(reports.layoutEob(EraClaimFilter::denied(), Now), f.folders.dir.path());
    expectLine(lines, parts({"DENIED DOE, JANE"}));
    EXPECT_TRUE(lineWith(lines, parts({"SMITH, JOHN"})).isEmpty());
    EXPECT_TRUE(lineWith(lines, parts({"EOB level Payments/Adjustments"})).isEmpty());
    expectLine(lines, parts({"Adjustment Descriptions"}));

    EobFixture g;
    RemittanceReports alone(g.folders.work);
    const report::Document doc = alone.layoutEob(EraClaimFilter::account(QStringLiteral("NOBODY'S")), Now);
    lines = pdfLines(doc, g.folders.dir.path());
    expectLine(lines, parts({"ACME HEALTH PLAN", "VALLEY FAMILY PRACTICE", "Check Amount:", "1234.56"}));
    expectLine(lines, parts({"EOB level Payments/Adjustments"}));
    expectLine(lines, parts({"L6", "INT1", "-3.50"}));
    EXPECT_TRUE(lineWith(lines, parts({"Adjustment Descriptions"})).isEmpty());
    EXPECT_TRUE(lineWith(lines, parts({"MODS", "BILLED"})).isEmpty());
    EXPECT_EQ(doc.pages.size(), 1u);
}

// The claims filters select by claim status, patient account (literally, quotes included) and the
// review's Status.
TEST(RemittanceReports, ClaimFilters)
{
    EobFixture f;
    f.folders.work.execute(QStringLiteral(R"(UPDATE "ERA2100" SET "PatientControl" = 'O''BRIEN'' OR 1=1' WHERE "ID2100" = 3)"));
    struct Case {
        EraClaimFilter filter;
        QStringList accounts;
    } cases[] = {
        {EraClaimFilter::all(), {"SMITHJ0001234", "DOEJANE01235", "O'BRIEN' OR 1=1"}},
        {EraClaimFilter::denied(), {"DOEJANE01235"}},
        {EraClaimFilter::reversals(), {"O'BRIEN' OR 1=1"}},
        {EraClaimFilter::account(QStringLiteral("O'BRIEN' OR 1=1")), {"O'BRIEN' OR 1=1"}},
        {EraClaimFilter::account(QStringLiteral("O'BRIEN")), {}},
        {EraClaimFilter::postable(), {"SMITHJ0001234"}},
        {EraClaimFilter::notPostable(), {"DOEJANE01235", "O'BRIEN' OR 1=1"}},
    };
    for (const Case &c : cases) {
        RemittanceReports reports(f.folders.work);
        const report::Document doc = reports.layoutPosting(c.filter, Now);
        QStringList accounts;
        for (const report::PlacedBand *band : doc.bandsNamed(QStringLiteral("claim")))
            accounts << band->items.at(1).text;
        EXPECT_EQ(accounts, c.accounts) << c.accounts.join(QLatin1Char(',')).toStdString();
    }
}

// The posting report: each claim's reason and payer sequence, each line's and adjustment's reason,
// amount and apply flag, coloured by what the posting does, and totals of what applies only.
TEST(RemittanceReports, PostingReportShowsReasonsAmountsApplyFlagsAndTotals)
{
    EobFixture f;
    RemittanceReports reports(f.folders.work);
    const report::Document doc = reports.layoutPosting(EraClaimFilter::all(), Now);
    EXPECT_EQ(doc.title, QStringLiteral("Autopost Detail Report"));
    const QStringList lines = pdfLines(doc, f.folders.dir.path());
    for (const auto &expected : {
             parts({"Autopost Detail Report"}),
             parts({"ACME HEALTH PLAN", "VALLEY FAMILY PRACTICE", "Check Amount:", "1234.56"}),
             parts({"SMITHJ0001234", "SMITH, JOHN", "Pay Seq 1"}),
             parts({"02/01/2024", "99213", "25", "Charge ID found by query", "150.00", "100.00", "Yes"}),
             // A description wider than its column wraps inside it.
             parts({"CO-45 Charge exceeds the fee", "30.00", "Yes"}),
             parts({"schedule."}),
             parts({"CO-253", "No adjustment code", "2.50", "No"}),
             parts({"PR-1 Deductible amount.", "Not marked to apply Primary", "17.50", "No"}),
             parts({"02/01/2024", "71020", "26", "RT", "LT", "59", "150.00", "100.50", "Yes"}),
             parts({"CO-42 Charge exceeds the fee", "5.25", "Yes"}),
             parts({"maximum."}),
             parts({"PR-2 Coinsurance amount.", ".00", "No"}),
             parts({"DOEJANE01235", "DOE, JANE : DENIED", "Non-Payment of claim", "Pay Seq 0"}),
             parts({"SMITHJ0001236", "SMITH, JOHN : REVERSAL", "Chart Number not found."}),
             parts({"01/15/2024", "99212", "-100.00", "-80.00", "No"}),
             parts({"CO-45 Charge exceeds the fee", "-20.00", "Yes"}),
             // 100.00 + 100.50; 30.00 + 40.00 + 5.25 - 20.00
             parts({"Total Payments Applied: 200.50"}),
             parts({"Total Adjustments Applied: 55.25"}),
             // The provider-level adjustments, which the posting does not post.
             parts({"Provider-level adjustment WO ABC123: -25.00 not posted"}),
             parts({"Provider-level adjustment FB: 10.25 not posted"}),
             parts({"Provider-level adjustment L6 INT1: -3.50 not posted"}),
         })
        expectLine(lines, expected);
    // The apply flags print as words the clerk reads.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("True")) || line.contains(QStringLiteral("False"))) << line.toStdString();
    EXPECT_EQ(reports.paymentsApplied(), platform::Money::fromUnits(2005000));
    EXPECT_EQ(reports.adjustmentsApplied(), platform::Money::fromUnits(552500));

    // Colours: a posted line green, an applied one in the normal colour, one that does not apply red;
    // an adjustment that does not apply red unless it is the patient's share (reasons 2 and 3).
    const auto colours = [&doc](const QString &band) {
        QList<QColor> out;
        for (const report::PlacedBand *b : doc.bandsNamed(band))
            out << b->item(QStringLiteral("apply"))->color;
        return out;
    };
    const QColor normal(Qt::black);
    EXPECT_EQ(colours(QStringLiteral("serviceLine")), (QList<QColor>{normal, RemittanceReports::Green, RemittanceReports::Red}));
    // CO-45, CO-253, PR-1 | CO-45, CO-42, CO-97, PR-2 | CO-45 of the reversal
    EXPECT_EQ(colours(QStringLiteral("adjustment")),
              (QList<QColor>{normal, RemittanceReports::Red, RemittanceReports::Red, normal, normal, RemittanceReports::Red, normal,
                             normal}));
}

// "Not posted" lists every line the review marked as not postable, with its reason: the lines of the
// claims it refused, and of a claim that can be posted, the lines that can not (and only those).
TEST(RemittanceReports, NotPostedListsEveryLineThatCanNotBePosted)
{
    EobFixture f;
    f.folders.work.execute(QStringLiteral(R"(UPDATE "ERA2100" SET "PostingReason" = 'Can not be completely posted' WHERE "ID2100" = 1)"));
    f.folders.work.execute(QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = 'Can not be posted', "PostingReason" = 'Date of Service mismatch', )"
                                          R"("Apply" = FALSE WHERE "ID2100" = 1 AND "ProcedureCode" = '71020')"));
    RemittanceReports reports(f.folders.work);
    const report::Document doc = reports.layoutPosting(EraClaimFilter::notPostable(), Now);
    QStringList claims, lines;
    for (const report::PlacedBand *band : doc.bandsNamed(QStringLiteral("claim")))
        claims << band->items.at(1).text;
    for (const report::PlacedBand *band : doc.bandsNamed(QStringLiteral("serviceLine")))
        lines << band->item(QStringLiteral("procedure"))->text + QLatin1Char(' ') + band->item(QStringLiteral("reason"))->text;
    EXPECT_EQ(claims, (QStringList{"SMITHJ0001234", "DOEJANE01235", "SMITHJ0001236"}));
    // The postable line of the first claim is left out; the refused claims' lines are all there.
    EXPECT_EQ(lines.first(), QStringLiteral("71020 Date of Service mismatch"));
    EXPECT_EQ(lines.size(), qsizetype(reports.layoutPosting(EraClaimFilter::all(), Now).bandsNamed(QStringLiteral("serviceLine")).size()) - 1);
}

// The posting report names each date as what it is: the check's (or transfer's) date and the posting
// date its rows carry; without a posting date it prints none.
TEST(RemittanceReports, PostingReportNamesTheChecksDateAndThePostingDate)
{
    EobFixture f;
    RemittanceReports reports(f.folders.work);
    const QStringList lines = pdfLines(reports.layoutPosting(EraClaimFilter::all(), Now, QDate(2024, 3, 20)), f.folders.dir.path());
    expectLine(lines, parts({"PO BOX 100", "12 MAIN ST", "Check/EFT Date:", "03/08/2024"}));
    expectLine(lines, parts({"ACME01", "NPI #:", "1234567893", "Posting Date:", "03/20/2024"}));
    EXPECT_TRUE(lineWith(lines, parts({"Payment Date:"})).isEmpty());

    const QStringList undated = pdfLines(reports.layoutPosting(EraClaimFilter::all(), Now), f.folders.dir.path());
    EXPECT_TRUE(lineWith(undated, parts({"Posting Date:"})).isEmpty());
}

// Filters total only the rows they print; a filter that leaves no claim prints the title and a zero
// summary.
TEST(RemittanceReports, PostingTotalsFollowTheFilter)
{
    EobFixture f;
    struct Case {
        EraClaimFilter filter;
        const char *payments, *adjustments;
    } cases[] = {
        {EraClaimFilter::postable(), "200.50", "75.25"},
        {EraClaimFilter::notPostable(), "0.00", "-20.00"},
        {EraClaimFilter::account(QStringLiteral("NOBODY")), "0.00", "0.00"},
    };
    for (const Case &c : cases) {
        RemittanceReports reports(f.folders.work);
        const QStringList texts = reports.layoutPosting(c.filter, Now).texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Autopost Detail Report")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Total Payments Applied: ") + QLatin1String(c.payments))) << c.payments;
        EXPECT_TRUE(texts.contains(QStringLiteral("Total Adjustments Applied: ") + QLatin1String(c.adjustments))) << c.adjustments;
    }
}

// The legend: the descriptions of the adjustment and remark codes, whatever the claims.
TEST(RemittanceReports, LegendIsTheTwoDescriptionParts)
{
    EobFixture f(false);
    RemittanceReports reports(f.folders.work);
    const report::Document doc = reports.layoutLegend(Now);
    const QStringList lines = pdfLines(doc, f.folders.dir.path());
    expectLine(lines, parts({"Adjustment Descriptions"}));
    expectLine(lines, parts({"CO", "97", "Included in another service."}));
    expectLine(lines, parts({"Remark Code Descriptions"}));
    expectLine(lines, parts({"N130", "See the plan's"}));
    EXPECT_TRUE(lineWith(lines, parts({"SMITH, JOHN"})).isEmpty());
    EXPECT_TRUE(lineWith(lines, parts({"EOB level Payments/Adjustments"})).isEmpty());
    EXPECT_EQ(doc.pages.size(), 2u);
}
