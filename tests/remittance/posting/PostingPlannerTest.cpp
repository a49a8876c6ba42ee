#include "remittance/posting/PartsInCents.h"
#include "remittance/posting/PostingPlanner.h"

#include <gtest/gtest.h>

#include <functional>

using namespace posting;
using platform::Money;

namespace {

Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Payment: return "payment";
    case Kind::Deductible: return "deductible";
    case Kind::Adjustment: return "adjustment";
    case Kind::TakebackPayment: return "takeback payment";
    case Kind::TakebackAdjustment: return "takeback adjustment";
    }
    return "";
}

// One line per transaction and verdict, every amount the plan decides.
QString describe(const LinePlan &plan)
{
    QStringList out;
    for (const Transaction &t : plan.transactions) {
        out << QStringLiteral("%1 %2(%3) \"%4\" payer %5 amount %6 unapplied %7 applied %8 deposit %9 paid %10%11 adj %12%13%14")
                   .arg(QString::fromLatin1(kindName(t.kind)), t.code, t.type, t.description)
                   .arg(t.payer)
                   .arg(t.amount.format(), t.unapplied.format(), t.applied.format(), t.depositUnapplied.format(),
                        t.insurancePaid.format(),
                        t.paidFlag ? (*t.paidFlag ? QStringLiteral(" set") : QStringLiteral(" cleared")) : QString(),
                        t.chargeAdjustment.format(),
                        t.claimStatusWhenDone.isEmpty() ? QString() : QStringLiteral(" done ") + t.claimStatusWhenDone,
                        t.lastPayment ? QStringLiteral(" last payment") : QString());
    }
    for (const Verdict &v : plan.verdicts)
        out << QStringLiteral("row %1: %2 \"%3\" \"%4\" %5").arg(v.adjustmentIndex).arg(v.apply ? "apply" : "no")
                   .arg(v.status, v.postingReason, v.amountToApply.format());
    if (plan.allowedAmount)
        out << QStringLiteral("allowed ") + plan.allowedAmount->format();
    for (const QString &f : plan.failures)
        out << QStringLiteral("failed: ") + f;
    return out.join(QLatin1Char('\n'));
}

EraWorkAdjustment adjustment(const char *group, const char *reason, const char *amount, const char *rule, bool apply = true)
{
    EraWorkAdjustment a;
    a.groupCode = QString::fromLatin1(group);
    a.reasonCode = QString::fromLatin1(reason);
    a.amount = a.amountToApply = m(amount);
    a.rule.adjustmentCode = QString::fromLatin1(rule);
    a.apply = apply;
    a.status = QStringLiteral("Can be posted");
    return a;
}

struct Case {
    const char *name;
    std::function<void(Context &, EraWorkClaim &, EraWorkLine &, Charge &)> setUp;
    const char *expected;
};

}  // namespace

