#include "PostingFixture.h"

#include "platform/db/Query.h"
#include "platform/db/WriteHook.h"
#include "remittance/posting/EraPostingUndo.h"
#include "remittance/posting/PostingClaim.h"
#include "remittance/posting/PostingLedger.h"
#include "remittance/posting/PostingReconciliation.h"
#include "remittance/posting/PostingWorkStore.h"
#include "remittance/posting/PracticeChange.h"
#include "tests/support/GoldenRows.h"

#include <gtest/gtest.h>

#include <map>

using platform::Money;

namespace {

Money moneyOf(const QVariant &v) { return Money::fromVariant(v); }

QString text(const QVariant &v) { return v.toString(); }

// The first money value of a dump that is not a whole number of cents ("table column=value"); empty
// when there is none. Deposit 1 keeps the remainder the fixture gave it only until a posting clears it.
QString centResidue(const QByteArray &dump)
{
    for (const QByteArray &line : dump.split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        for (const QByteArray &field : line.mid(colon + 2).split('|')) {
            const qsizetype eq = field.indexOf('=');
            const QString column = QString::fromUtf8(field.left(eq));
            bool number = false;
            const double value = field.mid(eq + 1).toDouble(&number);
            if (number && posting::isMoneyColumn(column) && value != Money::fromDouble(value).roundedToCents().toDouble())
                return QString::fromUtf8(line.left(colon)) + QLatin1Char(' ') + QString::fromUtf8(field);
        }
    }
    return {};
}

int transactionCount(PostingFixture &f) { return f.practiceValue(QStringLiteral(R"(SELECT COUNT(*) FROM "MWTRN")")).toInt(); }

}  // namespace

TEST(EraPosting, PostsEveryKindAndMarksWhatItWrote)
{
    PostingFixture f;
    const posting::PostingResult r = f.post();
    EXPECT_TRUE(r.applied()) << r.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.linesPosted, 9);

    // The deposit.
    const int deposit = f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt();
    ASSERT_GT(deposit, 1);
    EXPECT_EQ(text(f.practiceValue(QStringLiteral(R"(SELECT "Description" FROM "MWDEP" WHERE "Entry Number" = 2)"))),
              QStringLiteral("ERA AutoApply 04/30/2026"));
    EXPECT_EQ(text(f.practiceValue(QStringLiteral(R"(SELECT "Payment Method" FROM "MWDEP" WHERE "Entry Number" = 2)"))),
              QStringLiteral("Electronic"));
    // 350 received; payments 80 + 30 + 15 - (-50 takeback) + 60 + 90 + 0 = 275 applied, the takeback gives 50 back.
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Unapplied Amount" FROM "MWDEP" WHERE "Entry Number" = 2)"))),
              Money::fromCents(12500));
    // The other deposit's remainder below a cent is cleared.
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Unapplied Amount" FROM "MWDEP" WHERE "Entry Number" = 1)"))), Money());

    // Claim 10: both charges paid by insurance 1, so the claim is done.
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Insurance 1 Amount Paid" FROM "MWTRN" WHERE "Entry Number" = 101)"))),
              Money::fromCents(-8000));
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Adjustment Amount" FROM "MWTRN" WHERE "Entry Number" = 101)"))),
              Money::fromCents(-2000));
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Allowed Amount" FROM "MWTRN" WHERE "Entry Number" = 101)"))),
              Money::fromCents(8000));
    EXPECT_TRUE(f.practiceValue(QStringLiteral(R"(SELECT "Allowed Amount" FROM "MWTRN" WHERE "Entry Number" = 102)")).isNull());
    EXPECT_EQ(text(f.practiceValue(QStringLiteral(R"(SELECT "Claim Status 1" FROM "MWCLA" WHERE "Claim Number" = 10)"))), "6");
    // The deductible: no amount, an application of its amount, no change to the charge's adjustments.
    EXPECT_EQ(text(f.practiceValue(QStringLiteral(R"(SELECT "Description" FROM "MWTRN" WHERE "Procedure Code" = 'DED')"))),
              QStringLiteral("Insurance Deductible 50.00"));
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Amount" FROM "MWTRN" WHERE "Procedure Code" = 'DED')"))), Money());
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Adjustment Amount" FROM "MWTRN" WHERE "Entry Number" = 102)"))), Money());
    // The denied claim: alert status and the note in front of the comment and of its charge's notes.
    EXPECT_EQ(text(f.practiceValue(QStringLiteral(R"(SELECT "Claim Status 1" FROM "MWCLA" WHERE "Claim Number" = 11)"))), "5");
    EXPECT_TRUE(text(f.practiceValue(QStringLiteral(R"(SELECT "Comment" FROM "MWCLA" WHERE "Claim Number" = 11)")))
                    .startsWith(QStringLiteral("ACME HEALTH Denied this claim on 04-30-2026\r Check number EFT778\r")));
    EXPECT_TRUE(text(f.practiceValue(QStringLiteral(R"(SELECT "Documentation" FROM "MWTRN" WHERE "Entry Number" = 111)")))
                    .endsWith(QStringLiteral("first visit")));
    // Secondary payment on insurance 2.
    EXPECT_EQ(text(f.practiceValue(QStringLiteral(R"(SELECT "Claim Status 2" FROM "MWCLA" WHERE "Claim Number" = 12)"))), "6");
    // Reversal then correction of charge 131: the takeback clears the paid flag, the correction sets it again.
    // The takeback payment (a code of type V) and the takeback of the write-off (the rule's code, type T)
    // both give back "Adjustment Amount", so the charge's columns owe what its applications say: 100.00
    // less 50.00 paid by hand, plus 50.00 and 20.00 taken back, less the 60.00 correction.
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Insurance 1 Amount Paid" FROM "MWTRN" WHERE "Entry Number" = 131)"))),
              Money::fromCents(-11000));
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Adjustment Amount" FROM "MWTRN" WHERE "Entry Number" = 131)"))),
              Money::fromCents(7000));
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT SUM("Payment Amount") FROM "MWPAX" WHERE "Charge Reference" = 131)"))),
              Money::fromCents(-4000));
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Insurance 1 Paid" FROM "MWTRN" WHERE "Entry Number" = 131)")).toInt(), 1);
    // Partially applied: 90 paid leaves 10 open, so only 10 of the 20 adjustment is applied.
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Adjustment Amount" FROM "MWTRN" WHERE "Entry Number" = 141)"))),
              Money::fromCents(-1000));
    EXPECT_EQ(text(f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "CAS2110" WHERE "ID2100" = 6)"))),
              QStringLiteral("Credit balance created"));
    // One cent written off with the carrier's write-off code.
    EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "Adjustment Amount" FROM "MWTRN" WHERE "Entry Number" = 151)"))),
              Money::fromCents(-1));
    // Paid by hand: no second payment, the write-off still posted.
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "Payment_EntryNumber" FROM "ERA2110" WHERE "ID2100" = 9)")).toInt(), 0);
    EXPECT_GT(f.workValue(QStringLiteral(R"(SELECT "Adjustment_EntryNumber" FROM "CAS2110" WHERE "ID2100" = 9)")).toInt(), 0);
    // The refused line and the coinsurance without a rule wrote nothing.
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "Payment_EntryNumber" FROM "ERA2110" WHERE "ID2100" = 8 AND "ID2110" = 2)")).toInt(), 0);
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "Adjustment_EntryNumber" FROM "CAS2110" WHERE "ReasonCode" = '2')")).toInt(), 0);
    // The patient's last payment.
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Date of Last Payment" FROM "MWPAT" WHERE "Chart Number" = 'CCC00001')")).toDate(),
              QDate(2026, 5, 1));
}

