// A payment received twice (two rows of the 835 list paying the same) is posted once: the repeat is
// refused while the other is posted, asked for once that posting was undone, and a payment that only
// shares the trace number posts as any other.

#include "ListedRemittances.h"

#include "platform/db/Query.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingWorkStore.h"
#include "tests/support/GoldenRows.h"

#include <gtest/gtest.h>

namespace {

using platform::db::Query;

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

// A carrier of the practice paying with the fixture's codes, under `payerId` ("EMC Payor Number").
void addCarrier(ListedRemittances &l, const QString &code, const QString &payerId)
{
    Query(l.f.practiceDb, QStringLiteral(R"(INSERT INTO "MWINS" ("Code", "Name", "EMC Payor Number", "Default Payment Code", )"
                                         R"("Default Write Off Code", "Default Withhold Code", "Default Deductible Code", )"
                                         R"("Default Take Back Code") VALUES (:code, 'Acme Health', :payer, 'INSPAY', 'WO', 'WH', 'DED', 'TB'))"))
        .bind(QStringLiteral(":code"), code)
        .bind(QStringLiteral(":payer"), payerId)
        .exec();
}

// The check of row `id` posted as it would be through another 835 list, after `change` made that
// copy differ from the first.
posting::PostingResult postCopy(ListedRemittances &l, int id, const QString &change)
{
    if (!change.isEmpty())
        l.work(id).execute(change);
    return posting::EraPosting(l.work(id), {}, l.f.practiceDb, l.f.clock).post(l.f.settings);
}

// Copies of one check differ in the spelling of its number (case, blanks, punctuation, leading
// zeros), the payment date they carry and the carrier row the payer was mapped to; each is the check
// the practice holds and writes nothing. A check of the same number and amount from a carrier whose
// payer ID differs may be another payer's or this one mapped to another carrier: which cannot be
// told, so it is refused too, naming the deposit, and the clerk decides.
TEST(DuplicatePosting, ACopyOfTheCheckIsKnownHoweverItIsSpeltDatedOrMapped)
{
    ListedRemittances l;
    l.f.practiceDb.execute(QStringLiteral(R"(UPDATE "MWINS" SET "EMC Payor Number" = 'ACME1' WHERE "Code" = 'ACME')"));
    addCarrier(l, QStringLiteral("ZACME"), QStringLiteral("acme1"));   // a second row of the same payer
    addCarrier(l, QStringLiteral("NOIDS"), QString());                  // a row the practice holds no payer ID for
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    setDay(l, May7);
    ASSERT_TRUE(l.post(first).applied());
    const QByteArray posted = l.f.dumpPractice();
    const int deposit = l.f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt();

    struct Copy {
        const char *change;
        const char *checkShown;
    };
    const Copy copies[] = {
        {R"(UPDATE "ERA1000" SET "CheckEFTNumber" = 'eft778')", "eft778"},
        {R"(UPDATE "ERA1000" SET "CheckEFTNumber" = ' EFT778')", " EFT778"},
        {R"(UPDATE "ERA1000" SET "CheckEFTNumber" = '00EFT778')", "00EFT778"},
        {R"(UPDATE "ERA1000" SET "CheckEFTNumber" = 'EFT 778')", "EFT 778"},
        {R"(UPDATE "ERA1000" SET "CheckEFTNumber" = 'EFT-778')", "EFT-778"},
        {R"(UPDATE "ERA1000" SET "CheckEFTNumber" = 'eft.778')", "eft.778"},
        {R"(UPDATE "ERA1000" SET "PaymentDate" = '2026-05-02')", "EFT778"},
        {R"(UPDATE "ERA1000" SET "InsuranceCode" = 'ZACME')", "EFT778"},
        {R"(UPDATE "ERA1000" SET "InsuranceCode" = 'NOIDS')", "EFT778"},
    };
    setDay(l, May8);
    int isa = 10;
    for (const Copy &copy : copies) {
        SCOPED_TRACE(copy.change);
        const int id = l.arrive(QStringLiteral("copy%1.835").arg(isa), QString::number(isa));
        ++isa;
        const posting::PostingResult refused = postCopy(l, id, QString::fromLatin1(copy.change));
        EXPECT_TRUE(refused.duplicate);
        EXPECT_EQ(refused.stopMessage, QStringLiteral("Check %1 of ACME HEALTH (350.00) is already in the practice: it was "
                                                      "posted on 05/07/2026 into deposit %2. It is not posted again.")
                                           .arg(QString::fromLatin1(copy.checkShown))
                                           .arg(deposit));
        EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), posted), "");
    }

    // Mapped to a carrier whose payer ID differs (payer IDs held for both): refused, naming the deposit.
    addCarrier(l, QStringLiteral("OTHER"), QStringLiteral("OTHER9"));
    const QByteArray withOther = l.f.dumpPractice();
    const int other = l.arrive(QStringLiteral("other.835"), QStringLiteral("40"));
    const posting::PostingResult untold = postCopy(l, other, QStringLiteral(R"(UPDATE "ERA1000" SET "InsuranceCode" = 'OTHER')"));
    EXPECT_TRUE(untold.duplicate);
    EXPECT_EQ(untold.stopMessage, QStringLiteral("Check EFT778 of ACME HEALTH (350.00) may be in the practice already: one deposit "
                                                 "carries a check of the same number and amount (deposit %1 of carrier ACME, made "
                                                 "by a posting on 05/07/2026). Whether that is this check cannot be told, so it is "
                                                 "not posted: enter it by hand, or, if it is this check, post it into that deposit "
                                                 "by hand.").arg(deposit));
    EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), withOther), "");
    EXPECT_EQ(posting::PostingWorkStore(l.work(other)).header().depositId, 0);
}