// A table of remitted lines against one charge of 100.00 with nothing applied yet: each row changes what
// it needs and gives the plan it must get.
TEST(PostingPlanner, PlansEachKindOfLine)
{
    const Case cases[] = {
        {"paid in full with a contractual write-off",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.payment = l.amountToApply = m("80");
             l.adjustments = {adjustment("CO", "45", "20", "WO")};
         },
         "payment INSPAY(I) \"Insurance Payment\" payer 1 amount -80.00 unapplied 0.00 applied -80.00 deposit -80.00 paid -80.00 set adj 0.00 done 6 last payment\n"
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -20.00 unapplied 0.00 applied -20.00 deposit 0.00 paid 0.00 adj -20.00"},
        {"partly paid: deductible and a coinsurance the rules do not apply",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.payment = l.amountToApply = m("30");
             l.adjustments = {adjustment("PR", "1", "50.5", "DED"), adjustment("PR", "2", "10", "", false)};
         },
         "payment INSPAY(I) \"Insurance Payment\" payer 1 amount -30.00 unapplied 0.00 applied -30.00 deposit -30.00 paid -30.00 set adj 0.00 done 6 last payment\n"
         "deductible DED(P) \"Insurance Deductible 50.50\" payer 1 amount 0.00 unapplied 0.00 applied -50.50 deposit 0.00 paid 0.00 adj 0.00 done 6"},
        {"deductible below one dollar has no leading zero",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.apply = false;
             l.adjustments = {adjustment("PR", "1", "0.5", "DED")};
         },
         "deductible DED(P) \"Insurance Deductible .50\" payer 1 amount 0.00 unapplied 0.00 applied -0.50 deposit 0.00 paid 0.00 adj 0.00 done 6"},
        {"zero payment applied by a remark rule",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) { l.payment = l.amountToApply = Money(); },
         "payment INSPAY(I) \"Insurance Payment\" payer 1 amount 0.00 unapplied 0.00 applied 0.00 deposit 0.00 paid 0.00 set adj 0.00 done 6 last payment"},
        {"secondary payer, allowed amount carried",
         [](Context &, EraWorkClaim &c, EraWorkLine &l, Charge &) {
             c.clmSeq = 2;
             l.payment = l.amountToApply = m("15");
             l.allowed = m("72.25");
         },
         "payment INSPAY(I) \"Insurance Payment\" payer 2 amount -15.00 unapplied 0.00 applied -15.00 deposit -15.00 paid -15.00 set adj 0.00 done 6 last payment\n"
         "allowed 72.25"},
        {"similar payment exists: no payment, its adjustments still post",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.status = QStringLiteral("Can not be posted");
             l.reason = QStringLiteral("Similar payment exists");
             l.adjustments = {adjustment("CO", "45", "20", "WO")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -20.00 unapplied 0.00 applied -20.00 deposit 0.00 paid 0.00 adj -20.00"},
        {"already posted rows are not posted again",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.paymentEntry = 77;
             l.adjustments = {adjustment("CO", "45", "20", "WO")};
             l.adjustments[0].entryNumber = 78;
         },
         ""},
        {"partially apply closes the open balance and no more",
         [](Context &c, EraWorkClaim &, EraWorkLine &l, Charge &ch) {
             c.options.whenAdjustmentCausesCredit = QStringLiteral("Partially Apply");
             l.apply = false;
             ch.appliedNotDeductible = m("-75");
             l.adjustments = {adjustment("CO", "45", "40", "WO")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -40.00 unapplied -15.00 applied -25.00 deposit 0.00 paid 0.00 adj -25.00\n"
         "row 0: apply \"Can be posted\" \"Credit balance created\" 25.00"},
        {"partially apply on a charge already in credit applies nothing",
         [](Context &c, EraWorkClaim &, EraWorkLine &l, Charge &ch) {
             c.options.whenAdjustmentCausesCredit = QStringLiteral("Partially Apply");
             l.apply = false;
             ch.appliedNotDeductible = m("-105");
             l.adjustments = {adjustment("CO", "45", "40", "WO")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -40.00 unapplied -40.00 applied 0.00 deposit 0.00 paid 0.00 adj 0.00\n"
         "row 0: apply \"Can be posted\" \"Credit balance created\" 0.00"},
        {"partially apply leaves a negative adjustment whole",
         [](Context &c, EraWorkClaim &, EraWorkLine &l, Charge &ch) {
             c.options.whenAdjustmentCausesCredit = QStringLiteral("Partially Apply");
             l.apply = false;
             ch.appliedNotDeductible = m("-105");
             l.adjustments = {adjustment("CO", "45", "-10", "WO")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount 10.00 unapplied 0.00 applied 10.00 deposit 0.00 paid 0.00 adj 10.00"},
        {"do not apply: a credit-making adjustment is refused",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &ch) {
             l.apply = false;
             ch.appliedNotDeductible = m("-75");
             l.adjustments = {adjustment("CO", "45", "40", "WO")};
         },
         "row 0: no \"Can not be posted\" \"Adjustment causes credit\" 40.00"},
        {"over apply applies the whole adjustment",
         [](Context &c, EraWorkClaim &, EraWorkLine &l, Charge &ch) {
             c.options.whenAdjustmentCausesCredit = QStringLiteral("Over Apply");
             l.apply = false;
             ch.appliedNotDeductible = m("-75");
             l.adjustments = {adjustment("CO", "45", "40", "WO")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -40.00 unapplied 0.00 applied -40.00 deposit 0.00 paid 0.00 adj -40.00"},
        {"the payment counts toward the balance its adjustments see",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.payment = l.amountToApply = m("90");
             l.adjustments = {adjustment("CO", "45", "20", "WO")};
         },
         "payment INSPAY(I) \"Insurance Payment\" payer 1 amount -90.00 unapplied 0.00 applied -90.00 deposit -90.00 paid -90.00 set adj 0.00 done 6 last payment\n"
         "row 0: no \"Can not be posted\" \"Adjustment causes credit\" 20.00"},
        {"takeback of a reversed claim with a takeback code",
         [](Context &, EraWorkClaim &c, EraWorkLine &l, Charge &) {
             c.claimStatus = QStringLiteral("22");
             l.payment = l.amountToApply = m("-50");
             l.adjustments = {adjustment("CO", "45", "-20", "WO")};
         },
         "takeback payment TAKE(V) \"Insurance Takeback Payment\" payer 1 amount 50.00 unapplied 0.00 applied 50.00 deposit 50.00 paid 0.00 cleared adj 50.00 done 2\n"
         "takeback adjustment WO(T) \"Insurance Takeback Adjustment\" payer 1 amount 20.00 unapplied 0.00 applied 20.00 deposit 0.00 paid 0.00 adj 20.00"},
        {"takeback with a deductible code writes no amount",
         [](Context &c, EraWorkClaim &cl, EraWorkLine &l, Charge &) {
             c.options.paymentTakebackCode = QStringLiteral("DED");
             cl.claimStatus = QStringLiteral("22");
             l.payment = l.amountToApply = m("-50");
         },
         "takeback payment DED(P) \"Insurance Takeback Payment\" payer 1 amount 0.00 unapplied 0.00 applied 50.00 deposit 0.00 paid 0.00 adj 0.00"},
        {"takeback with a payment code changes no charge total",
         [](Context &c, EraWorkClaim &cl, EraWorkLine &l, Charge &) {
             c.options.paymentTakebackCode = QStringLiteral("INSPAY");
             cl.claimStatus = QStringLiteral("22");
             l.payment = m("-50");
             l.amountToApply = m("-30");
         },
         "takeback payment INSPAY(I) \"Insurance Takeback Payment\" payer 1 amount 50.00 unapplied 20.00 applied 50.00 deposit 50.00 paid 0.00 adj 0.00"},
        {"one-cent charge written off with the carrier's write-off code",
         [](Context &c, EraWorkClaim &, EraWorkLine &l, Charge &ch) {
             c.options.apply1CentCharges = true;
             ch.amount = m("0.01");
             l.apply = false;
             l.adjustments = {adjustment("CO", "45", "0.01", "")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -0.01 unapplied 0.00 applied -0.01 deposit 0.00 paid 0.00 adj -0.01"},
        {"an adjustment whose rule has no code waits",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) {
             l.apply = false;
             l.adjustments = {adjustment("OA", "23", "5", "")};
         },
         ""},
        {"missing default payment code",
         [](Context &c, EraWorkClaim &, EraWorkLine &l, Charge &) {
             c.carrier.paymentCode.clear();
             l.adjustments = {adjustment("CO", "45", "20", "WO")};
         },
         "adjustment WO(T) \"Insurance Adjustment CO-45\" payer 1 amount -20.00 unapplied 0.00 applied -20.00 deposit 0.00 paid 0.00 adj -20.00\n"
         "failed: the insurance has no Default Payment Code"},
        {"a code that is no procedure code",
         [](Context &, EraWorkClaim &, EraWorkLine &l, Charge &) { l.adjustments = {adjustment("CO", "45", "20", "GONE")}; },
         "payment INSPAY(I) \"Insurance Payment\" payer 1 amount -80.00 unapplied 0.00 applied -80.00 deposit -80.00 paid -80.00 set adj 0.00 done 6 last payment\n"
         "failed: code GONE is not a procedure code"},
        {"no payer sequence",
         [](Context &, EraWorkClaim &c, EraWorkLine &, Charge &) { c.clmSeq = 0; },
         "failed: no payer sequence"},
        {"charge not in the practice",
         [](Context &, EraWorkClaim &, EraWorkLine &, Charge &ch) { ch.exists = false; },
         "failed: charge 501 not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        context.carrier = {true, "Acme", "INSPAY", "WO", "WH", "DED", "TB"};
        context.options.paymentTakebackCode = QStringLiteral("TAKE");
        context.codes = {{"INSPAY", {"I", "Insurance payment"}}, {"WO", {"T", "Write-off"}},
                         {"DED", {"P", "Deductible"}}, {"TAKE", {"V", "Takeback"}}};
        EraWorkClaim claim;
        claim.status = QStringLiteral("Can be posted");
        claim.claimStatus = QStringLiteral("1");
        claim.clmSeq = 1;
        EraWorkLine line;
        line.status = QStringLiteral("Can be posted");
        line.apply = true;
        line.payment = line.amountToApply = m("80");
        line.chargeEntry = 501;
        Charge charge;
        charge.exists = true;
        charge.entry = 501;
        charge.amount = m("100");
        c.setUp(context, claim, line, charge);
        EXPECT_EQ(describe(PostingPlanner(context).planLine(claim, line, charge)).toStdString(), c.expected);
    }
}

// A payment of 50.00 with a write-off of 20.00, reversed and corrected by 60.00 with 25.00 in one
// remittance, leaves the charge owing what the correction alone leaves, by its columns and by its
// applications, whatever kind of code the adjustment rule posts with.
TEST(PostingPlanner, AReversalAndItsCorrectionLeaveTheChargeAsTheCorrectionAlone)
{
    struct ChargeAmounts {
        Money insurancePaid, adjustment, applied;
        Money byColumns() const { return m("100") + insurancePaid + adjustment; }
        Money byApplications() const { return m("100") + applied; }
    };
    for (const char *type : {"I", "P", "S", "T", "U", "V"}) {
        SCOPED_TRACE(type);
        Context context;
        context.carrier.paymentCode = QStringLiteral("INSPAY");
        context.options.paymentTakebackCode = QStringLiteral("TB");
        context.codes = {{QStringLiteral("INSPAY"), {QStringLiteral("I"), {}}},
                         {QStringLiteral("TB"), {QStringLiteral("V"), {}}},
                         {QStringLiteral("RULE"), {QString::fromLatin1(type), {}}}};
        const PostingPlanner planner(context);
        auto post = [&](ChargeAmounts &amounts, const char *claimStatus, const char *paid, const char *adjusted) {
            EraWorkClaim claim;
            claim.status = QStringLiteral("Can be posted");
            claim.claimStatus = QString::fromLatin1(claimStatus);
            claim.clmSeq = 1;
            EraWorkLine line;
            line.status = QStringLiteral("Can be posted");
            line.apply = true;
            line.payment = line.amountToApply = m(paid);
            line.chargeEntry = 131;
            line.adjustments = {adjustment("CO", "45", adjusted, "RULE")};
            Charge charge;
            charge.exists = true;
            charge.entry = 131;
            charge.amount = m("100");
            charge.appliedNotDeductible = amounts.applied;
            const LinePlan plan = planner.planLine(claim, line, charge);
            EXPECT_EQ(plan.failures.join(QLatin1Char(';')).toStdString(), "");
            for (const Transaction &t : plan.transactions) {
                amounts.insurancePaid += t.insurancePaid;
                amounts.adjustment += t.chargeAdjustment;
                if (t.type != QLatin1String("P"))
                    amounts.applied += t.applied;
            }
        };
        ChargeAmounts once, reversed;
        post(once, "1", "60", "25");
        post(reversed, "1", "50", "20");
        post(reversed, "22", "-50", "-20");
        post(reversed, "1", "60", "25");
        EXPECT_EQ(reversed.byColumns(), once.byColumns());
        EXPECT_EQ(reversed.byApplications(), once.byApplications());
        EXPECT_EQ(reversed.byColumns(), reversed.byApplications());
    }
}

TEST(PostingPlanner, TakesUpPostableClaimsAndLines)
{
    EraWorkClaim claim;
    claim.status = QStringLiteral("Can not be posted");
    EXPECT_FALSE(PostingPlanner::postsClaim(claim));
    claim.status = QStringLiteral("Can be posted");
    EXPECT_TRUE(PostingPlanner::postsClaim(claim));
    EraWorkLine line;
    line.status = QStringLiteral("Can not be posted");
    line.reason = QStringLiteral("Date of Service mismatch");
    EXPECT_FALSE(PostingPlanner::postsLine(line));
    line.reason = QStringLiteral("Similar payment exists");
    EXPECT_TRUE(PostingPlanner::postsLine(line));
}

// The denial note goes in front of the claim's comment once per check, and in front of each
// transaction's documentation that does not carry the check yet.
TEST(PostingPlanner, DeniedClaimNote)
{
    Context context;
    context.updateClaimStatusDenied = true;
    context.header.payerName = QStringLiteral("ACME HEALTH");
    context.header.paymentDate = QDate(2026, 3, 4);
    context.header.checkNumber = QStringLiteral("CHK991");
    context.header.paymentAmount = m("1234.5");
    PostingPlanner planner(context);
    EraWorkClaim claim;
    claim.claimStatus = QStringLiteral("4");
    claim.clmSeq = 2;
    EXPECT_TRUE(planner.wantsDeniedNote(claim));

    const QString note = QStringLiteral("ACME HEALTH Denied this claim on 03-04-2026\r Check number CHK991\r Check Amount $1234.50\r");
    DeniedNote fresh = planner.planDeniedNote(claim, QStringLiteral("old"), {{7, QStringLiteral("doc")}, {8, QStringLiteral("x CHK991")}});
    EXPECT_EQ(fresh.note, note);
    EXPECT_TRUE(fresh.setClaim);
    EXPECT_EQ(fresh.comment, note + QStringLiteral("old"));
    ASSERT_EQ(fresh.documentation.size(), 1u);
    EXPECT_EQ(fresh.documentation[0].first, 7);

    EXPECT_FALSE(planner.planDeniedNote(claim, QStringLiteral("... CHK991 ..."), {}).setClaim);
    claim.clmSeq = 0;
    EXPECT_FALSE(planner.planDeniedNote(claim, QString(), {}).setClaim);
    context.header.checkNumber.clear();
    claim.clmSeq = 1;
    EXPECT_TRUE(PostingPlanner(context).planDeniedNote(claim, QStringLiteral("x"), {}).setClaim);
    context.updateClaimStatusDenied = false;
    EXPECT_FALSE(PostingPlanner(context).wantsDeniedNote(claim));
}

// Parts rounded together reach their total: each rounded down or up to the cent, the largest remainders
// up (the earlier on a tie), amounts below zero too; a total the parts cannot reach is refused.
TEST(PartsInCents, RoundsThePartsTogetherToTheTotal)
{
    using platform::Money;
    auto m = [](const char *text) { return *Money::parse(QString::fromLatin1(text)); };
    const struct {
        std::vector<const char *> parts;
        const char *total;   // nullptr: their sum rounded
        const char *expected;   // "" when refused
    } cases[] = {
        {{"51.305", "18.695", "20"}, nullptr, "51.31 18.69 20.00"},
        {{"60.125", "24.875"}, nullptr, "60.13 24.87"},
        {{"10.004", "10.006", "0.001"}, nullptr, "10.00 10.01 0.00"},
        {{"-51.305", "-18.695"}, nullptr, "-51.30 -18.70"},
        {{"19.875", "20"}, "39.88", "19.88 20.00"},
        {{"19.875", "20"}, "39.86", ""},
        {{"20", "5"}, "25.01", ""},
    };
    for (const auto &c : cases) {
        std::vector<Money> parts;
        Money sum;
        for (const char *p : c.parts) {
            parts.push_back(m(p));
            sum += parts.back();
        }
        const auto cents = posting::partsInCents(parts, c.total ? m(c.total) : sum.roundedToCents());
        QStringList shown;
        for (const Money part : cents.value_or(std::vector<Money>()))
            shown << part.format(2);
        EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), c.expected) << c.parts.size() << " parts to " << (c.total ? c.total : "sum");
    }
}

// The review's checks made again on the charge as the posting finds it: another posting's payment of the
// line's amount, or the charge complete for the payer, or a like adjustment, each by the claim's payer.
TEST(PostingPlanner, RecheckFindsWhatAnotherPostingAppliedToTheCharge)
{
    EraWorkClaim claim;
    claim.clmSeq = 1;
    EraWorkLine line;
    line.payment = m("101.37");
    line.adjustments = {adjustment("CO", "45", "68.63", "WO"), adjustment("PR", "2", "10.00", "COINS")};
    const QString payer1 = QStringLiteral("1"), payer2 = QStringLiteral("2");
    auto charge = [](std::array<bool, 3> paid, std::vector<Application> applications) {
        Charge c;
        c.exists = true;
        c.insurancePaid = paid;
        c.applications = std::move(applications);
        return c;
    };
    struct Case {
        const char *name;
        Charge charge;
        int paymentEntry;
        bool complete, similarPayment;
        std::vector<int> similarAdjustments;
    };
    const Case cases[] = {
        {"untouched", charge({}, {}), 0, false, false, {}},
        {"paid by another payer", charge({false, true, false}, {{m("-90.00"), payer2, true}}), 0, false, false, {}},
        {"corrected check: paid other amounts",
         charge({true, false, false}, {{m("-99.00"), payer1, true}, {m("-71.00"), payer1, false}}), 0, true, false, {}},
        {"the same payment twice",
         charge({true, false, false}, {{m("-101.37"), payer1, true}, {m("-68.63"), payer1, false}}), 0, false, true, {0}},
        // A payment of a row's amount is no adjustment like it.
        {"payment of an adjustment's amount", charge({false, false, false}, {{m("-10.00"), payer1, true}}), 0, false, false, {}},
        // The line's own payment, posted before: only its adjustments are looked at.
        {"own payment posted",
         charge({true, false, false}, {{m("-101.37"), payer1, true}, {m("-10.00"), payer1, false}}), 7, false, false, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        line.paymentEntry = c.paymentEntry;
        const LineRecheck found = PostingPlanner::recheck(claim, line, c.charge);
        EXPECT_EQ(found.completeForPayer, c.complete);
        EXPECT_EQ(found.similarPayment, c.similarPayment);
        EXPECT_EQ(found.similarAdjustments, c.similarAdjustments);
        const EraWorkLine left = PostingPlanner::rechecked(line, found);
        EXPECT_EQ(left.reason == QLatin1String("Similar payment exists"), c.similarPayment);
        for (int i : c.similarAdjustments)
            EXPECT_FALSE(left.adjustments[std::size_t(i)].apply);
    }
}