// A second posting writes nothing and says so; with the deposit forgotten ("Delete Deposit Reference")
// it makes no new deposit either, having no line to put in one.
TEST(EraPosting, SecondPostAddsNothingAndSaysSo)
{
    PostingFixture f;
    ASSERT_TRUE(f.post().applied());
    const QByteArray once = f.dumpPractice();
    for (const bool depositForgotten : {false, true}) {
        SCOPED_TRACE(depositForgotten);
        if (depositForgotten)
            posting::PostingWorkStore(f.workDb).setDepositId(0);
        const posting::PostingResult again = f.post();
        EXPECT_TRUE(again.applied());
        EXPECT_EQ(again.linesPosted, 0);
        EXPECT_TRUE(again.summary().startsWith(QLatin1String("Nothing was posted: "))) << again.summary().toStdString();
        EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), once), "");
    }
}

// Whatever the batches (every unit in one, each alone, two to a batch), the undo gives back the
// practice as it was.
TEST(EraPosting, UndoLeavesThePracticeAsBefore)
{
    for (const int unitsPerBatch : {0, 1, 2}) {
        SCOPED_TRACE(unitsPerBatch);
        PostingFixture f;
        f.linesPerBatch = unitsPerBatch;
        const QByteArray before = f.dumpPractice();
        ASSERT_TRUE(f.post().applied());
        ASSERT_NE(f.dumpPractice(), before);
        const posting::UndoResult undo = f.undo();
        EXPECT_EQ(undo.unitsKept, 0) << undo.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");
        EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT COUNT(*) FROM "ERA2110" WHERE "Payment_EntryNumber" <> 0)")).toInt(), 0);
        EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT COUNT(*) FROM "CAS2110" WHERE "Adjustment_EntryNumber" <> 0)")).toInt(), 0);
        EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "DepositID" FROM "ERA1000")")).toInt(), 0);
        EXPECT_TRUE(posting::PostingLedger(f.workDb).empty());
        // Run twice: nothing left to take back.
        EXPECT_EQ(f.undo().unitsUndone, 0);
        EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");
    }
}

