/*
 * Runs Record835 on hand-made remittances and checks what reaches the practice database. header(),
 * eraClaim(), eraLine() and cas() fill the working tables: one header with carrier and date,
 * claims below it, lines below a claim, and adjustments of either. record() then runs the transfer
 * once. Results are read back through PrimaryResultsStore for claim and charge rows, and by plain
 * statements for the columns written to the charge itself. Charges that are to receive allowed
 * amounts or notes must be added to the practice database first.
 */
#include "EobFixture.h"

#include "platform/db/Query.h"
#include "remittance/eob/PrimaryResultsStore.h"
#include "remittance/eob/Record835.h"
#include "tests/support/RefusingTrigger.h"

#include <gtest/gtest.h>

using platform::Money;

namespace {

Money money(const char *text) { return *Money::parse(QLatin1String(text)); }

// The defaults give a remittance that can be recorded; tests pass a null date or an empty carrier
// to take one of the two away.
void header(EobFixture &f, const QVariant &insurance = QStringLiteral("ACME"), const QVariant &date = QDate(2024, 3, 4))
{
    f.work(QStringLiteral("ERA1000"), {{"PaymentDate", date}, {"InsuranceCode", insurance}});
}

// The defaults describe a claim that gets recorded: status 1, first payer, postable, paid 60.
// PatientControl is the chart followed by the claim number, such as "DOEJA0007". Entries in
// `changes` replace defaults of the same name, so a test names just what differs.
void eraClaim(EobFixture &f, int id, const QString &chart, int claim, const QVariantMap &changes = {})
{
    QVariantMap row{{"ID2100", id}, {"PatientControl", chart + QString::number(claim)}, {"ClaimStatus", "1"},
                    {"ClmSeq", 1}, {"Status", "Can be posted"}, {"TotalPaymentAmount", "60.0000"},
                    {"PatientResponsibility", "20.0000"}, {"Medisoft_ClaimNumber", claim}, {"Medisoft_ChartNumber", chart}};
    row.insert(changes);
    f.work(QStringLiteral("ERA2100"), row);
}

// `id` ties the line to its claim and `charge` names the MWTRN entry that receives its results; a
// null or 0 there means no charge was matched.
void eraLine(EobFixture &f, int id, int line, const QVariant &charge, const QVariantMap &changes = {})
{
    QVariantMap row{{"ID2100", id}, {"ID2110", line}, {"Status", "Can be posted"}, {"AllowedAmount", "80.0000"},
                    {"Charge_EntryNumber", charge}};
    row.insert(changes);
    f.work(QStringLiteral("ERA2110"), row);
}

void cas(EobFixture &f, const char *table, int id, int line, const char *group, const char *reason, const char *amount,
         const QVariant &quantity = {})
{
    QVariantMap row{{"ID2100", id}, {"GroupCode", group}, {"ReasonCode", reason}, {"AdjustmentAmount", amount},
                    {"Quantity", quantity}, {"InsuranceCode", "ACME"}};
    if (line)
        row.insert(QStringLiteral("ID2110"), line);
    f.work(QLatin1String(table), row);
}

// "CO 45=20.00x1" per reason slot: what a stored group holds, empty slots left out.
QString describe(const AdjustmentGroup &g)
{
    // The group code comes first, so an empty group gives an empty text, and a reason without an
    // amount shows "null" instead of being skipped.
    QStringList parts{g.groupCode};
    for (const AdjustmentReason &r : g.reasons) {
        if (r.isEmpty())
            continue;
        parts << r.code + QLatin1Char('=') + (r.amount ? r.amount->format(2) : QStringLiteral("null"))
                     + (r.units ? QStringLiteral("x%1").arg(*r.units) : QString());
    }
    return parts.join(QLatin1Char(' '));
}

QStringList lineRows(EobFixture &f, int entry)
{
    QStringList out;
    for (const LineResult &r : PrimaryResultsStore(f.practice.db).lineRows(entry))
        out << describe(r.group);
    return out;
}

// The options are, in order, whether to filter by prefix, the prefix, and whether to write
// adjustment reasons to the charges. By default the filter and the reasons are off.
Record835::Result record(EobFixture &f, RecordOptions options = {})
{
    return Record835(f.workDb, f.practice.db, options).run();
}

}  // namespace

