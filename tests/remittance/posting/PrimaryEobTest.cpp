/*
 * Checks how adjustments are folded into groups, amount columns and note lines, then how the
 * recorder carries them from the work database into the practice database. The first test calls
 * the grouping and note functions directly on adjustments built in memory. The other two change
 * rows of the fixture's work tables, run the recorder and read the outcome back from the practice
 * with SQL, so the work rows must be in place before it runs.
 */
#include "PostingFixture.h"

#include "platform/db/Query.h"
#include "remittance/posting/PrimaryEob.h"
#include "remittance/posting/PrimaryEobRecorder.h"

#include <gtest/gtest.h>

using namespace primaryeob;
using platform::Money;

namespace {

// The text must be a valid amount, since the parse result is dereferenced without a check.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Flattens the groups to one string, each reason as code:amount x units, so that a single
// comparison covers order, grouping, amounts and units.
QString describe(const std::vector<Group> &groups)
{
    QStringList out;
    for (const Group &g : groups) {
        QStringList reasons;
        for (const Group::Reason &r : g.reasons)
            reasons << QStringLiteral("%1:%2x%3").arg(r.code, r.amount.format(2)).arg(r.units);
        out << g.groupCode + QLatin1Char(' ') + reasons.join(QLatin1Char(','));
    }
    return out.join(QStringLiteral(" | "));
}

Adjustment adj(const char *group, const char *reason, const char *amount, double quantity = 0, const char *note = "")
{
    return {QString::fromLatin1(group), QString::fromLatin1(reason), m(amount), quantity, QString::fromLatin1(note)};
}

}  // namespace