// The undo costs what the posting costs: it goes a batch at a time and writes no more statements to the
// practice, nor to the working tables, than the posting wrote (not three transactions and a statement
// per change a line).
TEST(EraPosting, UndoWritesNoMoreThanThePosting)
{
    for (const int unitsPerBatch : {0, 2}) {
        SCOPED_TRACE(unitsPerBatch);
        PostingFixture f;
        f.linesPerBatch = unitsPerBatch;
        std::map<QString, int> posting, undo;
        {
            platform::db::writehook::Scoped count([&](const QString &path, const QString &) { ++posting[path]; });
            ASSERT_TRUE(f.post().applied());
        }
        {
            platform::db::writehook::Scoped count([&](const QString &path, const QString &) { ++undo[path]; });
            ASSERT_EQ(f.undo().unitsKept, 0);
        }
        for (const QString &path : {f.practiceDb.path(), f.workDb.path()}) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_GT(undo[path], 0);
            EXPECT_LE(undo[path], posting[path]);
        }
    }
}

// A line whose payment was changed by hand, or whose application was doubled, stays posted with the
// deposit it uses; the other units of its batch are taken back once. With the hand change taken back,
// the next undo takes back the rest.
TEST(EraPosting, UndoKeepsWhatWasChangedByHand)
{
    const struct {
        const char *name;
        int id2100, charge;        // the line changed by hand, and its charge
        const char *paidColumn;    // what the line's payment added to the charge
        int paidCents;
        const char *change, *changeBack;
    } cases[] = {
        {"payment amount", 3, 121, "Insurance 2 Amount Paid", -1500,
         R"(UPDATE "MWTRN" SET "Amount" = -16 WHERE "Entry Number" = :e)",
         R"(UPDATE "MWTRN" SET "Amount" = :a WHERE "Entry Number" = :e)"},
        // The line's payment and write-off and their applications go with one statement each.
        {"application doubled", 1, 101, "Insurance 1 Amount Paid", -8000,
         R"(INSERT INTO "MWPAX" ("Charge Reference", "Payment Reference", "Payment Amount", "Who Paid", "Deposit ID", "Date Modified") )"
         R"(SELECT "Charge Reference", "Payment Reference", "Payment Amount", "Who Paid", "Deposit ID", :d FROM "MWPAX" )"
         R"(WHERE "Payment Reference" = :e)",
         R"(DELETE FROM "MWPAX" WHERE "Payment Reference" = :e AND "Date Modified" = :d)"},
    };
    const QDateTime byHand(QDate(2000, 1, 1), QTime(0, 0));
    for (const auto &c : cases) {
        for (const int unitsPerBatch : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", units per batch " + std::to_string(unitsPerBatch));
            PostingFixture f;
            f.linesPerBatch = unitsPerBatch;
            const QByteArray before = f.dumpPractice();
            ASSERT_TRUE(f.post().applied());
            const QString paymentOfLine = QStringLiteral(R"(SELECT "Payment_EntryNumber" FROM "ERA2110" WHERE "ID2100" = %1 AND "ID2110" = 1)");
            const int payment = f.workValue(paymentOfLine.arg(c.id2100)).toInt();
            const QVariant posted = f.practiceValue(QStringLiteral(R"(SELECT "Amount" FROM "MWTRN" WHERE "Entry Number" = %1)").arg(payment));
            auto run = [&](const char *sql) {
                const QString text = QString::fromLatin1(sql);
                platform::db::Query q(f.practiceDb, text);
                q.bind(QStringLiteral(":e"), payment);
                if (text.contains(QLatin1String(":a")))
                    q.bind(QStringLiteral(":a"), posted);
                if (text.contains(QLatin1String(":d")))
                    q.bind(QStringLiteral(":d"), byHand);
                q.exec();
            };
            run(c.change);
            const posting::UndoResult undo = f.undo();
            // That line, and the deposit its payment still uses, stay posted.
            EXPECT_EQ(undo.unitsKept, 2) << undo.messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(f.workValue(paymentOfLine.arg(c.id2100)).toInt(), payment);
            EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT COUNT(*) FROM "ERA2110" WHERE "Payment_EntryNumber" <> 0)")).toInt(), 1);
            EXPECT_EQ(moneyOf(f.practiceValue(QStringLiteral(R"(SELECT "%1" FROM "MWTRN" WHERE "Entry Number" = %2)")
                                                  .arg(QLatin1String(c.paidColumn)).arg(c.charge))),
                      Money::fromCents(c.paidCents));

            run(c.changeBack);
            const posting::UndoResult rest = f.undo();
            EXPECT_EQ(rest.unitsUndone, 2);
            EXPECT_EQ(rest.unitsKept, 0) << rest.messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");
        }
    }
}