// A paid and adjusted claim with two lines: its claim row carries the date, amounts, remarks,
// claim-level groups and amount segments; each charge gets its groups, allowed amount and notes.
TEST(Record835, RecordsTheClaimRowTheChargeRowsAllowedAmountsAndNotes)
{
    EobFixture f;
    f.charge(101, QStringLiteral("DOEJA000"), 7, "100");
    f.charge(102, QStringLiteral("DOEJA000"), 7, "50");
    // Gives charge 102 an earlier note, to show that new notes are added below it and do not
    // replace it.
    f.practice.db.execute(QStringLiteral(R"(UPDATE "MWTRN" SET "Documentation" = 'seen' WHERE "Entry Number" = 102)"));
    header(f);
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    f.work(QStringLiteral("MOA"), {{"ID2100", 1}, {"ReimbursementRate", 0.8}, {"HCPCSPayableAmount", "12.5"},
                                   {"RemarkCode1", "MA01"}, {"RemarkCode2", "N14"}, {"ESRDPaymentAmount", "3"},
                                   {"NonpayableProfessionalComponent", "9"}});
    for (const auto &[qualifier, amount] : {std::pair{"AU", "70"}, {"B6", "99"}, {"T", "1.5"}, {"AU", "75"}, {"F5", "4"}})
        f.work(QStringLiteral("AMT"), {{"ID2100", 1}, {"ID2110", 0}, {"Qualifier", qualifier}, {"IT", amount}});
    // Two CO reasons followed by a PR: the first two share one group and the third opens the next.
    // A quantity of 2.6 comes out as 3 units, so it is rounded rather than cut, and a missing
    // quantity leaves the units empty.
    cas(f, "CAS2100", 1, 0, "CO", "45", "10", 1.0);
    cas(f, "CAS2100", 1, 0, "CO", "253", "1.25");
    cas(f, "CAS2100", 1, 0, "PR", "2", "5", 2.6);
    eraLine(f, 1, 1, 101);
    eraLine(f, 1, 2, 102, {{"AllowedAmount", QVariant()}});
    cas(f, "CAS2110", 1, 1, "CO", "45", "20");
    cas(f, "CAS2110", 1, 1, "PR", "1", "12.5");
    cas(f, "CAS2110", 1, 2, "PR", "2", "7");
    f.work(QStringLiteral("ADJCODES"), {{"InsuranceCode", "ACME"}, {"GroupCode", "PR"}, {"ReasonCode", "1"},
                                        {"StatementNote", "Deductible"}});

    const Record835::Result result = record(f, {false, {}, true});
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.recorded, 1);

    const std::vector<ClaimResult> rows = PrimaryResultsStore(f.practice.db).claimRows(QStringLiteral("DOEJA000"), 7);
    ASSERT_EQ(rows.size(), 1u);
    const ClaimResult &c = rows[0];
    EXPECT_EQ(c.adjudicationDate, QDate(2024, 3, 4));
    EXPECT_EQ(c.payerAmountPaid, money("60"));
    EXPECT_EQ(c.patientResponsible, money("20"));
    EXPECT_EQ(c.reimbursementRate, 0.8);
    EXPECT_EQ(c.hcpcsPayable, money("12.5"));
    EXPECT_EQ(c.esrdPaid, money("3"));
    // The MOA row carries 9 as its nonpayable component, and this field must not pick it up.
    EXPECT_FALSE(c.professionalComponentBilled);
    EXPECT_EQ(c.remarkCodes[0], QStringLiteral("MA01"));
    EXPECT_EQ(c.remarkCodes[1], QStringLiteral("N14"));
    EXPECT_EQ(c.coverageAmount, money("75"));   // a later row of a qualifier wins; B6 goes nowhere
    EXPECT_EQ(c.tax, money("1.5"));
    EXPECT_EQ(c.patientAmountPaid, money("4"));
    EXPECT_FALSE(c.discountAmount);
    EXPECT_EQ(describe(c.groups[0]), QStringLiteral("CO 45=10.00x1 253=1.25"));
    EXPECT_EQ(describe(c.groups[1]), QStringLiteral("PR 2=5.00x3"));
    EXPECT_TRUE(c.groups[2].groupCode.isEmpty());

    EXPECT_EQ(lineRows(f, 101), (QStringList{QStringLiteral("CO 45=20.00"), QStringLiteral("PR 1=12.50")}));
    EXPECT_EQ(lineRows(f, 102), QStringList{QStringLiteral("PR 2=7.00")});
    const QString allowed = QStringLiteral(R"(SELECT "Allowed Amount" FROM "MWTRN" WHERE "Entry Number" = :e)");
    EXPECT_EQ(Money::fromVariant(f.practiceValue(allowed, {{":e", 101}})), money("80"));
    // The charge had no allowed amount before, and a line without one must not turn that into a
    // zero.
    EXPECT_TRUE(f.practiceValue(allowed, {{":e", 102}}).isNull());   // the remittance carried none
    const QString notes = QStringLiteral(R"(SELECT "Documentation Type" || '|' || "Documentation" FROM "MWTRN" WHERE "Entry Number" = :e)");
    // One text for both reasons, in their order. CO 45 has no rule and gives its amount only; PR 1
    // has one, so the statement note stands before the amount.
    EXPECT_EQ(f.practiceValue(notes, {{":e", 101}}).toString(), QStringLiteral("S|20.00 CO-45\nDeductible\n12.50 PR-1"));
    EXPECT_EQ(f.practiceValue(notes, {{":e", 102}}).toString(), QStringLiteral("S|seen\n7.00 PR-2"));
}

