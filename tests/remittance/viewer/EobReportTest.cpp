// The EOB report of a remittance read from its working tables: the heading, each claim with its lines,
// adjustments, remarks and totals, the code descriptions; without claims the provider-level part alone.

#include "RemittanceFixture.h"

#include "remittance/viewer/EobReport.h"
#include "remittance/viewer/RemittanceFiler.h"
#include "remittance/viewer/RemittanceList.h"

#include <gtest/gtest.h>

using fixture835::Set;

namespace {

// Each test starts from a remittance already taken through the whole path: filed as an 835, given
// an insurance, and read into the working tables behind work. The tests then only lay out the
// report from those tables, changing the claim filter. The two claims have status 1 and status 4,
// and the report prints the second as denied.
class EobReportTest : public ::testing::Test {
protected:
    EobReportTest() : list({f.eobs, f.own, f.product, f.practice}, f.reportsFolder())
    {
        // The list is opened before the file is added, and the row is then fetched by the ID the
        // filer returned. The insurance is chosen before prepareWork() fills the working tables.
        list.open();
        Set set{QStringLiteral("0001")};
        set.claimStatuses = {QStringLiteral("1"), QStringLiteral("4")};
        const auto out = RemittanceFiler(f.eobs, f.remittanceFolder())
                             .AddFile(f.arrive(QStringLiteral("E.835"), fixture835::interchange(QStringLiteral("4"), {set})),
                                      QDate(2024, 3, 20));
        EobRow eob = *list.row(out.ids.at(0));
        list.chooseInsurance(eob, QStringLiteral("ACME"));
        list.prepareWork(eob, {}, work);
    }
    QStringList texts(RemittanceList::ClaimFilter filter)
    {
        return eobreport::layoutEob(EobReportRows::read(work, filter), now).texts();
    }

    // Declared before list, which is constructed from the connections and the reports folder of f.
    RemittanceFolders f;
    RemittanceList list;
    platform::db::Connection work;
    // A fixed time, so that the "Date/Time Created" line can be compared exactly.
    const QDateTime now{QDate(2024, 3, 21), QTime(10, 0)};
};

TEST_F(EobReportTest, ClaimsWithTheirLinesAdjustmentsRemarksAndTotals)
{
    const QStringList t = texts(RemittanceList::ClaimFilter::All);
    for (const char *expected : {"Tessaline EOB", "ACME HEALTH PLAN", "VALLEY PRACTICE", "NPI #:", "1234567893", "100.00",
                                 "03/08/2024", "CHK100", "DOE, JANE", "DENIED DOE, JANE", "ACCNT CHART001-1", "ICN ICN002",
                                 "CO-45 10.00", "CO-50 50.00", "Remarks", "N130", "Totals", "PT RESP .00", "40.00", ".00",
                                 "Adjustment Descriptions", "Charge exceeds the fee schedule.", "Remark Code Descriptions",
                                 "Date/Time Created: 03/21/2024 10:00:00 AM"}) {
        // contains() on a string list matches whole entries only, so "40.00" must be printed as a
        // text of its own and not merely occur inside a longer one.
        EXPECT_TRUE(t.contains(QLatin1String(expected))) << expected << "\n" << t.join(QLatin1Char('\n')).toStdString();
    }
    // No provider adjustments: that part prints nothing.
    EXPECT_FALSE(t.contains(QStringLiteral("EOB level Payments/Adjustments")));

    const QStringList denied = texts(RemittanceList::ClaimFilter::Denied);
    EXPECT_TRUE(denied.contains(QStringLiteral("DENIED DOE, JANE")));
    // The account line belongs to the claim that was not denied, so the filter must drop it.
    EXPECT_FALSE(denied.contains(QStringLiteral("ACCNT CHART001-1")));
}

TEST_F(EobReportTest, WithoutClaimsTheProviderPartPrintsUnderTheHeading)
{
    // Neither claim is a reversal, so this filter leaves the report without claims, and the
    // provider part appears that the full report left out.
    const QStringList t = texts(RemittanceList::ClaimFilter::Reversals);
    EXPECT_TRUE(t.contains(QStringLiteral("EOB level Payments/Adjustments")));
    EXPECT_TRUE(t.contains(QStringLiteral("Check Amount:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Totals")));

    const QStringList legend = eobreport::layoutLegend(EobReportRows::read(work, RemittanceList::ClaimFilter::All), now).texts();
    EXPECT_TRUE(legend.contains(QStringLiteral("Adjustment Descriptions")));
    EXPECT_TRUE(legend.contains(QStringLiteral("Remark Code Descriptions")));
    EXPECT_FALSE(legend.contains(QStringLiteral("Totals")));
}

}  // namespace
