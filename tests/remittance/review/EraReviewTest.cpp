/*
 * Checks the review of a remittance, which decides for each claim, service line and adjustment
 * whether it can be posted and why. A fixture supplies three databases: work holds the
 * remittance's own tables, own holds the stored default rules, and practice holds charts, charges
 * and cases. Typically a test writes a remittance, lets the review mark the stored rows, and
 * compares them with an expected text. Because the review works on stored tables, default rules
 * and practice rows have to be in place before it runs. The table of cases varies the input and
 * options along that path. The separate tests cover the crossover mark, the choice of carrier, the
 * step runner, repeated reviews and the grid.
 */
#include "ReviewFixture.h"

#include "platform/db/Query.h"
#include "remittance/era/Era835Import.h"
#include "remittance/review/EraReview.h"
#include "remittance/review/EraReviewGridStore.h"

#include <gtest/gtest.h>

using platform::Money;
using platform::db::Query;

namespace {

// A default rule of APADJS, or a flag of the remittance's own rule (ADJCODES) set as the adjustment
// list would.
struct DefaultRule {
    const char *carrier, *group, *reason, *code;
    // True unless a case says otherwise. ReversalAdjustment passes false, so its OA-23 rule exists
    // with a code but is not marked for primary payers.
    bool apply = true;
    // Lets an adjustment carry a line that paid nothing. In ZeroPaymentDeductible a 0 payment with
    // PR-1 marked this way is applied, while the unmarked CO-97 of DeniedLine leaves its 0 line at
    // "-".
    bool zeroPayment = false;
};
// Names one rule of the remittance by group and reason, and the flag column to switch on. Flags
// can only be turned on this way, not off.
struct OwnRuleFlag {
    const char *group, *reason, *column;
};
// A stored default for a remark code, written to APREMS. With zeroPayment true, remark N130 gets a
// 0 payment line applied; with false the line can still be posted but stays at "-".
struct RemarkDefault {
    const char *carrier, *qualifier, *code;
    bool zeroPayment;
};

// Filled by position, so the order of the fields is part of every row in the table below. A new
// field belongs at the end with a default, or the existing rows shift their values into the wrong
// members.
struct ReviewCase {
    const char *name;
    std::vector<Claim> claims;
    // The whole text of verdicts(), compared exactly. A claim reads "status | reason | seq n", a
    // line "status | reason | apply or - | charge n", and an adjustment "status | reason | apply
    // or -". An empty reason leaves two blanks between the bars.
    const char *expected;
    const char *carrier = "ACME";
    // What the review is told about the carrier. The default value stands for a carrier with no
    // special handling asked for; cases switch on single options by name, such as
    // apply1CentCharges.
    EraInsuranceOptions insurance = {};
    std::vector<DefaultRule> rules = {};
    std::vector<OwnRuleFlag> flags = {};
    std::vector<RemarkDefault> remarks = {};
    const char *readWith = nullptr;   // the carrier the remittance was read with, when it changed since
    // Null means that no prefix is checked. An empty string is not the same: it would turn the
    // check on with an empty prefix.
    const char *prefix = nullptr;
    int dataVersion = 26;   // from 27 on, carriers are told apart by "PrimaryClaimsPayerID"
};

// Found by GoogleTest through the argument's type, so it has to stay in the same namespace as
// ReviewCase. Without it a failure would print the bytes of the struct instead of the case's name.
void PrintTo(const ReviewCase &c, std::ostream *os) { *os << c.name; }

class EraReviewCases : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(EraReviewCases, GivesTheVerdictsAndReasons)
{
    // A fresh fixture for each case keeps rules, flags and verdicts of one case from reaching the
    // next.
    const ReviewCase &c = GetParam();
    ReviewFixture f;
    const QString carrier = QString::fromLatin1(c.carrier);
    // Written with the earlier carrier if the case has one, and switched to c.carrier further
    // down. CarrierChangedAfterReading writes with ACME and reviews for OTHER: claim 102 then
    // keeps sequence 1, where ACME as its carrier gives 2.
    f.writeRemittance(remittanceOf(c.claims), QString::fromLatin1(c.readWith ? c.readWith : c.carrier));
    for (const DefaultRule &r : c.rules) {
        // Stored before the review starts, because the remittance's own rules are drawn from these
        // defaults. The secondary, tertiary and reversal flags share the one :no value, so a case
        // that needs one of them sets it through flags instead.
        Query(f.own, QStringLiteral(R"(INSERT INTO "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", )"
                                    R"("Apply", "ApplySecondary", "ApplyTertiary", "ApplyZeroPayment", "ApplyReversal") )"
                                    R"(VALUES (:ins, :grp, :rsn, :code, :apply, :no, :no, :zero, :no))"))
            .bind(":no", false).bind(":ins", r.carrier).bind(":grp", r.group).bind(":rsn", r.reason).bind(":code", r.code)
            .bind(":apply", r.apply).bind(":zero", r.zeroPayment).exec();
    }
    for (const RemarkDefault &r : c.remarks) {
        Query(f.own, QStringLiteral(R"(INSERT INTO "APREMS" ("InsuranceCode", "Qualifier", "RemarkCode", "ApplyZeroPayment") )"
                                    R"(VALUES (:ins, :qual, :code, :zero))"))
            .bind(":ins", r.carrier).bind(":qual", r.qualifier).bind(":code", r.code).bind(":zero", r.zeroPayment).exec();
    }