// Without "Record Adjustment Reasons for Charges." a charge gets only the statement notes of its rules.
TEST(Record835, WithoutReasonsOnlyStatementNotesReachTheCharge)
{
    EobFixture f;
    f.charge(101, QStringLiteral("DOEJA000"), 7, "100");
    header(f);
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    eraLine(f, 1, 1, 101);
    cas(f, "CAS2110", 1, 1, "CO", "45", "20");
    cas(f, "CAS2110", 1, 1, "PR", "1", "12.5");
    f.work(QStringLiteral("ADJCODES"), {{"InsuranceCode", "ACME"}, {"GroupCode", "PR"}, {"ReasonCode", "1"},
                                        {"StatementNote", "Deductible"}});
    ASSERT_TRUE(record(f).ok());
    const QString notes = QStringLiteral(R"(SELECT "Documentation Type" || '|' || "Documentation" FROM "MWTRN" WHERE "Entry Number" = 101)");
    // CO 45 has no statement note and leaves no trace; the amounts of both reasons are missing
    // because the option is off.
    EXPECT_EQ(f.practiceValue(notes).toString(), QStringLiteral("S|Deductible"));
}

// A line matched to no charge (no entry number, or 0 as the reader writes it) gives no charge rows.
TEST(Record835, ALineWithoutChargeWritesNothingForIt)
{
    EobFixture f;
    f.charge(101, QStringLiteral("DOEJA000"), 7, "100");
    header(f);
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    eraLine(f, 1, 1, 101);
    eraLine(f, 1, 2, 0);
    eraLine(f, 1, 3, QVariant());
    // All three lines carry the same adjustment, so a line that was wrongly assigned to charge 101
    // would show up there as a further row.
    for (int line = 1; line <= 3; ++line)
        cas(f, "CAS2110", 1, line, "CO", "45", "20");
    ASSERT_TRUE(record(f, {false, {}, true}).ok());
    EXPECT_EQ(lineRows(f, 101), QStringList{QStringLiteral("CO 45=20.00")});
    EXPECT_TRUE(lineRows(f, 0).isEmpty());
}

