// A payment received twice (two rows of the 835 list paying the same) is posted once: the repeat is
// refused while the other is posted, asked for once that posting was undone, and a payment that only
// shares the trace number posts as any other.

#include "ListedRemittances.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingLedger.h"
#include "tests/support/GoldenRows.h"

#include <gtest/gtest.h>

namespace {

const QDate May7(2026, 5, 7), May8(2026, 5, 8);

void setDay(ListedRemittances &l, const QDate &day) { l.f.clock.set(QDateTime(day, QTime(10, 0))); }

TEST(DuplicatePosting, TheRepeatIsRefusedWhileTheFirstIsPostedAndAskedForOnceThatIsUndone)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int again = l.arrive(QStringLiteral("B.835"), QStringLiteral("1"));    // the same file, another name
    const int other = l.arrive(QStringLiteral("C.835"), QStringLiteral("3"), QStringLiteral("300.00"));
    ASSERT_EQ(first, 1);
    EXPECT_EQ(l.row(again).duplicateOf, first);
    EXPECT_EQ(l.row(other).duplicateOf, 0);
    const QByteArray before = l.f.dumpPractice();

    setDay(l, May7);
    ASSERT_TRUE(l.post(first).applied());
    EXPECT_EQ(l.row(first).postedOn, May7);
    const QByteArray posted = l.f.dumpPractice();

    const posting::PostingResult refused = l.post(again);
    EXPECT_TRUE(refused.duplicate);
    EXPECT_FALSE(refused.needsConfirmation);
    EXPECT_FALSE(refused.applied());
    EXPECT_EQ(refused.stopMessage, QStringLiteral("This remittance was already posted as EOB 1 on 05/07/2026. It is not posted again."));
    EXPECT_EQ(l.f.dumpPractice(), posted);
    EXPECT_FALSE(posting::PostingLedger(l.work(again)).holdsPosting());
    EXPECT_FALSE(l.row(again).postedOn.isValid());
    // Asked or not, a posted repeat stays refused.
    EXPECT_TRUE(l.post(again, true).duplicate);

    // The same trace number for another amount is another payment.
    const posting::PostingResult otherPosting = l.post(other);
    EXPECT_FALSE(otherPosting.duplicate) << otherPosting.stopMessage.toStdString();
    EXPECT_GT(otherPosting.linesPosted, 0);
    EXPECT_EQ(l.undo(other).unitsKept, 0);
    EXPECT_EQ(l.f.dumpPractice(), posted);

    setDay(l, May8);
    EXPECT_EQ(l.undo(first).unitsKept, 0);
    EXPECT_EQ(l.f.dumpPractice(), before);
    EXPECT_EQ(l.row(first).undoneOn, May8);
    EXPECT_FALSE(l.row(first).isPosted());

    const posting::PostingResult asked = l.post(again);
    EXPECT_TRUE(asked.duplicate);
    EXPECT_TRUE(asked.needsConfirmation);
    EXPECT_EQ(asked.stopMessage, QStringLiteral("EOB 1 holds the same remittance (received 05/06/2026). It was posted on "
                                                "05/07/2026 and that posting was undone on 05/08/2026. Post this one?"));
    EXPECT_EQ(l.f.dumpPractice(), before);
    EXPECT_FALSE(l.row(again).postedOn.isValid());

    ASSERT_TRUE(l.post(again, true).applied());
    EXPECT_EQ(l.row(again).postedOn, May8);
    // Posting the rest of its own lines needs no question; the first one is now the repeat.
    EXPECT_FALSE(l.post(again).duplicate);
    EXPECT_EQ(l.post(first).stopMessage, QStringLiteral("This remittance was already posted as EOB 2 on 05/08/2026. It is not posted again."));
}

// The same check received through another 835 list (another receiver's, another workstation's),
// whose guard cannot see this list: the practice holds its deposit, so it gets no second one and the
// clerk is told where and when it was posted. Once that posting is undone, the check posts.
TEST(DuplicatePosting, ACheckThePracticeHoldsIsNotPostedAgainThroughAnotherList)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int again = l.arrive(QStringLiteral("B.835"), QStringLiteral("2"));
    const QByteArray before = l.f.dumpPractice();
    setDay(l, May7);
    ASSERT_TRUE(l.post(first).applied());
    const QByteArray posted = l.f.dumpPractice();
    const int deposit = l.f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt();

    setDay(l, May8);
    auto elsewhere = [&] { return posting::EraPosting(l.work(again), {}, l.f.practiceDb, l.f.clock).post(l.f.settings); };
    const posting::PostingResult refused = elsewhere();
    EXPECT_TRUE(refused.duplicate);
    EXPECT_FALSE(refused.needsConfirmation);
    EXPECT_EQ(refused.stopMessage, QStringLiteral("Check EFT778 of ACME HEALTH (350.00) is already in the practice: it was "
                                                  "posted on 05/07/2026 into deposit %1. It is not posted again.").arg(deposit));
    EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), posted), "");
    EXPECT_FALSE(posting::PostingLedger(l.work(again)).holdsPosting());

    EXPECT_EQ(l.undo(first).unitsKept, 0);
    ASSERT_TRUE(elsewhere().applied());
    EXPECT_EQ(posting::EraPostingUndo(l.work(again), {}, l.f.practiceDb, &l.f.clock).undo().unitsKept, 0);
    EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), before), "");
}

TEST(DuplicatePosting, APostingThatWritesNothingLeavesTheRowAsItWas)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int again = l.arrive(QStringLiteral("B.835"), QStringLiteral("2"));
    l.work(first).execute(QStringLiteral(R"(UPDATE "ERA1000" SET "InsuranceCode" = '')"));
    EXPECT_EQ(l.post(first).stopMessage, QStringLiteral("Unable to post EOB, Insurance Company Unknown"));
    EXPECT_FALSE(l.row(first).postedOn.isValid());
    EXPECT_FALSE(l.post(again).duplicate);
}

TEST(DuplicatePosting, AnUndoThatFindsNothingToTakeBackLeavesTheRemittancePosted)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int again = l.arrive(QStringLiteral("B.835"), QStringLiteral("2"));
    ASSERT_TRUE(l.post(first).applied());
    // Its posting record lost (working tables deleted and read again): the payment is still in the practice.
    l.work(first).execute(QStringLiteral(R"(DELETE FROM "POSTCHANGES")"));
    l.work(first).execute(QStringLiteral(R"(DELETE FROM "POSTUNITS")"));
    EXPECT_EQ(l.undo(first).unitsUndone, 0);
    EXPECT_TRUE(l.row(first).isPosted());
    EXPECT_TRUE(l.post(again).duplicate);
    EXPECT_FALSE(l.post(again).needsConfirmation);
}

TEST(DuplicatePosting, AnUndoLeavesTheRemittancePostedWhileAnotherChartPrefixHoldsItsPosting)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int again = l.arrive(QStringLiteral("B.835"), QStringLiteral("2"));   // a resend in a new envelope
    ASSERT_TRUE(l.post(first, false, QStringLiteral("AB")).applied());
    // The folder without the prefix has nothing of its own to take back.
    EXPECT_EQ(l.undo(first).unitsUndone, 0);
    EXPECT_TRUE(l.row(first).isPosted());
    EXPECT_TRUE(l.post(again).duplicate);
    EXPECT_EQ(l.undo(first, QStringLiteral("AB")).unitsKept, 0);
    EXPECT_FALSE(l.row(first).isPosted());
    EXPECT_TRUE(l.post(again).needsConfirmation);
}

}  // namespace