// Numbers the engines' string functions would tell apart are one check: leading zeros, inner blanks
// and punctuation, and letters beyond ASCII in either case.
TEST(DuplicatePosting, NumbersSpeltApartAreOneCheck)
{
    ListedRemittances l;
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    l.work(first).execute(QStringLiteral(R"(UPDATE "ERA1000" SET "CheckEFTNumber" = '12345Ä')"));
    ASSERT_TRUE(l.post(first).applied());
    const QByteArray posted = l.f.dumpPractice();
    int isa = 10;
    for (const char *spelt : {"0012345ä", "12 345Ä", "12-345ä", "12.345 Ä", "012,345Ä"}) {
        SCOPED_TRACE(spelt);
        const int id = l.arrive(QStringLiteral("copy%1.835").arg(isa), QString::number(isa));
        ++isa;
        const posting::PostingResult refused =
            postCopy(l, id, QStringLiteral(R"(UPDATE "ERA1000" SET "CheckEFTNumber" = '%1')").arg(QString::fromUtf8(spelt)));
        EXPECT_TRUE(refused.duplicate);
        EXPECT_TRUE(refused.stopMessage.contains(QLatin1String("is already in the practice"))) << refused.stopMessage.toStdString();
        EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), posted), "");
    }
}

// The check keyed by hand under one carrier and one payer sequence (here: posted, its deposit then
// taken for one keyed by hand), and a copy of it mapped to another carrier row of the payer, where
// that carrier is the first claim's Insurance 2: no charge the check paid is paid by it again, under
// either sequence, the reversal and its correction included, and the copy makes no deposit.
TEST(DuplicatePosting, AChargeIsNeverPaidTwiceByOneCheckUnderAnyPayerSequence)
{
    ListedRemittances l;
    addCarrier(l, QStringLiteral("OTHER"), QString());
    const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
    const int copy = l.arrive(QStringLiteral("B.835"), QStringLiteral("2"));
    ASSERT_TRUE(l.post(first).applied());
    const int deposit = l.f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt();
    l.f.practiceDb.execute(QStringLiteral(R"(UPDATE "MWDEP" SET "Description" = 'Keyed by hand' WHERE "Entry Number" = %1)").arg(deposit));
    const QByteArray posted = l.f.dumpPractice();

    // The copy's review found the payer as the second insurance of the first claim.
    l.work(copy).execute(QStringLiteral(R"(UPDATE "ERA2100" SET "ClmSeq" = 2 WHERE "ID2100" = 1)"));
    l.work(copy).execute(QStringLiteral(R"(UPDATE "ERA1000" SET "InsuranceCode" = 'OTHER')"));
    // Posted again as its clerk would, with the lines the first try held back marked so.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const posting::PostingResult again = postCopy(l, copy, QString());
        EXPECT_FALSE(again.duplicate) << again.stopMessage.toStdString();
        EXPECT_EQ(again.linesPosted, 0) << again.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), posted), "");
        EXPECT_EQ(posting::PostingWorkStore(l.work(copy)).header().depositId, deposit);
    }
}