// Only neighbours share a group: CO after PR opens a new one instead of joining the earlier CO.
// With a limit of 6 the seventh and eighth adjustments are dropped, while a limit of 0 cuts
// nothing off. A group holds six reasons, so a seventh CO starts a second CO group. A quantity of
// 1.6 comes out as 2 units.
TEST(PrimaryEob, GroupsAdjustmentsInTheirOrder)
{
    const struct {
        const char *name;
        std::vector<Adjustment> adjustments;
        std::size_t maxGroups;
        const char *expected;
    } cases[] = {
        {"same group together", {adj("CO", "45", "10", 1.6), adj("CO", "253", "2"), adj("PR", "2", "5")}, 6,
         "CO 45:10.00x2,253:2.00x0 | PR 2:5.00x0"},
        {"each change of group opens one, six at most",
         {adj("CO", "1", "1"), adj("PR", "2", "1"), adj("CO", "3", "1"), adj("PR", "4", "1"), adj("CO", "5", "1"),
          adj("PR", "6", "1"), adj("CO", "7", "1"), adj("PR", "8", "1")},
         6, "CO 1:1.00x0 | PR 2:1.00x0 | CO 3:1.00x0 | PR 4:1.00x0 | CO 5:1.00x0 | PR 6:1.00x0"},
        {"a seventh reason opens a further row",
         {adj("CO", "1", "1"), adj("CO", "2", "1"), adj("CO", "3", "1"), adj("CO", "4", "1"), adj("CO", "5", "1"),
          adj("CO", "6", "1"), adj("CO", "7", "1")},
         0, "CO 1:1.00x0,2:1.00x0,3:1.00x0,4:1.00x0,5:1.00x0,6:1.00x0 | CO 7:1.00x0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(groupAdjustments(c.adjustments, c.maxGroups)).toStdString(), c.expected);
    }
    // AU has a column of its own; a qualifier without one, such as B6, gives an empty name.
    EXPECT_EQ(amountColumn(QStringLiteral("AU")), QStringLiteral("Coverage Amount"));
    EXPECT_TRUE(amountColumn(QStringLiteral("B6")).isEmpty());
    // With the flag set, amounts join the notes: CO-45 gives its note and then 12.50, PR-1 gives
    // 3.00 without having a note, and CO-2 gives no line.
    EXPECT_EQ(lineNotes({adj("CO", "45", "12.5", 0, "Contract"), adj("CO", "2", "1"), adj("PR", "1", "3")}, true),
              QStringList({"Contract", "12.50 CO-45", "3.00 PR-1"}));
    EXPECT_EQ(lineNotes({adj("CO", "45", "12.5", 0, "Contract"), adj("PR", "1", "3")}, false), QStringList({"Contract"}));
}

// The fixture's remittance recorded twice: the same records, claims of other statuses untouched.
TEST(PrimaryEob, RecordsPrimaryClaimsRepeatably)
{
    PostingFixture f;
    f.work("MOA", {{"ID2100", 1}, {"ReimbursementRate", 0.8}, {"HCPCSPayableAmount", "11"}, {"RemarkCode1", "MA01"}});
    // ID2110 of 0 ties this amount to the claim and not to a service line; its 150 is read back
    // below as the claim's Coverage Amount.
    f.work("AMT", {{"ID2100", 1}, {"ID2110", 0}, {"Qualifier", "AU"}, {"IT", "150"}});
    f.work("AMT", {{"ID2100", 1}, {"ID2110", 1}, {"Qualifier", "B6"}, {"IT", "80"}});
    f.work("CAS2100", {{"ID2100", 1}, {"GroupCode", "OA"}, {"ReasonCode", "23"}, {"AdjustmentAmount", "4"}, {"Quantity", 1}});
    // This note becomes the line between the charge's own text and the CO-45 amount in the
    // documentation checked below.
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ADJCODES" SET "StatementNote" = 'Contract' WHERE "ReasonCode" = '45')")).exec();

    primaryeob::RecordOptions options;
    options.recordAdjustments = true;
    const RecordResult first = PrimaryEobRecorder(f.workDb, f.practiceDb).record(options);
    // Claims processed as primary and postable: 1, 4 is a reversal, 5…9 are status 1 too.
    EXPECT_EQ(first.claimsRecorded, 6);
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Adjudication Date" FROM "MWERC" WHERE "Claim Number" = 10)")).toDate(),
              QDate(2026, 4, 30));
    EXPECT_EQ(Money::fromVariant(f.practiceValue(QStringLiteral(R"(SELECT "Coverage Amount" FROM "MWERC" WHERE "Claim Number" = 10)"))),
              m("150"));
    // Joining the columns checks three values at once, and a NULL in one of them would make the
    // whole result NULL.
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "1 Group Code" || "1 Reason Code 1" || "Remark Code 1" FROM "MWERC" WHERE "Claim Number" = 10)")).toString(),
              QStringLiteral("OA23MA01"));
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Group Code" || "Reason Code 1" FROM "MWERT" WHERE "Entry Number" = 101)")).toString(),
              QStringLiteral("CO45"));
    // The charge's existing text stays first and the new lines follow it.
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT "Documentation" FROM "MWTRN" WHERE "Entry Number" = 101)")).toString(),
              QStringLiteral("first visit\nContract\n20.00 CO-45"));
    EXPECT_EQ(f.practiceValue(QStringLiteral(R"(SELECT COUNT(*) FROM "MWERC" WHERE "Claim Number" IN (11, 12, 13))")).toInt(), 1);

    const QString mwerc = QStringLiteral(R"(SELECT COUNT(*) FROM "MWERC")");
    const QString mwert = QStringLiteral(R"(SELECT COUNT(*) FROM "MWERT")");
    // Counted after the first run, so a second run that inserted its rows again would raise the
    // numbers.
    const int claims = f.practiceValue(mwerc).toInt(), lines = f.practiceValue(mwert).toInt();
    PrimaryEobRecorder(f.workDb, f.practiceDb).record(options);
    EXPECT_EQ(f.practiceValue(mwerc).toInt(), claims);
    EXPECT_EQ(f.practiceValue(mwert).toInt(), lines);
}

TEST(PrimaryEob, NoPaymentDateIsStoredAsNoDate)
{
    PostingFixture f;
    // Without a WHERE clause this clears the date on every row.
    platform::db::Query(f.workDb, QStringLiteral(R"(UPDATE "ERA1000" SET "PaymentDate" = NULL)")).exec();
    primaryeob::RecordOptions options;
    options.useChartPrefix = true;
    options.chartPrefix = QStringLiteral("AAA");
    // The chart prefix narrows the recording to 3 claims, against 6 without it in the test above.
    EXPECT_EQ(PrimaryEobRecorder(f.workDb, f.practiceDb).record(options).claimsRecorded, 3);
    EXPECT_TRUE(f.practiceValue(QStringLiteral(R"(SELECT "Adjudication Date" FROM "MWERC" WHERE "Claim Number" = 10)")).isNull());
}
