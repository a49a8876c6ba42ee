#include "ClaimLoopFixture.h"

#include "claims/loops/ClaimRowStore.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

// Claims 1 and 2 of case PAT1/1 (which has a UB row) and claim 3 of case PAR1/2 without charges.
// Claim 1: entries 11 and 12 (12 served first), a payment (13) and a charge of the second insurance
// only (14); claim 2: a purchased service (21). Notes on 11 (two MEA entered in that order, one NTE),
// 12 and 21.
void addClaims(ClaimLoopFixture &f)
{
    f.insert("MWCAS", {{"Chart Number", "PAR1"}, {"Case Number", 2}, {"Insured #1", "PAR1"}});
    f.insert("MWCLA", {{"Claim Number", 2}, {"Chart Number", "PAT1"}, {"Case Number", 1}});
    f.insert("MWCLA", {{"Claim Number", 3}, {"Chart Number", "PAR1"}, {"Case Number", 2}});
    f.insert("MWUBF", {{"Chart Number", "PAT1"}, {"Case Number", 1}, {"Primary_Bill_Type", "131"}});
    f.insert("MWPRO", {{"Code 1", "PS1"}, {"Code 2", "PS1B"}, {"Purchased Service", true},
                       {"Cost of Service/Product", "12.5000"}});
    f.addCharge(12, {{"Date From", QDate(2011, 10, 1)}, {"Date To", QDate(2011, 10, 2)}});
    f.addCharge(11, {{"Date To", QDate(2011, 10, 5)}});
    f.addCharge(13, {{"Transaction Type", "I"}, {"Amount", "-60.0000"}});
    f.addCharge(14, {{"Insurance 1 Responsible", false}, {"Date From", QDate(2011, 9, 1)}});
    f.addCharge(21, {{"Claim Number", 2}, {"Procedure Code", "PS1"}, {"Units", 2.0}});
    f.insert("MWTNT", {{"Entry Number", 11}, {"Note Type", "MEA"}, {"Test Results", "first"}});
    f.insert("MWTNT", {{"Entry Number", 12}, {"Note Type", "MEA"}, {"Test Results", "of 12"}});
    f.insert("MWTNT", {{"Entry Number", 11}, {"Note Type", "NTE"}, {"Text", "note"}});
    f.insert("MWTNT", {{"Entry Number", 11}, {"Note Type", "MEA"}, {"Test Results", "second"}});
    f.insert("MWTNT", {{"Entry Number", 21}, {"Note Type", "MEA"}, {"Test Results", "of 21"}});
}

// Everything the store gives for a claim, as text.
QStringList readClaim(ClaimRowStore &store, int claim, const QString &chart, int caseNumber)
{
    QStringList out;
    for (const bool secondary : {false, true}) {
        for (const Row &line : store.serviceLines(claim, secondary))
            out << QStringLiteral("line %1 %2 %3 %4")
                       .arg(secondary ? QStringLiteral("S") : QStringLiteral("P"), line.text(QStringLiteral("Entry Number")),
                            line.text(QStringLiteral("Code 2")), line.text(QStringLiteral("Procedure Code")));
    }
    store.readChargeNotes(claim);
    for (const int entry : {11, 12, 21}) {
        for (const char *type : {"MEA", "NTE"}) {
            for (const Row &note : store.chargeNotes(entry, QLatin1String(type)))
                out << QStringLiteral("note %1 %2 %3 %4")
                           .arg(entry)
                           .arg(QLatin1String(type), note.text(QStringLiteral("Test Results")), note.text(QStringLiteral("Text")));
        }
    }
    if (const std::optional<Row> purchased = store.purchasedServices(claim))
        out << QStringLiteral("purchased ") + purchased->money(QStringLiteral("tpsa")).format();
    if (const std::optional<Row> dates = store.statementDates(claim))
        out << QStringLiteral("period %1 %2")
                   .arg(dates->date(QStringLiteral("FromDate")).toString(Qt::ISODate),
                        dates->date(QStringLiteral("ToDate")).toString(Qt::ISODate));
    if (const std::optional<Row> ub = store.ub(claim, chart, caseNumber))
        out << QStringLiteral("ub ") + ub->text(QStringLiteral("Primary_Bill_Type"));
    return out;
}

// The claims as a build names them to the store, in the order given, each with its MWCLA row.
std::vector<ClaimRowStore::ExpectedClaim> expecting(platform::db::Connection &db, const std::vector<int> &claims)
{
    std::vector<ClaimRowStore::ExpectedClaim> out;
    for (const int claim : claims) {
        platform::db::Query q(db, QStringLiteral(R"(SELECT * FROM "MWCLA" WHERE "Claim Number" = :claim)"));
        q.bind(QStringLiteral(":claim"), claim);
        q.exec();
        EXPECT_TRUE(q.next()) << "claim " << claim;
        out.push_back({claim, Row::current(q)});
    }
    return out;
}

struct ClaimOfCase {
    int claim;
    const char *chart;
    int caseNumber;
};
const ClaimOfCase kClaims[] = {{1, "PAT1", 1}, {2, "PAT1", 1}, {3, "PAR1", 2}, {4, "PAT1", 1}, {1, "PAR1", 2}};

}  // namespace