// A failure injected at each write of a posting, to the practice database or to the working tables: every
// line is posted whole or not at all, the remittance is not reported applied, a later post (which first
// finishes what the failure left) posts each line once, and the undo then gives back the practice as it was.
// Once with the default batches (every line in one), once with batches of two lines (failures across batch
// ends). The
// writes are shared out among a few test cases that run side by side.
class FailureAtEveryWrite : public testing::TestWithParam<std::tuple<int, int>> {
public:
    static constexpr int Shards = 6;

    struct Clean {
        int writes = 0;
        int transactions = 0;
        QByteArray before;
    };
    static const Clean &clean(int linesPerBatch)
    {
        static std::map<int, Clean> made;
        const auto known = made.find(linesPerBatch);
        if (known != made.end())
            return known->second;
        Clean c;
        PostingFixture f;
        f.linesPerBatch = linesPerBatch;
        c.before = f.dumpPractice();
        platform::db::writehook::Scoped count([&](const QString &, const QString &) { ++c.writes; });
        if (f.post().applied())
            c.transactions = transactionCount(f);
        return made[linesPerBatch] = c;
    }
};

TEST_P(FailureAtEveryWrite, LeavesEachLineWholeOrAbsent)
{
    const auto [shard, linesPerBatch] = GetParam();
    const Clean &c = clean(linesPerBatch);
    ASSERT_GT(c.transactions, 0);
    ASSERT_GT(c.writes, 20);
    for (int failAt = shard; failAt < c.writes; failAt += Shards) {
        SCOPED_TRACE(failAt);
        PostingFixture f;
        f.linesPerBatch = linesPerBatch;
        {
            int seen = 0;
            platform::db::writehook::Scoped fail([&](const QString &, const QString &) {
                if (seen++ == failAt)
                    throw platform::db::Error(QStringLiteral("disk full"));
            });
            try {
                // A failure is told, unless the posting got past it whole (the batch's marks written
                // again one unit at a time).
                const posting::PostingResult r = f.post();
                if (r.applied() && r.messages.isEmpty()) {
                    EXPECT_EQ(transactionCount(f), c.transactions);
                }
            } catch (const platform::db::Error &) {
                // Failed before any line (the posting record could not be opened).
            }
        }
        const posting::PostingResult again = f.post();
        EXPECT_TRUE(again.applied()) << again.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(transactionCount(f), c.transactions);
        f.undo();
        EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), c.before), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EraPosting, FailureAtEveryWrite,
                         testing::Combine(testing::Range(0, FailureAtEveryWrite::Shards),
                                          testing::Values(0, 2)));

// A failure injected at each write of an undo: every unit stays posted or is taken back whole, and an
// undo run afterwards (which first finishes what the failure left) gives back the practice as it was.
// Once with the default batches, once with two units to a batch.
class UndoFailureAtEveryWrite : public testing::TestWithParam<std::tuple<int, int>> {
public:
    static constexpr int Shards = 4;

    static int writes(int unitsPerBatch)
    {
        static std::map<int, int> counted;
        const auto known = counted.find(unitsPerBatch);
        if (known != counted.end())
            return known->second;
        PostingFixture f;
        f.linesPerBatch = unitsPerBatch;
        f.post();
        int n = 0;
        platform::db::writehook::Scoped count([&](const QString &, const QString &) { ++n; });
        f.undo();
        return counted[unitsPerBatch] = n;
    }
};

