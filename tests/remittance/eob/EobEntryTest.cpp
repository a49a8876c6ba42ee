/*
 * Checks amount texts and the two entry classes for primary results directly on a practice
 * database, with no window involved. The database tests start from an EobFixture of their own and
 * add charges, payments or stored rows to it. They then follow the path of a data entry: load a
 * form of plain texts, change some of them, save, and read the outcome back from the database.
 * Saving a claim form takes the row count that load returned, and saving a group takes a charge
 * from charges(), so reading comes before writing.
 */
#include "EobFixture.h"

#include "remittance/eob/ClaimPaymentEntry.h"
#include "remittance/eob/EntryAmounts.h"
#include "remittance/eob/PrimaryResultsStore.h"
#include "remittance/eob/TransactionPaymentEntry.h"

#include <gtest/gtest.h>

using platform::Money;

namespace {

// The parse result is dereferenced without a check, so pass only literals that parse as an amount.
Money money(const char *text) { return *Money::parse(QLatin1String(text)); }
const QString kChart = QStringLiteral("DOEJA000");

}  // namespace

TEST(EntryAmounts, ReadsAndShowsAmounts)
{
    // A null `value` has two meanings, told apart by `refused`: "" gives no value and no error,
    // while "12.345" gives no value and an error. A caller must therefore look at the error, not
    // at the missing value, to know that a text is broken.
    struct Case {
        const char *text;
        bool negativeAllowed;
        const char *value;   // null: refused or empty
        bool refused;
    } cases[] = {
        {"100", false, "100", false},   {"12.5", false, "12.5", false}, {".25", false, "0.25", false},
        {"", false, nullptr, false},     {"12.345", true, nullptr, true}, {"-5.00", false, nullptr, true},
        {"-5.00", true, "-5", false},    {"abc", true, nullptr, true},    {"1,000", true, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const entryamounts::Checked checked = entryamounts::check(QLatin1String(c.text), QStringLiteral("Tax"), c.negativeAllowed);
        EXPECT_EQ(!checked.error.isEmpty(), c.refused);
        // Both sides are optionals, so a missing value is compared as well: for "abc" the result
        // must be nullopt, not a zero amount.
        EXPECT_EQ(checked.value, c.value ? std::optional<Money>(money(c.value)) : std::nullopt);
    }
    // Trailing zeros are dropped, so "12.50" is shown as "12.5". The form texts expected further
    // down, such as "80" and "-2.5", have this shape.
    EXPECT_EQ(entryamounts::format(money("12.50")), QStringLiteral("12.5"));
    EXPECT_EQ(entryamounts::format(money("-3")), QStringLiteral("-3"));
    EXPECT_EQ(entryamounts::format(Money()), QStringLiteral("0"));
    // Ties go to the even cent: 0.125 lies halfway between 0.12 and 0.13 and becomes 0.12, while
    // 0.135 becomes 0.14. The sign makes no difference, so -0.125 becomes -0.12.
    EXPECT_EQ(entryamounts::roundHalfEven(money("0.125")), money("0.12"));
    EXPECT_EQ(entryamounts::roundHalfEven(money("0.135")), money("0.14"));
    EXPECT_EQ(entryamounts::roundHalfEven(money("-0.125")), money("-0.12"));
}

TEST(ClaimPaymentEntry, CheckMinimumNeedsADateAndAPayerAmount)
{
    // A payer amount of "0" counts as an amount; only a missing one fails the minimum. Claim
    // number 0 fails even though its row holds both values.
    struct Case {
        const char *name;
        QVariantMap row;   // empty: no row
        int claim;
        bool meets;
    } cases[] = {
        {"no row", {}, 7, false},
        {"date and amount", {{"Adjudication Date", QDate(2024, 3, 1)}, {"Payer Amount Paid", "0"}}, 7, true},
        {"date without amount", {{"Adjudication Date", QDate(2024, 3, 1)}}, 7, false},
        {"amount without date", {{"Payer Amount Paid", "10"}}, 7, false},
        {"claim number 0", {{"Adjudication Date", QDate(2024, 3, 1)}, {"Payer Amount Paid", "10"}}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EobFixture f;
        // The chart and claim number are merged in here so that the lookup finds the row. The "no
        // row" case skips this and leaves the table empty.
        if (!c.row.isEmpty()) {
            QVariantMap row = c.row;
            row.insert({{"Chart Number", kChart}, {"Claim Number", c.claim}});
            f.practiceRow(QStringLiteral("MWERC"), row);
        }
        EXPECT_EQ(ClaimPaymentEntry(f.practice.db).CheckMinimum(c.claim, kChart), c.meets);
    }
}

// Opening shows the posted primary payments' total and date over the stored ones; without payments
// the stored ones stay (never a zero date); saving writes exactly what the window shows.
TEST(ClaimPaymentEntry, LoadsThePostedPaymentsAndSavesWhatIsShown)
{
    EobFixture f;
    f.charge(101, kChart, 7, "100");
    // "1 Reason Code 2" has no matching "1 Amount 2", which gives a null amount inside a group
    // that has amounts. "3 Group Code" and "Coverage Amount" are there to prove that saving leaves
    // them alone.
    f.practiceRow(QStringLiteral("MWERC"),
                  {{"Chart Number", kChart}, {"Claim Number", 7}, {"Payer Amount Paid", "100"}, {"Adjudication Date", QDate(2024, 1, 9)},
                   {"Tax", "-2.5"}, {"Coverage Amount", "70"}, {"3 Group Code", "OA"}, {"1 Group Code", "CO"},
                   {"1 Reason Code 1", "45"}, {"1 Amount 1", "20"}, {"1 Reason Code 2", "253"}, {"Remark Code 2", "N14"}});
    ClaimPaymentEntry entry(f.practice.db);

    ClaimPaymentEntry::Loaded loaded = entry.load(7, kChart);
    EXPECT_EQ(loaded.rowCount, 1);
    EXPECT_EQ(loaded.form.general[ClaimPaymentEntry::PayerAmtPaid], QStringLiteral("100"));   // no payment: stored
    EXPECT_EQ(loaded.form.adjudicationDate, QDate(2024, 1, 9));
    EXPECT_EQ(loaded.form.general[ClaimPaymentEntry::Tax], QStringLiteral("-2.5"));
    EXPECT_EQ(loaded.form.groups[0].amount[1], QStringLiteral("0"));   // null amount of a group with amounts

    // The payment is booked as -80 and shown as 80. From here on it hides the stored 100, and its
    // date hides January 9.
    f.primaryPayment(201, 101, kChart, "-80", QDate(2024, 2, 20));
    loaded = entry.load(7, kChart);
    EXPECT_EQ(loaded.form.general[ClaimPaymentEntry::PayerAmtPaid], QStringLiteral("80"));
    EXPECT_EQ(loaded.form.adjudicationDate, QDate(2024, 2, 20));

    // Slots 4 and 5 of group 1 and slot 4 of group 2; group 2's reason 6 keeps its units while reason 2 has none.
    ClaimPaymentEntry::Form form = loaded.form;
    // The lists after the group code are reason codes, amounts and units, six slots each. Slots
    // are kept by position: code 1 with amount 5 sits in the fourth slot and must come back as
    // reasons[3], not moved up to the front.
    form.groups[0] = {QStringLiteral("PR"), {"", "", "", "1", "2", ""}, {"", "", "", "5", "6.5", ""}, {"", "", "", "", "3", ""}};
    form.groups[1] = {QStringLiteral("OA"), {"", "x", "", "23", "", "96"}, {"", "1", "", "4", "", "7"}, {"", "", "", "", "", "2"}};
    ASSERT_TRUE(entry.save(7, kChart, form, loaded.rowCount).isEmpty());
    ClaimResult saved = PrimaryResultsStore(f.practice.db).claimRows(kChart, 7).at(0);
    // The stored row said 100 before; 80 is written because the form showed the posted payment
    // when it was loaded.
    EXPECT_EQ(saved.payerAmountPaid, money("80"));
    EXPECT_EQ(saved.tax, money("-2.5"));                    // a stored negative survives opening and saving
    EXPECT_EQ(saved.coverageAmount, money("70"));           // not the window's
    EXPECT_EQ(saved.groups[2].groupCode, QStringLiteral("OA"));
    EXPECT_EQ(saved.groups[0].groupCode, QStringLiteral("PR"));
    // The row held CO 45 in this slot. The blank texts of the form overwrite it, so nothing of the
    // old group is left beside the new reasons.
    EXPECT_TRUE(saved.groups[0].reasons[0].isEmpty());
    EXPECT_EQ(saved.groups[0].reasons[3].amount, money("5"));
    EXPECT_EQ(saved.groups[0].reasons[4].units, 3);
    EXPECT_EQ(saved.groups[1].reasons[3].code, QStringLiteral("23"));
    EXPECT_EQ(saved.groups[1].reasons[5].units, 2);
    EXPECT_FALSE(saved.groups[1].reasons[1].units);
    EXPECT_EQ(saved.remarkCodes[1], QStringLiteral("N14"));

    // Clearing group 1 empties all its columns.
    form.groups[0].code.clear();
    // Only the group code was cleared; the reasons and amounts of group 1 are still in the form.
    // Without a code they are neither saved nor reported as an error, and the columns stored by
    // the first save are emptied.
    ASSERT_TRUE(entry.save(7, kChart, form, 1).isEmpty());
    saved = PrimaryResultsStore(f.practice.db).claimRows(kChart, 7).at(0);
    EXPECT_TRUE(saved.groups[0].groupCode.isEmpty());
    EXPECT_TRUE(saved.groups[0].reasons[3].isEmpty());
}

// A typed amount of three decimals, a negative payer amount, an amount missing from a reason or units
// that are no whole number: refused with a message, nothing written.
TEST(ClaimPaymentEntry, RefusesBrokenTextsAndWritesNothing)
{
    // Each change breaks one thing in an otherwise valid form, which is why exactly one message is
    // expected for it below.
    struct Case {
        const char *name;
        std::function<void(ClaimPaymentEntry::Form &)> change;
    } cases[] = {
        {"tax of three decimals", [](auto &f) { f.general[ClaimPaymentEntry::Tax] = QStringLiteral("12.345"); }},
        {"negative payer amount", [](auto &f) { f.general[ClaimPaymentEntry::PayerAmtPaid] = QStringLiteral("-10"); }},
        {"reason without amount", [](auto &f) { f.groups[0] = {QStringLiteral("CO"), {"45"}, {}, {}}; }},
        {"units not whole", [](auto &f) { f.groups[0] = {QStringLiteral("CO"), {"45"}, {"1"}, {"1.5"}}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EobFixture f;
        ClaimPaymentEntry entry(f.practice.db);
        ClaimPaymentEntry::Loaded loaded = entry.load(7, kChart);
        // With neither a stored row nor a payment, load gives a payer amount of "0" and no date at
        // all, so the form starts out savable apart from the broken text.
        EXPECT_EQ(loaded.form.general[ClaimPaymentEntry::PayerAmtPaid], QStringLiteral("0"));
        EXPECT_FALSE(loaded.form.adjudicationDate);
        c.change(loaded.form);
        EXPECT_EQ(entry.save(7, kChart, loaded.form, loaded.rowCount).size(), 1);
        // The table was empty at the start, so a single row here would mean that the valid part of
        // the form had been written.
        EXPECT_EQ(f.practiceCount(QStringLiteral("MWERC")), 0);
    }
}

TEST(ClaimPaymentEntry, TwoRowsShowOnlyThePaymentsAndAreBothUpdated)
{
    EobFixture f;
    // Two rows for the same chart and claim with different taxes: neither 1 nor 2 can stand for
    // both, so the field opens empty.
    for (const char *tax : {"1", "2"})
        f.practiceRow(QStringLiteral("MWERC"), {{"Chart Number", kChart}, {"Claim Number", 7}, {"Tax", tax}});
    ClaimPaymentEntry entry(f.practice.db);
    ClaimPaymentEntry::Loaded loaded = entry.load(7, kChart);
    EXPECT_EQ(loaded.rowCount, 2);
    EXPECT_TRUE(loaded.form.general[ClaimPaymentEntry::Tax].isEmpty());
    loaded.form.general[ClaimPaymentEntry::Tax] = QStringLiteral("3");
    // With a row count of 2 the typed tax of 3 goes to both rows, replacing 1 and 2 alike.
    ASSERT_TRUE(entry.save(7, kChart, loaded.form, loaded.rowCount).isEmpty());
    for (const ClaimResult &r : PrimaryResultsStore(f.practice.db).claimRows(kChart, 7))
        EXPECT_EQ(r.tax, money("3"));
}

// Balance of a charge of 100.00 paid 60.00: 40.00, explained by a CO 45 of 40.00.
TEST(TransactionPaymentEntry, TheBalanceFollowsTheEnteredGroups)
{
    EobFixture f;
    f.charge(101, kChart, 7, "100");
    f.primaryPayment(201, 101, kChart, "-60", QDate(2024, 2, 20));
    TransactionPaymentEntry entry(f.practice.db);
    // The charge is read once and reused for the whole test. Its balance still goes from 40 to 10
    // to 0, because the groups saved in between enter into it.
    const EobCharge charge = entry.charges(7).at(0);
    EXPECT_EQ(entry.CalculateBalance(charge), money("40"));
    EXPECT_TRUE(entry.CheckBalance(7));   // nothing entered yet

    // The preset serves as a filled-in form; its group, reason and amount are replaced to turn it
    // into a CO 45 of 30.
    TransactionPaymentEntry::GroupForm form = TransactionPaymentEntry::coInsurancePreset(money("40"));
    form.groupItem = TransactionPaymentEntry::groupItem(QStringLiteral("CO"));
    form.reason[0] = QStringLiteral("45");
    form.amount[0] = QStringLiteral("30");
    // Row id 0 adds a new row, while the id of an existing row, as used further down, rewrites
    // that row.
    ASSERT_TRUE(entry.SaveCAS(charge, 0, form).written);
    // 100 - 60 - 30 leaves 10. Now that a group exists, the open rest makes CheckBalance fail,
    // although the larger rest of 40 passed while no group was entered.
    EXPECT_EQ(entry.CalculateBalance(charge), money("10"));
    EXPECT_FALSE(entry.CheckBalance(7));
    // Editing the row to 40 explains the charge.
    const LineResult row = entry.groups(101).at(0);
    form = TransactionPaymentEntry::formOf(row);
    // formOf turns the stored code "CO" back into the full list item, the same text that
    // groupItem("CO") puts into a form.
    EXPECT_EQ(form.groupItem, QStringLiteral("CO - Contractual Obligation"));
    form.amount[0] = QStringLiteral("40");
    ASSERT_TRUE(entry.SaveCAS(charge, row.uniqueId, form).written);
    // A second row instead of a rewritten one would explain 30 + 40 = 70 and push the balance to
    // -30.
    EXPECT_EQ(entry.groups(101).size(), 1u);
    EXPECT_TRUE(entry.CalculateBalance(charge).isZero());
    EXPECT_TRUE(entry.CheckBalance(7));
}

// The dialog's amounts: 100 is stored as 100.00; 12.345 and a negative co-insurance are refused.
TEST(TransactionPaymentEntry, RefusesAmountsOfThreeDecimalsAndNegativeOnes)
{
    struct Case {
        const char *amount;
        bool written;
    } cases[] = {{"100", true}, {"12.345", false}, {"-5.00", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EobFixture f;
        f.charge(101, kChart, 7, "100");
        TransactionPaymentEntry entry(f.practice.db);
        TransactionPaymentEntry::GroupForm form = TransactionPaymentEntry::coInsurancePreset(Money());
        form.amount[0] = QLatin1String(c.amount);
        // Units that are no number do not stop the save here: "x" is stored as 0 units.
        // ClaimPaymentEntry, in contrast, refuses units of "1.5".
        form.units[0] = QStringLiteral("x");
        const TransactionPaymentEntry::Saved saved = entry.SaveCAS(entry.charges(7).at(0), 0, form);
        EXPECT_EQ(saved.written, c.written);
        EXPECT_EQ(saved.errors.isEmpty(), c.written);
        EXPECT_EQ(entry.groups(101).size(), c.written ? 1u : 0u);
        // A refused save leaves no group to look at, and at(0) on the empty list would throw.
        if (c.written) {
            EXPECT_EQ(entry.groups(101).at(0).group.reasons[0].amount, money("100"));
            EXPECT_EQ(entry.groups(101).at(0).group.reasons[0].units, 0);
        }
    }
    // The preset itself takes a negative balance and writes it with two decimals; the refusal
    // comes when the form is saved.
    EXPECT_EQ(TransactionPaymentEntry::coInsurancePreset(money("-5")).amount[0], QStringLiteral("-5.00"));
}

// Best Guess: billed 100, allowed 80, paid 60, no deductible gives CO 45 of 20 and PR 2 of 20; a
// charge with a deductible applied gets PR 1 of it; a charge that already has groups is left alone.
TEST(TransactionPaymentEntry, BestGuessAdjustments)
{
    EobFixture f;
    f.charge(101, kChart, 7, "100", "80");
    f.charge(102, kChart, 7, "100", "80");
    f.charge(103, kChart, 7, "100", "80");
    for (int entry : {101, 102, 103})
        f.primaryPayment(200 + entry, entry, kChart, "-60", QDate(2024, 2, 20));
    // primaryPayment() adds the payment and its link to the charge but leaves the charge's own
    // paid column alone, so the column is set here to match.
    f.practice.db.execute(QStringLiteral(R"(UPDATE "MWTRN" SET "Insurance 1 Amount Paid" = -60 WHERE "Transaction Type" = 'A')"));
    // Entry 401 applies 15 to charge 102 alone. This is the amount that comes back as PR 1 for
    // that charge.
    f.practiceRow(QStringLiteral("MWTRN"), {{"Entry Number", 401}, {"Chart Number", kChart}, {"Transaction Type", "P"}, {"Amount", "-15"}});
    f.practiceRow(QStringLiteral("MWPAX"), {{"Charge Reference", 102}, {"Payment Reference", 401}, {"Payment Amount", "-15"}, {"Who Paid", "1"}});
    f.practiceRow(QStringLiteral("MWERT"), {{"Entry Number", 103}, {"Chart Number", kChart}, {"Claim Number", 7}, {"Group Code", "OA"},
                                            {"Reason Code 1", "23"}, {"Amount 1", "1"}});
    TransactionPaymentEntry entry(f.practice.db);
    EXPECT_TRUE(entry.bestGuess(7).isEmpty());

    // Lists the first reason of each stored group. The amount is dereferenced, so a group without
    // one in its first slot must not reach this helper.
    auto describe = [&](int charge) {
        QStringList out;
        for (const LineResult &r : entry.groups(charge))
            out << r.group.groupCode + QLatin1Char(' ') + r.group.reasons[0].code + QLatin1Char('=') + r.group.reasons[0].amount->format(2);
        return out;
    };
    // CO 45 is billed less allowed, 100 - 80 = 20. PR 2 is allowed less paid, 80 - 60 = 20; for
    // charge 102 the 15 of PR 1 comes off that, which leaves 5.
    EXPECT_EQ(describe(101), (QStringList{QStringLiteral("CO 45=20.00"), QStringLiteral("PR 2=20.00")}));
    EXPECT_EQ(describe(102), (QStringList{QStringLiteral("CO 45=20.00"), QStringLiteral("PR 1=15.00"), QStringLiteral("PR 2=5.00")}));
    EXPECT_EQ(describe(103), QStringList{QStringLiteral("OA 23=1.00")});
}

TEST(TransactionPaymentEntry, ClaimLevelSaveKeepsOneRowAndRefusesBrokenAmounts)
{
    EobFixture f;
    f.charge(101, kChart, 7, "100");
    f.primaryPayment(201, 101, kChart, "-60", QDate(2024, 2, 20));
    TransactionPaymentEntry entry(f.practice.db);
    // No claim row is stored yet, so the values come from the posted payment.
    TransactionPaymentEntry::ClaimLevel level = entry.loadClaimLevel(7, kChart);
    EXPECT_EQ(level.payerAmount, QStringLiteral("60"));
    EXPECT_EQ(level.adjudicationDate, QDate(2024, 2, 20));
    // The first save adds the row and the second one changes it, hence the count of 1 below.
    ASSERT_TRUE(entry.saveClaimLevel(7, kChart, level).isEmpty());
    level.payerAmount = QStringLiteral("61.5");
    ASSERT_TRUE(entry.saveClaimLevel(7, kChart, level).isEmpty());
    EXPECT_EQ(f.practiceCount(QStringLiteral("MWERC")), 1);
    // Here the stored amount wins over the posted payment of 60, the reverse of
    // ClaimPaymentEntry::load, which shows the payment over the stored value.
    EXPECT_EQ(entry.loadClaimLevel(7, kChart).payerAmount, QStringLiteral("61.5"));
    // Blank, negative, three decimals and no number: each is refused with one message, and the
    // stored 61.5 must outlast all four attempts.
    for (const char *bad : {"", "-61", "61.555", "sixty"}) {
        level.payerAmount = QLatin1String(bad);
        EXPECT_EQ(entry.saveClaimLevel(7, kChart, level).size(), 1) << bad;
    }
    EXPECT_EQ(entry.loadClaimLevel(7, kChart).payerAmount, QStringLiteral("61.5"));
}