TEST(ClaimRowStore, ClaimsReadTogetherGetTheRowsOfClaimsReadAlone)
{
    ClaimLoopFixture f;
    addClaims(f);
    ClaimRowStore alone(f.db);
    const QStringList first = readClaim(alone, 1, QStringLiteral("PAT1"), 1);
    EXPECT_EQ(first, (QStringList{"line P 11 99213A 99213", "line P 12 99213A 99213", "line S 11 99213A 99213",
                                  "line S 12 99213A 99213", "line S 14 99213A 99213", "note 11 MEA first ",
                                  "note 11 MEA second ", "note 11 NTE  note", "note 12 MEA of 12 ",
                                  "period 2011-10-01 2011-10-05", "ub 131"}));
    EXPECT_EQ(readClaim(alone, 2, QStringLiteral("PAT1"), 1),
              (QStringList{"line P 21 PS1B PS1", "line S 21 PS1B PS1", "note 21 MEA of 21 ", "purchased 25.00",
                           "period 2011-10-03 2011-10-03", "ub 131"}));

    // Named in another order than asked for, so every claim asked for begins a chunk of its own or
    // falls inside one read before; claim 4 is neither named nor in the practice; the last asks for a
    // case that is not the claim's own.
    ClaimRowStore together(f.db);
    together.expectClaims(expecting(f.db, {3, 2, 1}));
    for (const ClaimOfCase &c : kClaims) {
        ClaimRowStore fresh(f.db);
        EXPECT_EQ(readClaim(together, c.claim, QLatin1String(c.chart), c.caseNumber),
                  readClaim(fresh, c.claim, QLatin1String(c.chart), c.caseNumber))
            << "claim " << c.claim << " of " << c.chart;
    }
}

// The UB rows of a chunk's cases are read together, and each claim gets the row its own statement
// would read: every column alike, nulls included, for claims of one chart with different cases, a
// case without a UB row, one whose row was deleted by hand, and a chart or case the chunk does not hold.
TEST(ClaimRowStore, UbRowsReadTogetherAreThoseReadAlone)
{
    ClaimLoopFixture f;
    f.insert("MWUBF", {{"Chart Number", "PAT1"}, {"Case Number", 1}, {"Primary_Bill_Type", "131"},
                       {"Admission_Date", QDate(2011, 10, 1)}, {"Value_Code39a", "A1"}, {"Value_Code39a_Amount", "12.50"}});
    f.insert("MWUBF", {{"Chart Number", "PAT1"}, {"Case Number", 3}, {"Primary_Bill_Type", "111"}, {"Discharge_Hour", "7"}});
    f.insert("MWUBF", {{"Chart Number", "PAR1"}, {"Case Number", 4}});   // every UB column null
    f.insert("MWUBF", {{"Chart Number", "PAT2"}, {"Case Number", 5}, {"Primary_Bill_Type", "121"}});
    f.insert("MWUBF", {{"Chart Number", "PAT1"}, {"Case Number", 6}, {"Primary_Bill_Type", "141"}});
    f.insert("MWUBF", {{"Chart Number", "PAT3"}, {"Case Number", 6}, {"Primary_Bill_Type", "151"}});
    f.db.execute(QStringLiteral(R"(DELETE FROM "MWUBF" WHERE "Chart Number" = 'PAT2')"));
    for (const ClaimOfCase &c : {ClaimOfCase{2, "PAT1", 1}, ClaimOfCase{3, "PAR1", 2}, ClaimOfCase{5, "PAT1", 3},
                                 ClaimOfCase{6, "PAR1", 4}, ClaimOfCase{7, "PAT2", 5}})
        f.insert("MWCLA", {{"Claim Number", c.claim}, {"Chart Number", c.chart}, {"Case Number", c.caseNumber}});

    struct Asked {
        int claim;
        const char *chart;
        int caseNumber;
    };
    // Claims 1 and 2 share chart and case, 5 is another case of the same chart, 3 has no UB row, 7's
    // was deleted; the last ones ask for a case and a chart that no claim of the chunk names.
    const Asked asked[] = {{1, "PAT1", 1}, {5, "PAT1", 3}, {3, "PAR1", 2}, {6, "PAR1", 4}, {7, "PAT2", 5},
                           {2, "PAT1", 1}, {1, "PAT1", 6}, {2, "PAT3", 6}, {8, "PAT3", 6}};
    const QStringList columns = f.db.columns(QStringLiteral("MWUBF"));
    const auto describe = [&columns](const std::optional<Row> &row) {
        QStringList out;
        if (!row)
            return QStringList{QStringLiteral("none")};
        for (const QString &column : columns)
            out << column + QLatin1Char('=') + (row->isNull(column) ? QStringLiteral("null") : row->value(column).toString());
        return out;
    };
    ClaimRowStore together(f.db);
    together.expectClaims(expecting(f.db, {1, 5, 3, 6, 7, 2}));
    int found = 0;
    for (const Asked &a : asked) {
        ClaimRowStore alone(f.db);
        const std::optional<Row> row = together.ub(a.claim, QLatin1String(a.chart), a.caseNumber);
        EXPECT_EQ(describe(row), describe(alone.ub(a.claim, QLatin1String(a.chart), a.caseNumber)))
            << "claim " << a.claim << " asking for " << a.chart << " case " << a.caseNumber;
        found += row ? 1 : 0;
    }
    EXPECT_EQ(found, 7);   // claims 1, 2, 5 and 6, PAT1's case 6 and PAT3's twice
}

TEST(ClaimRowStore, AChargeColumnTheLayoutLacksIsLeftOut)
{
    ClaimLoopFixture f;
    f.addCharge(1);
    f.db.execute(QStringLiteral(R"(ALTER TABLE "MWTRN" DROP COLUMN "UB_HCPCS_Rate_Code")"));
    ClaimRowStore store(f.db);
    const std::vector<Row> lines = store.serviceLines(1, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines.front().has(QStringLiteral("UB_HCPCS_Rate_Code")));
    EXPECT_EQ(lines.front().text(QStringLiteral("Procedure Code")), QStringLiteral("99213"));
}