TEST_P(UndoFailureAtEveryWrite, LeavesEachUnitPostedOrTakenBack)
{
    const auto [shard, unitsPerBatch] = GetParam();
    const int writes = UndoFailureAtEveryWrite::writes(unitsPerBatch);
    ASSERT_GT(writes, 10);
    for (int failAt = shard; failAt < writes; failAt += Shards) {
        SCOPED_TRACE(failAt);
        PostingFixture f;
        f.linesPerBatch = unitsPerBatch;
        const QByteArray before = f.dumpPractice();
        ASSERT_TRUE(f.post().applied());
        {
            int seen = 0;
            platform::db::writehook::Scoped fail([&](const QString &, const QString &) {
                if (seen++ == failAt)
                    throw platform::db::Error(QStringLiteral("disk full"));
            });
            try {
                f.undo();
            } catch (const platform::db::Error &) {
                // Failed before any unit (the posting record could not be opened).
            }
        }
        const posting::UndoResult again = f.undo();
        EXPECT_EQ(again.unitsKept, 0) << again.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");
        EXPECT_TRUE(posting::PostingLedger(f.workDb).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(EraPosting, UndoFailureAtEveryWrite,
                         testing::Combine(testing::Range(0, UndoFailureAtEveryWrite::Shards), testing::Values(0, 2)));

// The practice committed the line, then the working tables could not take its entry numbers: the next
// open finds the line in the practice and records it, without posting it again.
TEST(EraPosting, LineCommittedButNotRecordedIsReconciled)
{
    PostingFixture f;
    int cleanTransactions = 0;
    {
        PostingFixture clean;
        clean.post();
        cleanTransactions = transactionCount(clean);
    }
    bool failed = false;
    {
        platform::db::writehook::Scoped fail([&](const QString &, const QString &sql) {
            // The batch's marks fail, then those of the first line written again on their own.
            if (!failed && sql.contains(QLatin1String(R"(SET "Payment_EntryNumber" = )"))) {
                failed = sql.contains(QLatin1String(":e"));
                throw platform::db::Error(QStringLiteral("disk full"));
            }
        });
        const posting::PostingResult r = f.post();
        EXPECT_FALSE(r.applied());
        EXPECT_EQ(r.linesFailed, 1);
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(posting::PostingLedger(f.workDb).units(posting::LedgerUnit::InProgress).size(), 1u);
    const posting::PostingResult r = f.post();
    EXPECT_TRUE(r.applied());
    EXPECT_TRUE(r.messages.join(QLatin1Char('\n')).contains(QLatin1String("was completed")));
    EXPECT_EQ(transactionCount(f), cleanTransactions);
    EXPECT_GT(f.workValue(QStringLiteral(R"(SELECT "Payment_EntryNumber" FROM "ERA2110" WHERE "ID2100" = 1 AND "ID2110" = 1)")).toInt(), 0);
}

// What a cut-short posting or undo left is told in one line for each outcome, however many units it
// concerns: a single unit by its name, several counted by kind with their claims while they are few.
TEST(EraPosting, WhatACrashLeftIsToldInALinePerOutcome)
{
    using Kind = posting::LedgerUnit::Kind;
    struct Unit {
        Kind kind;
        int claim, line;
    };
    std::vector<Unit> many;
    for (int claim = 1; claim <= 500; ++claim)
        for (int line = 1; line <= 5; ++line)
            many.push_back({Kind::Line, claim, line});
    const struct {
        const char *name;
        std::vector<Unit> units;
        const char *state;
        QStringList said;
    } cases[] = {
        {"one line", {{Kind::Line, 1, 1}}, posting::LedgerUnit::InProgress,
         {QStringLiteral("The posting of claim 1 line 1 did not reach the practice database; it can be posted again.")}},
        {"a few of each kind",
         {{Kind::Deposit, 0, 0}, {Kind::Line, 1, 1}, {Kind::Line, 1, 2}, {Kind::Line, 2, 1}, {Kind::Note, 2, 0}},
         posting::LedgerUnit::Undoing,
         {QStringLiteral("The undo of the deposit, 3 service lines of claims 1 and 2 and the denial note of claim 2 was "
                         "completed.")}},
        {"thousands of lines", many, posting::LedgerUnit::Undoing,
         {QStringLiteral("The undo of 2500 service lines of 500 claims was completed.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PostingFixture f;
        posting::PostingLedger ledger(f.workDb);
        ledger.createMissing();
        std::vector<posting::LedgerUnit> units;
        for (const Unit &u : c.units) {
            posting::LedgerUnit unit;
            unit.unitId = int(units.size()) + 1;
            unit.kind = u.kind;
            unit.id2100 = u.claim;
            unit.id2110 = u.line;
            units.push_back(unit);
        }
        std::vector<const posting::LedgerUnit *> begun;
        for (const posting::LedgerUnit &u : units)
            begun.push_back(&u);
        {
            platform::db::Transaction t(f.workDb);
            ledger.begin(begun);
            ledger.setStates(1, int(units.size()), c.state);
            t.commit();
        }
        // Nothing of these units is in the practice: a posting is forgotten, an undo completed.
        EXPECT_EQ(posting::reconcilePosting(f.workDb, f.practiceDb), c.said);
        EXPECT_TRUE(ledger.empty());
    }
}

// A step run in the posting turn finds what a crash left already finished; while another workstation
// holds the turn the step is not run and nothing is reconciled.
TEST(EraPosting, AStepInTheTurnRunsOnTablesBroughtInLineFirst)
{
    PostingFixture f;
    posting::PostingLedger ledger(f.workDb);
    ledger.createMissing();
    posting::LedgerUnit unit;
    unit.unitId = 1;
    unit.kind = posting::LedgerUnit::Kind::Line;
    unit.id2100 = 1;
    unit.id2110 = 1;
    {
        platform::db::Transaction t(f.workDb);
        ledger.begin({&unit});
        ledger.setStates(1, 1, posting::LedgerUnit::InProgress);
        t.commit();
    }
    int runs = 0;
    bool inLine = false;
    const auto step = [&] {
        ++runs;
        inLine = ledger.empty();
    };
    {
        platform::db::Connection otherWorkstation;
        otherWorkstation.openPractice(f.practiceDb.path());
        posting::PostingClaim turn(otherWorkstation);
        ASSERT_TRUE(turn.take());
        const posting::TurnRun busy = posting::runReconciled(f.workDb, f.practiceDb, step);
        EXPECT_TRUE(busy.busy);
        EXPECT_TRUE(busy.reconciled.isEmpty());
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(ledger.empty());
    }
    const posting::TurnRun run = posting::runReconciled(f.workDb, f.practiceDb, step);
    EXPECT_FALSE(run.busy);
    EXPECT_EQ(run.reconciled, QStringList{QStringLiteral("The posting of claim 1 line 1 did not reach the practice "
                                                         "database; it can be posted again.")});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(inLine);
}

// A line that fails part-way through its writes takes back its batch: the batch's other lines are
// written again and posted without it, or, when writing them again fails too, none of them is, and
// the next post completes the remittance. Either way the undo gives back the practice as it was.
TEST(EraPosting, ALineFailingPartWayTakesBackItsBatchAndTheOtherLinesAreWrittenAgain)
{
    const struct {
        const char *name;
        bool rewriteFails;
    } cases[] = {{"written again", false}, {"writing again fails", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PostingFixture f;
        const QByteArray before = f.dumpPractice();
        {
            // The sixth application is written after its line's transactions and patient change.
            int applications = 0;
            bool failed = false, failedAgain = false;
            platform::db::writehook::Scoped fail([&](const QString &path, const QString &sql) {
                if (failed && c.rewriteFails && !failedAgain && path == f.practiceDb.path()) {
                    failedAgain = true;
                    throw platform::db::Error(QStringLiteral("disk full"));
                }
                if (sql.startsWith(QLatin1String(R"(INSERT INTO "MWPAX")")) && ++applications == 6) {
                    failed = true;
                    throw platform::db::Error(QStringLiteral("disk full"));
                }
            });
            const posting::PostingResult r = f.post();
            ASSERT_TRUE(failed);
            EXPECT_FALSE(r.applied());
            if (c.rewriteFails) {
                EXPECT_GT(r.linesFailed, 1);
                EXPECT_TRUE(r.messages.join(QLatin1Char('\n')).contains(QLatin1String("taken back with a line of its batch")))
                    << r.messages.join(QLatin1Char('\n')).toStdString();
            } else {
                EXPECT_EQ(r.linesFailed, 1) << r.messages.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(r.linesPosted, 8);
            }
        }
        const posting::PostingResult again = f.post();
        EXPECT_TRUE(again.applied()) << again.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(transactionCount(f), FailureAtEveryWrite::clean(0).transactions);
        f.undo();
        EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");
    }
}

TEST(EraPosting, StopsWithoutInsuranceOrDeposit)
{
    PostingFixture f;
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA1000" SET "InsuranceCode" = '')")).exec();
    const QByteArray before = f.dumpPractice();
    EXPECT_EQ(f.post().stopMessage, QStringLiteral("Unable to post EOB, Insurance Company Unknown"));
    EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");

    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA1000" SET "InsuranceCode" = 'ACME', "DepositID" = 99)")).exec();
    const posting::PostingResult r = f.post();
    EXPECT_EQ(r.stopMessage, QStringLiteral("EOB was not posted. Unable to find Deposit."));
    EXPECT_FALSE(r.applied());
    EXPECT_EQ(transactionCount(f), 12);
}

// A deposit the database refuses to write (a full disk on the server) stops the posting with the
// database's own reason, the first time.
// A deposit the database refuses: the posting stops, writes nothing and says why, once. A server's
// refusal (a full disk, a right not granted) refuses every line alike: it is thrown with the server's
// words, for the caller to tell as the server's (post-835 exits 5), never as a posting that went wrong.
TEST(EraPosting, ADepositTheDatabaseRefusesSaysWhy)
{
    struct Case {
        const char *what, *said, *code;
        platform::db::Error::Source source;
    };
    const Case cases[] = {
        {"a full disk on a server", "could not extend file \"base/16384/16390\": No space left on device", "53100",
         platform::db::Error::Source::Server},
        {"a constraint of the file", "CHECK constraint failed: deposit", "275", platform::db::Error::Source::Sqlite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PostingFixture f;
        const auto before = transactionCount(f);
        const QString said = QString::fromUtf8(c.said);
        const platform::db::writehook::Scoped refused([&](const QString &, const QString &sql) {
            if (sql.contains(QLatin1String("\"MWDEP\"")) && sql.startsWith(QLatin1String("INSERT")))
                throw platform::db::Error(said, QString::fromLatin1(c.code), c.source);
        });
        if (c.source == platform::db::Error::Source::Server) {
            try {
                f.post();
                ADD_FAILURE() << "the server's refusal was not thrown";
            } catch (const platform::db::Error &e) {
                EXPECT_TRUE(e.isServerRefused());
                EXPECT_EQ(e.message(), said);
            }
        } else {
            const posting::PostingResult r = f.post();
            EXPECT_EQ(r.stopMessage, QStringLiteral("EOB was not posted. Unable to find Deposit.\n") + said);
            EXPECT_FALSE(r.messages.join(QLatin1Char('\n')).contains(said));   // told once, where the clerk reads it
            EXPECT_FALSE(r.applied());
        }
        EXPECT_EQ(transactionCount(f), before);
    }
}

TEST(EraPosting, MissingDefaultPaymentCodeIsToldAndKeepsTheRemittanceUnapplied)
{
    PostingFixture f;
    platform::db::Query(f.practiceDb, QStringLiteral(R"(UPDATE "MWINS" SET "Default Payment Code" = '')")).exec();
    const posting::PostingResult r = f.post();
    EXPECT_FALSE(r.applied());
    EXPECT_TRUE(r.messages.join(QLatin1Char('\n')).contains(QLatin1String("has no Default Payment Code")));
    EXPECT_TRUE(text(f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "ERA2110" WHERE "ID2100" = 1 AND "ID2110" = 1)")))
                    .startsWith(QStringLiteral("Posting failed: ")))
        << text(f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "ERA2110" WHERE "ID2100" = 1 AND "ID2110" = 1)"))).toStdString();
    // The line posted nothing, its write-off included.
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT "Adjustment_EntryNumber" FROM "CAS2110" WHERE "ID2100" = 1)")).toInt(), 0);
    // With the code set, the next post completes the remittance.
    platform::db::Query(f.practiceDb, QStringLiteral(R"(UPDATE "MWINS" SET "Default Payment Code" = 'INSPAY')")).exec();
    EXPECT_TRUE(f.post().applied());
    EXPECT_TRUE(text(f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "ERA2110" WHERE "ID2100" = 1 AND "ID2110" = 1)"))).isEmpty());
}

// A reversal whose takeback cannot be posted (its code is not a procedure code of the practice) holds
// its correction: the charge is not paid twice, neither line counts as posted, and both post together
// once the code is there.
TEST(EraPosting, AReversalAndItsCorrectionPostTogetherOrNotAtAll)
{
    PostingFixture f;
    const QString charge131 = QStringLiteral(R"(SELECT "%1" FROM "MWTRN" WHERE "Entry Number" = 131)");
    const Money paidBefore = moneyOf(f.practiceValue(charge131.arg(QStringLiteral("Insurance 1 Amount Paid"))));
    platform::db::Query(f.practiceDb, QStringLiteral(R"(UPDATE "MWPRO" SET "Code 1" = 'TBX' WHERE "Code 1" = 'TB')")).exec();
    const posting::PostingResult r = f.post();
    EXPECT_FALSE(r.applied());
    EXPECT_EQ(r.linesFailed, 2) << r.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(moneyOf(f.practiceValue(charge131.arg(QStringLiteral("Insurance 1 Amount Paid")))), paidBefore);
    EXPECT_EQ(f.workValue(QStringLiteral(R"(SELECT COUNT(*) FROM "ERA2110" WHERE "ID2100" IN (4, 5) AND "Payment_EntryNumber" <> 0)")).toInt(), 0);
    EXPECT_TRUE(text(f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "ERA2110" WHERE "ID2100" = 5)")))
                    .startsWith(QStringLiteral("Posting failed: its reversal")));

    platform::db::Query(f.practiceDb, QStringLiteral(R"(UPDATE "MWPRO" SET "Code 1" = 'TB' WHERE "Code 1" = 'TBX')")).exec();
    const posting::PostingResult again = f.post();
    EXPECT_TRUE(again.applied()) << again.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(again.linesPosted, 2);
    EXPECT_EQ(moneyOf(f.practiceValue(charge131.arg(QStringLiteral("Insurance 1 Amount Paid")))), Money::fromCents(-11000));
    EXPECT_EQ(moneyOf(f.practiceValue(charge131.arg(QStringLiteral("Adjustment Amount")))), Money::fromCents(7000));
}

// Lines the review held for want of a Payment Takeback Code are not posted and keep the remittance
// from counting as applied.
TEST(EraPosting, AReversalWithheldByTheReviewKeepsTheRemittanceUnapplied)
{
    PostingFixture f;
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA2100" SET "Status" = 'Can not be posted', )"
                                                 R"("PostingReason" = 'No Payment Takeback Code' WHERE "ID2100" = 4)")).exec();
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = 'Can not be posted', )"
                                                 R"("PostingReason" = 'Its reversal can not be posted', "Apply" = :no WHERE "ID2100" = 5)"))
        .bind(QStringLiteral(":no"), false).exec();
    const posting::PostingResult r = f.post();
    EXPECT_FALSE(r.applied());
    EXPECT_EQ(r.linesWaiting, 2);
    EXPECT_TRUE(r.summary().contains(QLatin1String("Payment Takeback Code"))) << r.summary().toStdString();
}

