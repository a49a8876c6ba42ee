#include "transmission/billing/ClaimBillingMarker.h"

#include "core/data/VerificationTables.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"
#include "tests/transmission/SendTestParts.h"

#include <gtest/gtest.h>

#include <QDir>

using platform::db::Query;

namespace {

// The demo practice's special claims: 1 (MEDIGAP1, Medicare with a Medigap crossover, ready to
// send) and 2 (SECOND01, primary paid, ready for the secondary carrier). Its receiver DEMO01 is
// in test mode.
class DemoPracticeBilling : public ::testing::Test {
protected:
    DemoPracticeBilling() { openDemoPractice(dm, dir.path() + QStringLiteral("DEMO/")); }

    // The claim as the build wrote it into CVVerify.
    void verify(int claim, const QString &chart, const QString &insurance)
    {
        dm.verify.AddCVVerify({"DEMO01", "0001", QString::number(claim), "11", "Y", "Y", chart, "", "", "", "A", insurance, "DR1"});
    }

    QStringList claimState(int claim)
    {
        Query q(dm.connDatapath, QStringLiteral(R"(SELECT * FROM "MWCLA" WHERE "Claim Number" = :c)"));
        q.bind(":c", claim).exec();
        if (!q.next())
            return {};
        return {q.text("Claim Status 1"), q.date("Primary Billing Date").toString(Qt::ISODate),
                q.text("Claim Status 2"), q.date("Secondary Billing Date").toString(Qt::ISODate)};
    }

    int notesOf(int claim)
    {
        Query q(dm.connDatapath, QStringLiteral(
            R"(SELECT COUNT(*) FROM "MWTRN" WHERE "Claim Number" = :c AND "Procedure Code" = 'BILL' AND "Date Created" = :d)"));
        q.bind(":c", claim).bind(":d", clock.today()).exec();
        return q.next() ? q.value(0).toInt() : -1;
    }

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2011, 11, 2), QTime(9, 30))};
    TdmQuery dm{clock};
};

TEST_F(DemoPracticeBilling, PrimaryMedigapClaimIsMarkedOnlyWhenProductionIsAssumed)
{
    verify(1, QStringLiteral("MEDIGAP1"), QStringLiteral("MCR01"));
    dm.verify.updtMedigap(1);
    const QStringList before = claimState(1);

    ClaimBillingMarker marker(dm, clock);
    EXPECT_EQ(marker.SetBillStatus1(QStringLiteral("DEMO01"), false).claimsMarked, 0);
    EXPECT_EQ(claimState(1), before);

    EXPECT_EQ(marker.SetBillStatus1(QStringLiteral("DEMO01"), true), (ClaimBillingMarker::Result{1, 2}));
    EXPECT_EQ(claimState(1), QStringList({"2", "2011-11-02", "2", "2011-11-02"}));
    EXPECT_EQ(notesOf(1), 2);
}

TEST_F(DemoPracticeBilling, SecondaryClaimKeepsItsPrimaryBilling)
{
    verify(2, QStringLiteral("SECOND01"), QStringLiteral("MGP01"));
    const QStringList before = claimState(2);
    ASSERT_FALSE(before.isEmpty());

    EXPECT_EQ(ClaimBillingMarker(dm, clock).SetBillStatus2(QStringLiteral("DEMO01"), true), (ClaimBillingMarker::Result{1, 1}));
    EXPECT_EQ(claimState(2), QStringList({before[0], before[1], "2", "2011-11-02"}));
    EXPECT_EQ(notesOf(2), 1);
}

}  // namespace
