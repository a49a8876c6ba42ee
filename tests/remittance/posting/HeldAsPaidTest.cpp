// What a posting decides from the practice it decides in its turn. Two remittances of one payer pay
// the same charges: B is posted, A is reviewed while B's payments are there, so the review holds A's
// lines back as already paid. When B's posting is undone before A is posted, A's posting finds those
// lines paid no more and stops, asking for a new review, rather than naming B's check as having paid
// them; when A is posted first, the undo of B names A and its check, to be posted again. Either way
// the practice ends, after both are undone, as it began.

#include "ListedRemittances.h"

#include "platform/db/Query.h"
#include "tests/support/GoldenRows.h"

#include <gtest/gtest.h>

namespace {

struct TwoChecks {
    TwoChecks()
    {
        b = l.arrive(QStringLiteral("B.835"), QStringLiteral("1"));
        a = l.arrive(QStringLiteral("A.835"), QStringLiteral("2"), QStringLiteral("351.00"));   // another payment
        before = l.f.dumpPractice();
        EXPECT_TRUE(l.post(b).applied());
        // A's review, B posted: B's payments of the same amounts hold A's lines back.
        platform::db::Query(l.work(a), QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = 'Can not be posted', )"
                                                      R"("PostingReason" = 'Similar payment exists', "Apply" = :no )"
                                                      R"(WHERE "ID2100" IN (1, 6) AND "ID2110" = 1)"))
            .bind(QStringLiteral(":no"), false)
            .exec();
    }

    ListedRemittances l;
    int a = 0, b = 0;
    QByteArray before;
};

TEST(HeldAsPaid, APostingAfterTheUndoOfWhatHeldItsLinesBackAsksForANewReview)
{
    TwoChecks t;
    ASSERT_EQ(t.l.undo(t.b).unitsKept, 0);
    const QByteArray undone = t.l.f.dumpPractice();
    EXPECT_EQ(testsupport::FirstRowDifference(undone, t.before), "");

    const posting::PostingResult stale = t.l.post(t.a);
    EXPECT_TRUE(stale.reviewOutOfDate);
    EXPECT_FALSE(stale.applied());
    EXPECT_EQ(stale.stopMessage,
              QStringLiteral("Nothing was posted: the review is out of date. It held back 2 line(s) as already paid whose "
                             "payment is no longer in the practice (a posting was undone since the review): AAA000010 line 1 "
                             "(charge 101), AAA000014 line 1 (charge 141). Review the remittance again, then post."));
    EXPECT_EQ(testsupport::FirstRowDifference(t.l.f.dumpPractice(), undone), "");
    EXPECT_FALSE(t.l.row(t.a).isPosted());
}

TEST(HeldAsPaid, AnUndoThatFreesChargesAnotherPostingHeldBackNamesItAndItsCheck)
{
    TwoChecks t;
    const posting::PostingResult posted = t.l.post(t.a);
    ASSERT_TRUE(posted.stopMessage.isEmpty()) << posted.stopMessage.toStdString();
    EXPECT_FALSE(posted.complete());
    EXPECT_TRUE(posted.notPosted.join(QLatin1Char('\n')).contains(QLatin1String("AAA000010 line 1: payment of 80.00 not posted: its charge "
                                                                               "was already paid (check EFT778).")))
        << posted.notPosted.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(t.l.row(t.a).isPosted());

    const posting::UndoResult undo = t.l.undo(t.b);
    EXPECT_EQ(undo.unitsKept, 0);
    const QString said = undo.messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(said.contains(QLatin1String("EOB 2 (check EFT778) left ")) && said.contains(QLatin1String("Post EOB 2 again")))
        << said.toStdString();

    // Posted again without a new review: the lines held back are found paid no more, and no check is
    // named as having paid them.
    const posting::PostingResult again = t.l.post(t.a);
    EXPECT_TRUE(again.reviewOutOfDate) << again.summary().toStdString();
    EXPECT_FALSE(again.notPosted.join(QLatin1Char('\n')).contains(QLatin1String("already paid")));

    EXPECT_EQ(t.l.undo(t.a).unitsKept, 0);
    EXPECT_EQ(testsupport::FirstRowDifference(t.l.f.dumpPractice(), t.before), "");
}

}  // namespace