// Amounts are stored to the cent however floating point adds them (the deposit's 350 - 80.10 - 30 ...
// comes to 124.89999999999998 in doubles), a deposit remainder below one cent is cleared to exactly 0,
// and the undo gives back every money column byte for byte.
TEST(EraPosting, AmountsAreStoredToTheCentAndTheUndoGivesThemBackExactly)
{
    PostingFixture f;
    platform::db::Query(f.practiceDb, QStringLiteral(R"(UPDATE "MWPAT" SET "Patient Reference Balance" = 1040 WHERE "Chart Number" = 'AAA00001')")).exec();
    platform::db::Query(f.practiceDb, QStringLiteral(R"(UPDATE "MWDEP" SET "Unapplied Amount" = -0.0000000000002 WHERE "Entry Number" = 1)")).exec();
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA2110" SET "PaymentAmount" = 80.10, "AmountToApply" = 80.10 )"
                                                 R"(WHERE "ID2100" = 1 AND "ID2110" = 1)")).exec();
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "CAS2110" SET "AdjustmentAmount" = 19.90, "AmountToApply" = 19.90 )"
                                                 R"(WHERE "ID2100" = 1 AND "ID2110" = 1)")).exec();
    const QByteArray before = f.dumpPractice();
    ASSERT_TRUE(f.post().applied());
    // 1040 - 80.10 - 19.90 - 30 - 90 - 20 - 0.01
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Patient Reference Balance" FROM "MWPAT" WHERE "Chart Number" = 'AAA00001')")).toDouble(),
              799.99);
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Unapplied Amount" FROM "MWDEP" WHERE "Entry Number" = 1)")).toDouble(), 0.0);
    const QString residue = centResidue(f.dumpPractice());
    EXPECT_TRUE(residue.isEmpty()) << residue.toStdString();
    f.undo();
    EXPECT_EQ(testsupport::FirstRowDifference(f.dumpPractice(), before), "");
}