// A check keyed in by hand first (its deposit, and the payments of its first claim applied from it),
// then posted from its 835: the posting applies the rest from that deposit, pays nothing twice, and
// makes no deposit of its own: the practice holds what posting the check alone leaves, the deposit's
// description aside. Keyed whole by hand, the posting writes nothing. Its undo leaves the clerk's work.
TEST(DuplicatePosting, ACheckKeyedByHandTakesTheRestOfItsPaymentsFromItsDeposit)
{
    const QString byHand = QStringLiteral(R"(UPDATE "MWDEP" SET "Description" = 'Keyed by hand' WHERE "Check Number" = 'EFT778')");
    // What posting the whole check leaves, its deposit described as keyed by hand.
    QByteArray whole;
    posting::PostingResult alone;
    {
        ListedRemittances l;
        alone = l.post(l.arrive(QStringLiteral("A.835"), QStringLiteral("1")));
        ASSERT_GT(alone.linesPosted, 1);
        l.f.practiceDb.execute(byHand);
        whole = l.f.dumpPractice();
    }
    for (const bool partly : {true, false}) {
        SCOPED_TRACE(partly ? "keyed partly by hand" : "keyed whole by hand");
        ListedRemittances l;
        const int keyed = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
        const int copy = l.arrive(QStringLiteral("B.835"), QStringLiteral("2"));
        // The clerk's keying, as a posting writes it, that posting then forgotten.
        if (partly) {
            l.work(keyed).execute(QStringLiteral(R"(DELETE FROM "ERA2110" WHERE "ID2100" <> 1)"));
            l.work(keyed).execute(QStringLiteral(R"(DELETE FROM "ERA2100" WHERE "ID2100" <> 1)"));
        }
        ASSERT_GT(l.post(keyed).linesPosted, 0);
        const int deposit = l.f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt();
        l.f.practiceDb.execute(byHand);
        for (const char *table : {"POSTCHANGES", "POSTUNITS"})
            l.work(keyed).execute(QStringLiteral(R"(DELETE FROM "%1")").arg(QLatin1String(table)));
        const QByteArray keyedState = l.f.dumpPractice();

        const posting::PostingResult posted = postCopy(l, copy, QString());
        EXPECT_FALSE(posted.duplicate) << posted.stopMessage.toStdString();
        EXPECT_EQ(posting::PostingWorkStore(l.work(copy)).header().depositId, deposit);
        EXPECT_EQ(l.f.practiceValue(QStringLiteral(R"(SELECT COUNT(*) FROM "MWDEP" WHERE "Check Number" = 'EFT778')")).toInt(), 1);
        EXPECT_EQ(posted.linesWithMoneyLeft, alone.linesWithMoneyLeft) << (posted.messages + posted.notPosted).join(QLatin1Char(0x0a)).toStdString();
        EXPECT_EQ(posted.complete(), alone.complete());
        if (partly) {
            EXPECT_GT(posted.linesPosted, 0);
            EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), whole), "");
        } else {
            EXPECT_EQ(posted.linesPosted, 0);
            EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), keyedState), "");
        }
        EXPECT_EQ(posting::EraPostingUndo(l.work(copy), {}, l.f.practiceDb, &l.f.clock).undo().unitsKept, 0);
        EXPECT_EQ(testsupport::FirstRowDifference(l.f.dumpPractice(), keyedState), "");
    }
}

// The posting marks its row applied or not as it leaves the remittance, before it lets the practice's
// posting turn go: no undo at another workstation can come between the two. With a chart prefix (not
// asked to mark it) the row keeps its mark.
TEST(DuplicatePosting, ThePostingMarksItsRowInItsTurn)
{
    struct Case {
        const char *what;
        bool marks, onlyFirstClaim, applied;
    };
    // The fixture's remittance leaves lines carrying money out; its first claim alone posts whole.
    const Case cases[] = {
        {"not asked to mark it", false, false, true},
        {"a line carrying money left out", true, false, false},
        {"every line in", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListedRemittances l;
        const int first = l.arrive(QStringLiteral("A.835"), QStringLiteral("1"));
        if (c.onlyFirstClaim) {
            l.work(first).execute(QStringLiteral(R"(DELETE FROM "ERA2110" WHERE "ID2100" <> 1)"));
            l.work(first).execute(QStringLiteral(R"(DELETE FROM "ERA2100" WHERE "ID2100" <> 1)"));
            l.work(first).execute(QStringLiteral(R"(UPDATE "ERA1000" SET "PaymentAmount" = 110)"));
        }
        EobsStore(l.eobs).setFlag(first, EobsStore::Flag::Applied, !c.applied);
        if (!c.marks)
            EobsStore(l.eobs).setFlag(first, EobsStore::Flag::Applied, true);
        l.f.settings.marksApplied = c.marks;
        const posting::PostingResult result = l.post(first);
        ASSERT_GT(result.linesPosted, 0);
        EXPECT_EQ(result.complete(), c.onlyFirstClaim) << result.summary().toStdString();
        EXPECT_EQ(l.row(first).applied, c.applied);
    }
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