// Which claims are recorded: by prefix, claim status, payer sequence and the review's verdict.
TEST(Record835, RecordsOnlyPrimaryClaimsThatThePrefixAndTheReviewLetThrough)
{
    // Each case changes the first claim alone. "not posted" and "posted in part" have the same
    // status and differ in the posting reason, which decides. "other prefix" changes
    // PatientControl and leaves the chart at ABC00001, so it is the control number that is held
    // against the prefix.
    struct Case {
        const char *name;
        QVariantMap changes;
        bool recorded;
    } cases[] = {
        {"posted primary", {}, true},
        {"processed as secondary", {{"ClaimStatus", "2"}}, false},
        {"primary forwarded", {{"ClaimStatus", "19"}}, false},
        {"second payer", {{"ClmSeq", 2}}, false},
        {"not posted", {{"Status", "Can not be posted"}}, false},
        {"posted in part", {{"Status", "Can not be posted"}, {"PostingReason", "Can not be completely posted"}}, true},
        {"other prefix", {{"PatientControl", "XYZ0007"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EobFixture f;
        header(f);
        eraClaim(f, 1, QStringLiteral("ABC00001"), 7, c.changes);
        // An unchanged second claim with the right prefix: it must be recorded in all cases,
        // whatever happened to the one before it.
        eraClaim(f, 2, QStringLiteral("ABC00002"), 8);
        const Record835::Result result = record(f, {true, QStringLiteral("ABC"), false});
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(PrimaryResultsStore(f.practice.db).claimRowCount(QStringLiteral("ABC00001"), 7), c.recorded ? 1 : 0);
        EXPECT_EQ(PrimaryResultsStore(f.practice.db).claimRowCount(QStringLiteral("ABC00002"), 8), 1);   // the run goes on
    }
}

// Group limits: eight alternating claim-level reasons fill six groups and drop two; seven reasons of
// one group on a line give two rows.
TEST(Record835, SplitsGroupsAtSixReasonsAndDropsClaimGroupsBeyondSix)
{
    EobFixture f;
    f.charge(101, QStringLiteral("DOEJA000"), 7, "100");
    header(f);
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    // The group code changes with each reason, so none can join the group before it. Reasons 1 to
    // 6 fill the six groups of the claim row, and 7 and 8 find no place. The number text is a
    // temporary that lasts until the call ends, which is enough because cas() stores the row
    // before it returns.
    for (int i = 0; i < 8; ++i)
        cas(f, "CAS2100", 1, 0, i % 2 ? "PR" : "CO", QByteArray::number(i + 1).constData(), "1");
    eraLine(f, 1, 1, 101);
    // A charge can have several rows, so here nothing is dropped: six reasons fill the first CO
    // row and the seventh starts another.
    for (int i = 0; i < 7; ++i)
        cas(f, "CAS2110", 1, 1, "CO", QByteArray::number(i + 1).constData(), "2");
    ASSERT_TRUE(record(f).ok());
    const ClaimResult c = PrimaryResultsStore(f.practice.db).claimRows(QStringLiteral("DOEJA000"), 7).at(0);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(describe(c.groups[n]), QStringLiteral("%1 %2=1.00").arg(n % 2 ? "PR" : "CO").arg(n + 1));
    EXPECT_EQ(lineRows(f, 101), (QStringList{QStringLiteral("CO 1=2.00 2=2.00 3=2.00 4=2.00 5=2.00 6=2.00"),
                                             QStringLiteral("CO 7=2.00")}));
}

// Recording again replaces the claim row and every line's rows, a line no longer postable loses its
// rows, and a remittance without a payment date stores no date.
TEST(Record835, RecordingAgainReplacesAndStoresNoZeroDate)
{
    EobFixture f;
    f.charge(101, QStringLiteral("DOEJA000"), 7, "100");
    f.charge(102, QStringLiteral("DOEJA000"), 7, "100");
    header(f, QStringLiteral("ACME"), QVariant());
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    eraLine(f, 1, 1, 101);
    eraLine(f, 1, 2, 102);
    cas(f, "CAS2110", 1, 1, "CO", "45", "20");
    cas(f, "CAS2110", 1, 2, "CO", "45", "30");
    ASSERT_TRUE(record(f).ok());
    f.workDb.execute(QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = 'Can not be posted' WHERE "ID2110" = 2)"));
    f.workDb.execute(QStringLiteral(R"(UPDATE "ERA2100" SET "TotalPaymentAmount" = 55)"));
    ASSERT_TRUE(record(f).ok());

    const std::vector<ClaimResult> rows = PrimaryResultsStore(f.practice.db).claimRows(QStringLiteral("DOEJA000"), 7);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].adjudicationDate);
    EXPECT_EQ(rows[0].payerAmountPaid, money("55"));
    EXPECT_EQ(lineRows(f, 101), QStringList{QStringLiteral("CO 45=20.00")});
    EXPECT_TRUE(lineRows(f, 102).isEmpty());
}

// A claim whose writing fails keeps what it had: the claim row and the charge rows come back whole.
TEST(Record835, AFailedClaimIsRolledBackWhole)
{
    EobFixture f;
    f.charge(101, QStringLiteral("DOEJA000"), 7, "100");
    // Values that differ from those in the remittance, 1 against 60 and OA 23 against CO 45, so
    // the checks below can tell the old rows from new ones.
    f.practiceRow(QStringLiteral("MWERC"), {{"Chart Number", "DOEJA000"}, {"Claim Number", 7}, {"Payer Amount Paid", "1"}});
    f.practiceRow(QStringLiteral("MWERT"), {{"Entry Number", 101}, {"Chart Number", "DOEJA000"}, {"Claim Number", 7},
                                            {"Group Code", "OA"}, {"Reason Code 1", "23"}, {"Amount 1", "5"}});
    header(f);
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    eraLine(f, 1, 1, 101);
    cas(f, "CAS2110", 1, 1, "CO", "45", "20");
    // The charge row's insert fails after the claim row and the old charge rows are gone.
    testsupport::addRefusingTrigger(f.practice.db, QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("MWERT"));

    const Record835::Result result = record(f);
    // The failure is reported in the result, and the claim is not counted as recorded.
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.recorded, 0);
    const std::vector<ClaimResult> rows = PrimaryResultsStore(f.practice.db).claimRows(QStringLiteral("DOEJA000"), 7);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].payerAmountPaid, money("1"));
    EXPECT_EQ(lineRows(f, 101), QStringList{QStringLiteral("OA 23=5.00")});
    // The line carries an allowed amount of 80, which must not stay on the charge either. It is
    // the only transaction, so the statement needs no condition.
    EXPECT_TRUE(f.practiceValue(QStringLiteral(R"(SELECT "Allowed Amount" FROM "MWTRN")")).isNull());
}

TEST(Record835, ARemittanceWithoutCarrierWritesNothing)
{
    EobFixture f;
    header(f, QString());
    // The claim itself could be recorded, so the empty carrier in the header is the only thing
    // that stops the run.
    eraClaim(f, 1, QStringLiteral("DOEJA000"), 7);
    const Record835::Result result = record(f);
    EXPECT_EQ(result.message, QStringLiteral("Unable to post EOB, Insurance Company Unknown"));
    EXPECT_EQ(f.practiceCount(QStringLiteral("MWERC")), 0);
}