// A batch taken back for a line that failed, whose other lines then fail too when written again: the
// reason already given for a line of that batch that could not post stays with the line.
TEST(EraPosting, ABatchTakenBackTwiceKeepsTheReasonsGivenInIt)
{
    PostingFixture f;
    f.settings.updateClaimStatusDenied = false;   // no denial note ends the batch early
    f.workDb.execute(QStringLiteral(R"(UPDATE "ERA2110" SET "Charge_EntryNumber" = 999 WHERE "ID2100" = 1 AND "ID2110" = 1)"));
    {
        // The first line's applications are written; every later write of applications fails.
        int applications = 0;
        platform::db::writehook::Scoped fail([&](const QString &, const QString &sql) {
            if (sql.contains(QLatin1String(R"(INSERT INTO "MWPAX")")) && ++applications >= 2)
                throw platform::db::Error(QStringLiteral("disk full"));
        });
        EXPECT_FALSE(f.post().applied());
    }
    const QString unposted = f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "ERA2110" WHERE "ID2100" = 1 AND "ID2110" = 1)")).toString();
    EXPECT_TRUE(unposted.startsWith(QLatin1String("Posting failed: charge 999"))) << unposted.toStdString();
    const QString takenBack = f.workValue(QStringLiteral(R"(SELECT "PostingReason" FROM "ERA2110" WHERE "ID2100" = 1 AND "ID2110" = 2)")).toString();
    EXPECT_TRUE(takenBack.startsWith(QLatin1String("Posting failed: taken back"))) << takenBack.toStdString();
}

// A line left out is never named without its reason: one the review left "Can not be posted" with no
// reason (an undo clears the reasons of what it takes back, for the next review), or never reviewed,
// is named with what its status says and that it is to be reviewed again.
TEST(EraPosting, ALineLeftOutWithoutAReasonIsNamedWithWhatToDo)
{
    const struct {
        const char *status;
        const char *told;
    } cases[] = {
        {"Can not be posted", "not posted: the review marked it \"Can not be posted\" without a reason; review the remittance again, then post."},
        {"", "not posted: it has not been reviewed; review the remittance again, then post."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        PostingFixture f;
        platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = :st, "PostingReason" = '', "Apply" = :no )"
                                                     R"(WHERE "ID2100" = 1 AND "ID2110" = 1)"))
            .bind(QStringLiteral(":st"), QString::fromLatin1(c.status))
            .bind(QStringLiteral(":no"), false)
            .exec();
        const posting::PostingResult r = f.post();
        EXPECT_FALSE(r.complete());
        const QString told = r.notPosted.join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1String(": .")) || told.contains(QLatin1String(": \n"))) << told.toStdString();
    }
}