    EraReviewOptions options;
    options.dataVersion = c.dataVersion;
    // The pointer decides whether the check is on, and fromLatin1 turns a null pointer into a null
    // QString. With prefix "SM", PrefixMismatch turns JONES000-201 away with sequence 0 and lets
    // SMITH000-101 through.
    options.usePrefix = c.prefix != nullptr;
    options.prefix = QString::fromLatin1(c.prefix);
    const EraInsuranceOptions insurance = c.insurance;
    // The callback keeps its own copy of the options and ignores the code it is asked about, so a
    // case's options hold for any carrier, also after a change of carrier.
    EraReview review({f.work, f.own, f.practice.db}, options, [insurance](const QString &) { return insurance; });
    // An empty string means the carrier was accepted; otherwise the text is the error. The test
    // stops here on failure, since verdicts for the wrong carrier would only mislead.
    ASSERT_EQ(review.useCarrier(carrier), QString());
    bool listShown = false;
    // False asks for the adjustment list to be shown. The callback plays the user: it runs after
    // the remittance's rules were filled in and before they are used for the verdicts.
    const EraReview::Outcome outcome = review.showAdjustments(false, [&] {
        listShown = true;
        // What the user ticks in the adjustment list.
        for (const OwnRuleFlag &flag : c.flags) {
            // A column name cannot be bound as a value, so it is quoted and put into the text,
            // while group and reason are bound. The row has to exist by now, as an UPDATE that
            // matches nothing changes nothing. In ReversalAdjustment this sets ApplyReversal for
            // OA-23: the claim with status 22 then applies it, and the correction with status 1
            // does not, as the rule is not marked for primary payers.
            Query(f.work, QStringLiteral(R"(UPDATE "ADJCODES" SET %1 = :yes WHERE "GroupCode" = :grp AND "ReasonCode" = :rsn)")
                              .arg(platform::db::quoteIdentifier(QString::fromLatin1(flag.column))))
                .bind(":yes", true).bind(":grp", flag.group).bind(":rsn", flag.reason).exec();
        }
        return EraReview::Choice::Review;
    });
    // Had the callback not run, the flags above would be unset and the verdicts would come from
    // the defaults alone, so this tells the two kinds of failure apart.
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(outcome.reviewed) << outcome.message.toStdString();
    EXPECT_EQ(f.verdicts(), QString::fromLatin1(c.expected));
}

// Each row gives the claims and the verdicts expected of them; the trailing members appear only
// where a case needs them. A claim lists its patient control number, its status and its lines, and
// a line its date, procedure, payment and charge entry, where entry 0 leaves the charge to be
// looked up. In Found, 70 is paid on charge 1001 with CO-45 and PR-2 of 15 each: the line and
// CO-45 are applied, but PR-2 is not marked for primary payers and stays at "-". A claim can be
// postable while one of its lines is not, with the reason "Can not be completely posted".
const ReviewCase Cases[] = {
    {"Found",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001, "", {{"CO", "45", "15"}, {"PR", "2", "15"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n"
     "  CO-45: Can be posted |  | apply\n"
     "  PR-2: Will not be posted | Not marked to apply Primary | -\n"},
    {"ChartNotFound",
     {{"NOBODY00-1", "1", {{Mar2, "99213", "70", 1001}}}},
     "claim 1: Can not be posted | Chart Number not found. | seq 0\n"
     " line 1: Can not be posted |  | - | charge 1001\n"},
    {"ChartMismatch",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001}, {Mar2, "99213", "70", 1006}}}},
     "claim 1: Can not be posted | Chart Number mismatch | seq 1\n"
     " line 1: Can not be posted |  | - | charge 1001\n"
     " line 2: Can not be posted |  | - | charge 1006\n"},
    // A charge that is not there is named as such, on the line and the claim (not as another chart).
    {"ChargeNotFoundByEntry",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001}, {Mar2, "99213", "70", 9999}}}},
     "claim 1: Can not be posted | Charge could not be found | seq 1\n"
     " line 1: Can not be posted |  | - | charge 1001\n"
     " line 2: Can not be posted | Charge could not be found | - | charge 9999\n"},
    {"ChargeNotFoundByQuery",
     {{"SMITH000-101", "1", {{Mar2, "99215", "70", 0}}}},
     "claim 1: Can not be posted | Charge ID not found by query | seq 1\n"
     " line 1: Can not be posted | Charge ID not found by query | - | charge 0\n"},
    {"ChargeFoundByQuery",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 0}, {Mar4, "97110", "30", 0, "59"}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n"
     " line 2: Can be posted |  | apply | charge 1005\n"},
    {"AlternativeLookupFindsTheCharge",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 9999}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n",
     "ACME", {.useAlternativeLookup = true}},
    {"ProcedureDiffers",
     {{"SMITH000-101", "1", {{Mar2, "99214", "70", 1001}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n"},
    {"AlternativeLookupFindsMultipleCharges",
     {{"SMITH000-101", "1", {{Mar4, "97110", "30", 1001, "59"}}}},
     "claim 1: Can be posted | Can not be completely posted | seq 1\n"
     " line 1: Can not be posted | Date of Service mismatch | - | charge 1001\n",
     "ACME", {.useAlternativeLookup = true}},
    {"InvalidTypeAndDateMismatch",
     {{"SMITH000-101", "1", {{Mar2, "99212", "10", 1008}, {Mar3, "99213", "70", 1001}, {Mar4, "97110", "30", 1005}}}},
     "claim 1: Can be posted | Can not be completely posted | seq 1\n"
     " line 1: Can not be posted | Invalid Transaction Type | - | charge 1008\n"
     " line 2: Can not be posted | Date of Service mismatch | - | charge 1001\n"
     " line 3: Can be posted |  | apply | charge 1005\n"},
    {"PayerSequence1",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n"},
    {"PayerSequence2WithSecondaryAdjustment",
     {{"SMITH000-102", "2", {{Mar9, "99214", "20", 1003, "", {{"CO", "45", "10"}, {"OA", "23", "120"}}}}}},
     "claim 1: Can be posted |  | seq 2\n"
     " line 1: Can be posted |  | apply | charge 1003\n"
     "  CO-45: Can be posted |  | apply\n"
     "  OA-23: Will not be posted | Not marked to ApplySecondary | -\n",
     "ACME", {}, {}, {{"CO", "45", "ApplySecondary"}}},
    {"PayerSequenceCorrectedFromPayerIds",
     {{"SMITH000-102", "1", {{Mar9, "99214", "20", 1003, "", {{"CO", "45", "10"}}}}}},
     "claim 1: Can be posted |  | seq 2\n"
     " line 1: Can be posted |  | apply | charge 1003\n"
     "  CO-45: Can not be posted |  | -\n"},
    {"PayerSequence3",
     {{"SMITH000-101", "3", {{Mar2, "99213", "5", 1001}}}},
     "claim 1: Can be posted |  | seq 3\n"
     " line 1: Can be posted |  | apply | charge 1001\n",
     "THIRD"},
    {"PayerIdsOfDataVersion27",
     {{"SMITH000-101", "2", {{Mar2, "99213", "5", 1001}}}},
     "claim 1: Can be posted |  | seq 2\n"
     " line 1: Can be posted |  | apply | charge 1001\n",
     "ACME", {}, {}, {}, {}, nullptr, nullptr, 27},
    {"CarrierWithoutPayerIdKeepsTheSequence",
     {{"SMITH000-102", "1", {{Mar9, "99214", "5", 1003}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1003\n",
     "NOID"},
    {"ReversalAndCorrection",
     {{"SMITH000-101", "22", {{Mar2, "85025", "-24", 1002}}}, {"SMITH000-101", "1", {{Mar2, "85025", "24", 1002}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1002\n"
     "claim 2: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1002\n",
     "ACME", {.applyReversals = true, .paymentTakebackCode = QStringLiteral("TB")}},
    {"ReversalAdjustment",
     {{"SMITH000-101", "22", {{Mar2, "85025", "-24", 1002, "", {{"OA", "23", "-6"}}}}},
      {"SMITH000-101", "1", {{Mar2, "85025", "24", 1002, "", {{"OA", "23", "6"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1002\n"
     "  OA-23: Can be posted |  | apply\n"
     "claim 2: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1002\n"
     "  OA-23: Will not be posted | Not marked to apply Primary | -\n",
     "ACME", {.applyReversals = true, .paymentTakebackCode = QStringLiteral("TB")}, {{"ACME", "OA", "23", "REV", false}}, {{"OA", "23", "ApplyReversal"}}},
    {"ReversalWithoutTakebackCodeHoldsItsCorrection",
     {{"SMITH000-101", "22", {{Mar2, "85025", "-24", 1002}}}, {"SMITH000-101", "1", {{Mar2, "85025", "24", 1002}}}},
     "claim 1: Can not be posted | No Payment Takeback Code | seq 1\n"
     " line 1: Can not be posted |  | - | charge 1002\n"
     "claim 2: Can be posted | Can not be completely posted | seq 1\n"
     " line 1: Can not be posted | Its reversal can not be posted | - | charge 1002\n",
     "ACME", {.applyReversals = true}},
    {"ReversalNotApplied",
     {{"SMITH000-101", "22", {{Mar2, "85025", "-24", 1002}}}, {"SMITH000-101", "1", {{Mar2, "85025", "24", 1002}}}},
     "claim 1: Can not be posted | Non-Payment of claim | seq 1\n"
     " line 1: Can not be posted |  | - | charge 1002\n"
     "claim 2: Can be posted | Can not be completely posted | seq 1\n"
     " line 1: Can not be posted | Similar payment exists | - | charge 1002\n"},
    {"MarkedCompleteForPayer",
     {{"SMITH000-101", "1", {{Mar2, "85025", "6", 1002}}}},
     "claim 1: Can be posted | Can not be completely posted | seq 1\n"
     " line 1: Can not be posted | Marked complete for payer | - | charge 1002\n"},
    {"SimilarAdjustmentExists",
     {{"SMITH000-101", "1", {{Mar2, "99213", "60", 1001, "", {{"CO", "45", "20"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n"
     "  CO-45: Can not be posted | Similar adjustment exists | -\n"},
    {"DeniedClaim",
     {{"SMITH000-101", "4", {{Mar2, "99213", "0", 1001, "", {{"CO", "45", "100"}}}}}},
     "claim 1: Can not be posted | Non-Payment of claim | seq 1\n"
     " line 1: Can not be posted |  | - | charge 1001\n"
     "  CO-45: Can not be posted |  | -\n"},
    {"DeniedLine",
     {{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001}, {Mar4, "97110", "0", 1004, "GP", {{"CO", "97", "40"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n"
     " line 2: Can be posted |  | - | charge 1004\n"
     "  CO-97: Will not be posted | Not marked to apply Primary | -\n"},
    {"ZeroPaymentRemarkApplies",
     {{"SMITH000-101", "1", {{Mar4, "97110", "0", 1004, "GP", {}, {{"HE", "N130"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1004\n",
     "ACME", {}, {}, {}, {{"ACME", "HE", "N130", true}}},
    {"ZeroPaymentRemarkDoesNotApply",
     {{"SMITH000-101", "1", {{Mar4, "97110", "0", 1004, "GP", {}, {{"HE", "N130"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | - | charge 1004\n",
     "ACME", {}, {}, {}, {{"ACME", "HE", "N130", false}}},
    {"ZeroPaymentDeductible",
     {{"SMITH000-101", "1", {{Mar4, "97110", "0", 1004, "GP", {{"PR", "1", "40"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1004\n"
     "  PR-1: Can be posted |  | apply\n",
     "ACME", {}, {{"ACME", "PR", "1", "DED", true, true}}},
    {"OneCentCharge",
     {{"SMITH000-101", "1", {{Mar5, "J3420", "0", 1007, "", {{"CO", "96", "0.01"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1007\n"
     "  CO-96: Can be posted | ADJ Apply 1 cent Charge | apply\n",
     "ACME", {.apply1CentCharges = true}},
    {"CarrierChangedAfterReading",
     {{"SMITH000-102", "1", {{Mar9, "99214", "20", 1003, "", {{"CO", "45", "10"}}}}}},
     "claim 1: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1003\n"
     "  CO-45: Can be posted |  | apply\n",
     "OTHER", {}, {}, {}, {}, "ACME"},
    {"PrefixMismatch",
     {{"JONES000-201", "1", {{Mar2, "99213", "70", 1006}}}, {"SMITH000-101", "1", {{Mar2, "99213", "70", 1001}}}},
     "claim 1: Can not be posted | Account Prefix did not match | seq 0\n"
     " line 1: Can not be posted |  | - | charge 1006\n"
     "claim 2: Can be posted |  | seq 1\n"
     " line 1: Can be posted |  | apply | charge 1001\n",
     "ACME", {}, {}, {}, {}, nullptr, "SM"},
};

// The case's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Remittances, EraReviewCases, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ReviewCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Reads the mark from the first case found for the chart. A chart without a case gives false, the
// same answer as a case that is not marked.
bool crossover(ReviewFixture &f, const char *chart)
{
    Query q(f.practice.db, QStringLiteral(R"(SELECT "Policy #2 Crossover Claim" FROM "MWCAS" WHERE "Chart Number" = :c)"));
    q.bind(":c", chart).exec();
    return q.next() && q.flag(QStringLiteral("Policy #2 Crossover Claim"));
}

// Builds a review over the fixture's databases with data version 26, no prefix check and the same
// insurance options for any carrier. No carrier is chosen here, so the one stored with the
// remittance counts until a test calls useCarrier.
EraReview reviewOf(ReviewFixture &f, EraInsuranceOptions insurance = {})
{
    EraReviewOptions options;
    options.dataVersion = 26;
    return EraReview({f.work, f.own, f.practice.db}, options, [insurance](const QString &) { return insurance; });
}

// The one write to the practice: a primary claim forwarded to the next payer (status 19) marks its
// case a crossover claim, a primary claim that was not (status 1) clears the mark; a claim whose payer
// sequence is not primary changes nothing.
TEST(EraReviewCrossover, FollowsTheStatusOfPrimaryClaims)
{
    // One claim with a single line, and the crossover mark before and after its review. The mark
    // is set beforehand so that both directions, setting and clearing, start from a known value.
    struct Step {
        const char *patientControl, *status;
        QDate date;
        const char *procedure;
        int entry;
        bool crossoverBefore, crossoverAfter;
    };
    const Step steps[] = {
        {"SMITH000-101", "19", Mar2, "99213", 1001, false, true},
        {"SMITH000-101", "1", Mar2, "99213", 1001, true, false},
        {"SMITH000-102", "19", Mar9, "99214", 1003, true, true},   // ACME is carrier 2 of claim 102
    };
    for (const Step &s : steps) {
        ReviewFixture f;
        // Covers every case of the chart, so whichever row crossover() reads starts from the
        // wanted value.
        f.practice.db.execute(QStringLiteral(R"(UPDATE "MWCAS" SET "Policy #2 Crossover Claim" = %1 WHERE "Chart Number" = 'SMITH000')")
                                  .arg(s.crossoverBefore ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
        f.writeRemittance(remittanceOf({{s.patientControl, s.status, {{s.date, s.procedure, "10", s.entry}}}}), "ACME");
        // Calls review() directly, without useCarrier or the adjustment list. The carrier is the
        // ACME written with the remittance.
        const EraReview::Summary summary = reviewOf(f, {.modifyCrossOverStatus = true}).review();
        EXPECT_EQ(crossover(f, "SMITH000"), s.crossoverAfter) << s.patientControl << " status " << s.status;
        // The other patient's case has to stay unmarked, which would fail if the write were not
        // limited to the claim's own case.
        EXPECT_FALSE(crossover(f, "JONES000"));
        // The line is postable in all three steps, so a mark left unchanged is not the result of a
        // claim that was turned away.
        EXPECT_EQ(summary.postableLines, 1);
    }
}

TEST(EraReviewCrossover, IsLeftAloneWithoutTheOption)
{
    ReviewFixture f;
    // The same claim as the first step above, which sets the mark when modifyCrossOverStatus is
    // on. Here the options are left at their defaults.
    f.writeRemittance(remittanceOf({{"SMITH000-101", "19", {{Mar2, "99213", "10", 1001}}}}), "ACME");
    reviewOf(f).review();
    EXPECT_FALSE(crossover(f, "SMITH000"));
}

TEST(EraReviewStart, NeedsACarrierThePracticeKnows)
{
    ReviewFixture f;
    // GONE is stored as the remittance's carrier but is not one the practice knows, so the
    // remittance starts without a usable carrier.
    f.writeRemittance(remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "10", 1001}}}}), "GONE");
    const QString before = f.verdicts();
    EraReview review = reviewOf(f);
    bool listShown = false;
    auto list = [&] {
        listShown = true;
        return EraReview::Choice::Review;
    };

    // A refused code comes back as a message and does not help the remittance to a carrier: the
    // call after it still asks for one.
    EXPECT_EQ(review.useCarrier(QStringLiteral("NOPE")), QStringLiteral("Could not find specified insurance code. NOPE"));
    const EraReview::Outcome unknown = review.showAdjustments(false, list);
    EXPECT_EQ(unknown.message, QStringLiteral("You must select an Insurance Company."));
    EXPECT_FALSE(unknown.reviewed);
    EXPECT_FALSE(listShown);
    // Refused before the list and before any verdict, so the stored rows read as they did after
    // writing.
    EXPECT_EQ(f.verdicts(), before);

    // An empty code ends differently from an unknown one: nothing is reviewed and there is no
    // message either. A caller has to look at reviewed, since an empty message alone does not mean
    // success.
    f.work.execute(QStringLiteral(R"(UPDATE "ERA1000" SET "InsuranceCode" = '')"));
    const EraReview::Outcome none = review.showAdjustments(false, list);
    EXPECT_EQ(none.message, QString());
    EXPECT_FALSE(none.reviewed);
    EXPECT_FALSE(listShown);
}

TEST(EraReviewStart, CancelInTheAdjustmentListReviewsNothing)
{
    ReviewFixture f;
    f.writeRemittance(remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "10", 1001, "", {{"CO", "45", "5"}}}}}}), "ACME");
    const QString before = f.verdicts();
    EraReview review = reviewOf(f);
    // Cancel comes after the rules were filled in but before the verdicts are written, which is
    // why the verdicts are unchanged and the rule below is there.
    const EraReview::Outcome outcome = review.showAdjustments(false, [] { return EraReview::Choice::Cancel; });
    EXPECT_FALSE(outcome.reviewed);
    EXPECT_EQ(f.verdicts(), before);
    // The rules were brought up to date all the same, for the list to show them.
    Query q(f.work, QStringLiteral(R"(SELECT "AdjustmentCode" FROM "ADJCODES" WHERE "GroupCode" = 'CO')"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("AdjustmentCode")), QStringLiteral("WO"));
}

// Through a step runner (the program's posting turn) the rules and the review are written inside its
// steps and the adjustment list is shown outside them, so the list waits for the user with nothing held. A runner that refuses (another
// workstation holds the turn) reviews nothing, its words the outcome's message, with or without the list.
TEST(EraReviewStart, TheReviewRunsInTheGivenStepAndTheListOutsideIt)
{
    const auto remittance = remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "10", 1001, "", {{"CO", "45", "5"}}}}}});
    {
        ReviewFixture f;
        f.writeRemittance(remittance, "ACME");
        const QString before = f.verdicts();
        // listInStep starts as true, so the check below also fails if the list is never shown.
        bool inStep = false, listInStep = true;
        int steps = 0;
        // A step runner has to call the step before it returns, and answers with an empty string
        // when the step ran. Any other text counts as a refusal and becomes the outcome's message.
        const EraReview::StepRunner runner = [&](const std::function<void()> &step) {
            ++steps;
            inStep = true;
            step();
            inStep = false;
            return QString();
        };
        // The callback copies inStep at the moment the list is shown; reading it after the call
        // would give false in any case. The choice is handed back in the outcome, so the caller
        // can go on to post.
        const EraReview::Outcome outcome = reviewOf(f).showAdjustments(
            false, [&] { listInStep = inStep; return EraReview::Choice::ReviewAndPost; }, nullptr, runner);
        EXPECT_TRUE(outcome.reviewed) << outcome.message.toStdString();
        EXPECT_EQ(outcome.choice, EraReview::Choice::ReviewAndPost);
        EXPECT_FALSE(listInStep);
        EXPECT_EQ(steps, 2);   // the rules before the list, the review after it
        // Changed verdicts show that the review's writes did happen within the two counted steps.
        EXPECT_NE(f.verdicts(), before);
    }
    // With the list skipped or shown, a refusal has to end the same way: no review, the runner's
    // words as the message, and the stored verdicts untouched.
    for (const bool skipDialog : {true, false}) {
        SCOPED_TRACE(skipDialog);
        ReviewFixture f;
        f.writeRemittance(remittance, "ACME");
        const QString before = f.verdicts();
        // This runner never calls the step it is given, so nothing of the review can be written.
        const EraReview::Outcome outcome = reviewOf(f).showAdjustments(
            skipDialog, [] { return EraReview::Choice::Review; }, nullptr,
            [](const std::function<void()> &) { return QStringLiteral("held elsewhere"); });
        EXPECT_FALSE(outcome.reviewed);
        EXPECT_EQ(outcome.message, QStringLiteral("held elsewhere"));
        EXPECT_EQ(f.verdicts(), before);
    }
}

// A second review of a remittance already posted leaves the posted line as it is and finds its
// adjustment in the practice.
TEST(EraReviewStart, ASecondReviewAfterPostingPostsNothingTwice)
{
    ReviewFixture f;
    f.writeRemittance(remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "60", 1001, "", {{"CO", "45", "40"}}}}}}), "ACME");
    EraReview review = reviewOf(f);
    // True skips the adjustment list, so the callback may be empty. With false it would be called,
    // and calling an empty std::function throws.
    review.showAdjustments(true, {});
    // What the posting leaves behind: the payment and the adjustment applied, their entry numbers kept.
    f.practice.insert("MWTRN", {{"Entry Number", 3001}, {"Transaction Type", "I"}, {"Who Paid", "1"}});
    f.practice.insert("MWPAX", {{"Charge Reference", 1001}, {"Payment Reference", 3001}, {"Payment Amount", "-60.0000"}});
    f.practice.insert("MWTRN", {{"Entry Number", 3002}, {"Transaction Type", "T"}, {"Who Paid", "1"}});
    f.practice.insert("MWPAX", {{"Charge Reference", 1001}, {"Payment Reference", 3002}, {"Payment Amount", "-40.0000"}});
    // No WHERE is needed, as the remittance has one line and one adjustment. The entry numbers
    // link them to the practice rows above; without them the line would look unposted.
    f.work.execute(QStringLiteral(R"(UPDATE "ERA2110" SET "Payment_EntryNumber" = 3001)"));
    f.work.execute(QStringLiteral(R"(UPDATE "CAS2110" SET "Adjustment_EntryNumber" = 3002)"));

    review.showAdjustments(true, {});
    // The line keeps its verdict although its payment is now in the practice, while CO-45 is no
    // longer applied because the 40 is found there.
    EXPECT_EQ(f.verdicts(), QStringLiteral("claim 1: Can be posted |  | seq 1\n"
                                           " line 1: Can be posted |  | apply | charge 1001\n"
                                           "  CO-45: Can not be posted | Similar adjustment exists | -\n"));
}

// Codes are read without trailing blanks; an adjustment whose reason was stored with one still gets its
// verdict written.
TEST(EraReviewStart, AReasonStoredWithATrailingBlankGetsItsVerdict)
{
    ReviewFixture f;
    f.writeRemittance(remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "60", 1001, "", {{"CO", "45", "40"}}}}}}), "ACME");
    // Changed after writing, so the stored key is "45 " while the review reads "45". An update
    // that compared the two exactly would match no row and leave CO-45 without its verdict.
    f.work.execute(QStringLiteral(R"(UPDATE "CAS2110" SET "ReasonCode" = '45 ')"));
    reviewOf(f).showAdjustments(true, {});
    EXPECT_EQ(f.verdicts(), QStringLiteral("claim 1: Can be posted |  | seq 1\n"
                                           " line 1: Can be posted |  | apply | charge 1001\n"
                                           "  CO-45: Can be posted |  | apply\n"));
}

}  // namespace

namespace {

// Gives the rule's carrier and code with a blank between, such as "ACME WO". A rule without a code
// leaves the trailing blank, as in "OTHER ", which differs from "(none)" for no rule at all.
QString adjustmentCode(ReviewFixture &f, const char *group, const char *reason)
{
    Query q(f.work, QStringLiteral(R"(SELECT "InsuranceCode", "AdjustmentCode" FROM "ADJCODES" WHERE "GroupCode" = :g AND "ReasonCode" = :r)"));
    q.bind(":g", group).bind(":r", reason).exec();
    return q.next() ? q.text(QStringLiteral("InsuranceCode")) + QLatin1Char(' ') + q.text(QStringLiteral("AdjustmentCode"))
                    : QStringLiteral("(none)");
}

// A remittance reviewed for one carrier and then given another: its rules start again from the new
// carrier's defaults, and its adjustments meet them.
TEST(EraReviewStart, AnotherCarrierBringsItsOwnRules)
{
    ReviewFixture f;
    f.writeRemittance(remittanceOf({{"SMITH000-102", "1", {{Mar9, "99214", "20", 1003, "", {{"CO", "45", "10"}, {"PR", "2", "4"}}}}}}),
                      "ACME");
    // Only ACME gets a default for PR-2. That makes it the rule that shows whether anything of
    // ACME is left after the change to OTHER.
    Query(f.own, QStringLiteral(R"(INSERT INTO "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", )"
                                R"("ApplySecondary", "ApplyTertiary", "ApplyZeroPayment", "ApplyReversal") )"
                                R"(VALUES ('ACME', 'PR', '2', 'COINS', TRUE, FALSE, FALSE, FALSE, FALSE))")).exec();
    EraReview review = reviewOf(f);
    review.showAdjustments(true, {});
    EXPECT_EQ(adjustmentCode(f, "CO", "45"), QStringLiteral("ACME WO"));
    EXPECT_EQ(adjustmentCode(f, "PR", "2"), QStringLiteral("ACME COINS"));

    // The same review object goes on with the new carrier. The first review has already filled in
    // the rules for ACME, so they have to be replaced and not just added to.
    EXPECT_EQ(review.useCarrier(QStringLiteral("OTHER")), QString());
    review.showAdjustments(true, {});
    // The code changes from WO to WO2 along with the carrier, so the rule was taken anew and not
    // merely given another carrier's name.
    EXPECT_EQ(adjustmentCode(f, "CO", "45"), QStringLiteral("OTHER WO2"));
    // The rule is still listed for OTHER, but COINS is gone because OTHER has no default for PR-2.
    EXPECT_EQ(adjustmentCode(f, "PR", "2"), QStringLiteral("OTHER "));
    // The payer sequence is worked out again as well: claim 102 with status 1 has sequence 2 for
    // ACME in the table of cases and 1 here. PR-2 loses its mark together with ACME's rule.
    EXPECT_EQ(f.verdicts(), QStringLiteral("claim 1: Can be posted |  | seq 1\n"
                                           " line 1: Can be posted |  | apply | charge 1003\n"
                                           "  CO-45: Can be posted |  | apply\n"
                                           "  PR-2: Will not be posted | Not marked to apply Primary | -\n"));
}

}  // namespace

namespace {

TEST(EraReviewStart, ARemittanceWithoutHeaderNamesNoCarrier)
{
    ReviewFixture f;
    Era835Remittance remittance = remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "10", 1001}}}});
    // Cleared before writing, so the remittance is stored without the header that would hold its
    // carrier. ACME is then refused with the same words as an unknown code, although other tests
    // use it without trouble.
    remittance.headers.clear();
    f.writeRemittance(remittance, "ACME");
    EXPECT_EQ(reviewOf(f).useCarrier(QStringLiteral("ACME")), QStringLiteral("Could not find specified insurance code. ACME"));
}

}  // namespace

namespace {

// Codes without descriptions and without stored rules, for a remittance read on its own.
class NoSources final : public EraCodeSources {
public:
    QString adjustmentReasonDescription(const QString &) override { return {}; }
    QString remarkDescription(const QString &) override { return {}; }
    std::optional<EraAdjustmentRule> adjustmentRule(const QString &, const QString &, const QString &) override
    {
        // No stored rule is found for any adjustment, so the reader has no defaults of its own to
        // draw on.
        return std::nullopt;
    }
    bool remarkRuleExists(const QString &, const QString &, const QString &) override { return true; }
    EraInsuranceDefaults insuranceDefaults(const QString &) override { return {}; }
};

// The review works on what the 835 reader wrote: a remittance read from its file.
TEST(EraReviewStart, ReviewsTheTablesTheReaderBuilt)
{
    ReviewFixture f;
    // The patient is added so that the claim's chart is found. Without it the claim would be
    // expected to stop at "Chart Number not found." and never reach the mismatch checked below.
    f.practice.insert("MWPAT", {{"Chart Number", "SMITHJ00"}});
    NoSources sources;
    // The reader fills the work tables from the file before the review opens them, in place of
    // writeRemittance.
    Era835Import(f.work, f.own, sources)
        .run(testsupport::fixturePath(QStringLiteral("remittance/basic.835")), {QStringLiteral("0001"), {}}, QStringLiteral("ACME"));
    const EraReview::Outcome outcome = reviewOf(f).showAdjustments(true, {});
    ASSERT_TRUE(outcome.reviewed);
    // REF*6R names charge 1001, which is another patient's.
    EXPECT_TRUE(f.verdicts().startsWith(QStringLiteral("claim 1: Can not be posted | Chart Number mismatch | seq 1\n"
                                                       " line 1: Can not be posted |  | - | charge 1001\n")))
        << f.verdicts().toStdString();
    EXPECT_EQ(outcome.summary.claims, f.verdicts().count(QStringLiteral("claim ")));
}

// What the posting window lists of a reviewed remittance: each claim with its verdict, its lines, and
// under each line its adjustment reasons and remark codes, as display text.
TEST(EraReviewGrid, ListsTheVerdictsOfClaimsLinesAdjustmentsAndRemarks)
{
    ReviewFixture f;
    f.writeRemittance(remittanceOf({{"SMITH000-101", "1", {{Mar2, "99213", "70", 1001, "", {{"CO", "45", "15"}}},
                                                          {Mar4, "97110", "0", 1004, "GP", {}, {{"HE", "N130"}}}}},
                                    {"NOBODY00-9", "1", {{Mar2, "99213", "5", 1001}}}}),
                      QStringLiteral("ACME"));
    // Looks a value up by column name, so the checks do not depend on the order of the columns. A
    // missing name gives index -1, for which QStringList::value returns the default "(no column)"
    // and the check fails with a readable text.
    const auto value = [](const QStringList &row, const QStringList &columns, const char *column) {
        return row.value(columns.indexOf(QLatin1String(column)), QStringLiteral("(no column)"));
    };
    // Before any review a claim already shows as not postable, so a remittance that was read but
    // not reviewed does not look ready for posting.
    EXPECT_EQ(value(EraReviewGridStore(f.work).read().claims.at(0).values, EraReviewGrid::claimColumns(), "Status"),
              QStringLiteral("Can not be posted"));

    ASSERT_TRUE(reviewOf(f).showAdjustments(false, [] { return EraReview::Choice::Review; }).reviewed);
    const EraReviewGrid grid = EraReviewGridStore(f.work).read();
    ASSERT_EQ(grid.claims.size(), 2U);
    EXPECT_EQ(value(grid.claims[0].values, EraReviewGrid::claimColumns(), "Status"), QStringLiteral("Can be posted"));
    // The second claim's chart is unknown, yet it is listed with its reason and not left out.
    EXPECT_EQ(value(grid.claims[1].values, EraReviewGrid::claimColumns(), "PostingReason"),
              QStringLiteral("Chart Number not found."));
    const std::vector<EraReviewGrid::Line> &lines = grid.claims[0].lines;
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(value(lines[0].values, EraReviewGrid::lineColumns(), "Apply"), QStringLiteral("Yes"));
    // Amounts are shown with two decimals: the 70 of the remittance reads "70.00".
    EXPECT_EQ(value(lines[0].values, EraReviewGrid::lineColumns(), "PaymentAmount"), QStringLiteral("70.00"));
    ASSERT_EQ(lines[0].adjustments.size(), 1U);
    EXPECT_EQ(value(lines[0].adjustments[0], EraReviewGrid::adjustmentColumns(), "Status"), QStringLiteral("Can be posted"));
    // The first line has only an adjustment and the second only a remark, so a detail listed under
    // the wrong line fails one of these checks.
    EXPECT_TRUE(lines[0].remarks.empty());
    EXPECT_TRUE(lines[1].adjustments.empty());
    ASSERT_EQ(lines[1].remarks.size(), 1U);
    EXPECT_EQ(value(lines[1].remarks[0], EraReviewGrid::remarkColumns(), "RemarkCode"), QStringLiteral("N130"));
}

}  // namespace
