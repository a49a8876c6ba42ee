/*
 * Builds a small practice and one remittance's working tables in a temporary folder, and turns the
 * outcome of a review into text that tests can compare. The constructor fills the practice, opens
 * the `work` and `own` folders and stores the CO-45 rules. A test describes its claims as plain
 * structs, remittanceOf numbers them into ERA rows, and writeRemittance stores those rows in
 * `work`. Once a review has run on the same connection, verdicts reads the statuses back.
 * writeRemittance has to come before verdicts, because it is the step that creates the working
 * tables.
 */
#include "ReviewFixture.h"

#include "platform/db/Query.h"
#include "remittance/era/EraRuleTables.h"
#include "remittance/era/EraWorkSchema.h"
#include "remittance/era/EraWorkTables.h"

#include <QSet>

using platform::Money;
using platform::db::Query;

namespace {

// The parse result is dereferenced without a check, so the text must be a well-formed amount such
// as "-20" or "0.01".
Money money(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

}  // namespace

// `dir` is declared before the other members, so its folder exists when `practice` is built on its
// path. Members are destroyed in reverse order, so the connections go before the folder does.
ReviewFixture::ReviewFixture() : practice(dir.path())
{
    practice.setDataVersion(26);
    auto &p = practice;
    p.insert("MWINS", {{"Code", "ACME"}, {"Name", "Acme Health"}, {"EMC Payor Number", "11111"},
                       {"PrimaryClaimsPayerID", "P1"}, {"Default Write Off Code", "WO"}});
    p.insert("MWINS", {{"Code", "OTHER"}, {"Name", "Other Plan"}, {"EMC Payor Number", "22222"},
                       {"PrimaryClaimsPayerID", "P1"}});
    // THIRD has no PrimaryClaimsPayerID and NOID has neither identifier, so a payer lookup can
    // meet a unique match, the pair sharing P1, or a carrier it can't find by identifier.
    p.insert("MWINS", {{"Code", "THIRD"}, {"Name", "Third Plan"}, {"EMC Payor Number", "33333"}});
    p.insert("MWINS", {{"Code", "NOID"}, {"Name", "No Payer ID"}});
    p.insert("MWPAT", {{"Chart Number", "SMITH000"}, {"Last Name", "Smith"}});
    p.insert("MWPAT", {{"Chart Number", "JONES000"}, {"Last Name", "Jones"}});
    p.insert("MWCLA", {{"Claim Number", 101}, {"Chart Number", "SMITH000"}, {"Case Number", 1}, {"Insurance Carrier 1", "ACME"},
                       {"Insurance Carrier 2", "OTHER"}, {"Insurance Carrier 3", "THIRD"}});
    // The first two carriers of claim 101 are swapped here, so for the same patient and case ACME
    // is primary on one claim and secondary on the other.
    p.insert("MWCLA", {{"Claim Number", 102}, {"Chart Number", "SMITH000"}, {"Case Number", 1}, {"Insurance Carrier 1", "OTHER"},
                       {"Insurance Carrier 2", "ACME"}});
    p.insert("MWCLA", {{"Claim Number", 201}, {"Chart Number", "JONES000"}, {"Case Number", 2}, {"Insurance Carrier 1", "ACME"}});
    p.insert("MWCAS", {{"Chart Number", "SMITH000"}, {"Case Number", 1}, {"Policy #2 Crossover Claim", false}});
    p.insert("MWCAS", {{"Chart Number", "JONES000"}, {"Case Number", 2}, {"Policy #2 Crossover Claim", false}});

    // Inserts a charge with all three paid flags off. Type and modifier have defaults, so a call
    // names them only where they differ from a plain type A charge.
    auto charge = [&](int entry, const char *chart, int claim, QDate date, const char *procedure, const char *amount,
                      const char *type = "A", const char *modifier = "") {
        p.insert("MWTRN", {{"Entry Number", entry}, {"Chart Number", chart}, {"Case Number", 1}, {"Claim Number", claim},
                           {"Date From", date}, {"Procedure Code", procedure}, {"Transaction Type", type},
                           {"Amount", money(amount).toVariant()}, {"Modifier 1", modifier}, {"Insurance 1 Paid", false},
                           {"Insurance 2 Paid", false}, {"Insurance 3 Paid", false}});
    };
    charge(1001, "SMITH000", 101, QDate(2026, 3, 2), "99213", "100");
    charge(1002, "SMITH000", 101, QDate(2026, 3, 2), "85025", "30");
    charge(1003, "SMITH000", 102, QDate(2026, 3, 9), "99214", "150");
    // Entries 1004 and 1005 agree in claim, date, procedure and amount, so only the modifier tells
    // them apart.
    charge(1004, "SMITH000", 101, QDate(2026, 3, 4), "97110", "40", "A", "GP");
    charge(1005, "SMITH000", 101, QDate(2026, 3, 4), "97110", "40", "A", "59");
    charge(1006, "JONES000", 201, QDate(2026, 3, 2), "99213", "100");
    charge(1007, "SMITH000", 101, QDate(2026, 3, 5), "J3420", "0.01");
    // Shares claim and date with 1001 and 1002 but not their type, so a search by claim and date
    // that ignored the type would also return this row.
    charge(1008, "SMITH000", 101, QDate(2026, 3, 2), "99212", "50", "Z");
    // The lambda writes every paid flag as false, so 1002 gets its flag afterwards; run before the
    // insert, the update would match no row.
    Query(p.db, QStringLiteral(R"(UPDATE "MWTRN" SET "Insurance 1 Paid" = :yes WHERE "Entry Number" = 1002)"))
        .bind(QStringLiteral(":yes"), true).exec();
    // Applied earlier: an adjustment of 20.00 to 1001 and a payment of 24.00 to 1002, both by payer 1.
    p.insert("MWTRN", {{"Entry Number", 2001}, {"Chart Number", "SMITH000"}, {"Transaction Type", "T"}, {"Who Paid", "1"},
                       {"Amount", money("-20").toVariant()}});
    // Credits are negative and an MWPAX row ties each one to its charge: 100.00 less 20.00 leaves
    // 80.00 on 1001, and 30.00 less 24.00 leaves 6.00 on 1002.
    p.insert("MWPAX", {{"Charge Reference", 1001}, {"Payment Reference", 2001}, {"Payment Amount", money("-20").toVariant()},
                       {"Who Paid", "1"}});
    p.insert("MWTRN", {{"Entry Number", 2002}, {"Chart Number", "SMITH000"}, {"Transaction Type", "I"}, {"Who Paid", "1"},
                       {"Amount", money("-24").toVariant()}});
    p.insert("MWPAX", {{"Charge Reference", 1002}, {"Payment Reference", 2002}, {"Payment Amount", money("-24").toVariant()},
                       {"Who Paid", "1"}});

    work.openFolder(dir.path() + QStringLiteral("835/1/"));
    own.openFolder(dir.path() + QStringLiteral("own/"));
    // Has to run before the insert below, which needs the APADJS table.
    EraRuleTables(own).createMissing();
    // Both carriers have a rule for the same pair but with different codes, so the code on a
    // result shows whose rule was used.
    for (const auto &[carrier, code] : {std::pair{"ACME", "WO"}, std::pair{"OTHER", "WO2"}}) {
        Query(own, QStringLiteral(R"(INSERT INTO "APADJS" ("InsuranceCode", "GroupCode", "ReasonCode", "AdjustmentCode", "Apply", )"
                                  R"("ApplySecondary", "ApplyTertiary", "ApplyZeroPayment", "ApplyReversal", "StatementNote") )"
                                  R"(VALUES (:ins, 'CO', '45', :code, :yes, :no, :no, :no, :no, ''))"))
            .bind(QStringLiteral(":ins"), QString::fromLatin1(carrier))
            .bind(QStringLiteral(":code"), QString::fromLatin1(code))
            .bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":no"), false)
            .exec();
    }
}

void ReviewFixture::writeRemittance(const Era835Remittance &remittance, const QString &carrier)
{
    EraCodePlan plan;
    // The key is the two codes joined, CO and 45 giving "CO45", so a pair that occurs on several
    // lines yields a single rule row. Both loops share the set.
    QSet<QString> seen;
    for (const Era835Adjustment &a : remittance.lineAdjustments) {
        if (!seen.contains(a.groupCode + a.reasonCode)) {
            seen.insert(a.groupCode + a.reasonCode);
            plan.adjustmentCodes.push_back({a.groupCode, a.reasonCode, QString()});
        }
    }
    for (const EraRemarkRow &r : remittance.remarks) {
        if (!seen.contains(r.qualifier + r.remarkCode)) {
            seen.insert(r.qualifier + r.remarkCode);
            plan.remarkCodes.push_back({r.qualifier, r.remarkCode, QString()});
        }
    }
    // The tables and all their rows are written in one transaction, which is committed only after
    // the write has returned.
    platform::db::Transaction t(work);
    eraworkschema::create(work);
    EraWorkTables(work, carrier).write(remittance, plan);
    t.commit();
}

// Walks claims, then the lines of each claim, then the adjustments of each line, indenting each
// level by one more space. Every query is ordered, so the same tables give the same text.
QString ReviewFixture::verdicts()
{
    QString out;
    auto text = [](const Query &q, const char *column) { return q.text(QString::fromLatin1(column)); };
    Query claims(work, QStringLiteral(R"(SELECT "ID2100", "Status", "PostingReason", "ClmSeq" FROM "ERA2100" ORDER BY "ID2100")"));
    claims.exec();
    while (claims.next()) {
        const int id = claims.integer(QStringLiteral("ID2100"));
        // Passing the texts in one arg call replaces their markers in a single pass, so a percent
        // sign and digit inside a reason can't be mistaken for a marker.
        out += QStringLiteral("claim %1: %2 | %3 | seq %4\n")
                   .arg(id).arg(text(claims, "Status"), text(claims, "PostingReason"), text(claims, "ClmSeq"));
        Query lines(work, QStringLiteral(R"(SELECT "ID2110", "Status", "PostingReason", "Apply", "Charge_EntryNumber" FROM "ERA2110" )"
                                         R"(WHERE "ID2100" = :id ORDER BY "ID2110")"));
        lines.bind(QStringLiteral(":id"), id).exec();
        while (lines.next()) {
            const int line = lines.integer(QStringLiteral("ID2110"));
            out += QStringLiteral(" line %1: %2 | %3 | %4 | charge %5\n")
                       .arg(line)
                       .arg(text(lines, "Status"), text(lines, "PostingReason"),
                            lines.flag(QStringLiteral("Apply")) ? QStringLiteral("apply") : QStringLiteral("-"),
                            text(lines, "Charge_EntryNumber"));
            // Both ids are needed, since line numbers restart at 1 in each claim and ID2110 alone
            // would mix adjustments of different claims.
            Query rows(work, QStringLiteral(R"(SELECT "GroupCode", "ReasonCode", "Status", "PostingReason", "Apply" FROM "CAS2110" )"
                                            R"(WHERE "ID2100" = :id AND "ID2110" = :line ORDER BY "RowNumber")"));
            rows.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":line"), line).exec();
            while (rows.next()) {
                out += QStringLiteral("  %1-%2: %3 | %4 | %5\n")
                           .arg(text(rows, "GroupCode"), text(rows, "ReasonCode"), text(rows, "Status"),
                                text(rows, "PostingReason"),
                                rows.flag(QStringLiteral("Apply")) ? QStringLiteral("apply") : QStringLiteral("-"));
            }
        }
    }
    return out;
}

Era835Remittance remittanceOf(const std::vector<Claim> &claims)
{
    Era835Remittance r;
    r.headers.push_back({});
    for (const Claim &c : claims) {
        Era2100Row claim;
        // Taken before the claim is appended, so the first claim gets 1, the second 2.
        claim.id2100 = int(r.claims.size()) + 1;
        claim.patientControl = QString::fromLatin1(c.patientControl);
        claim.claimStatus = QString::fromLatin1(c.status);
        r.claims.push_back(claim);
        int id2110 = 0;
        for (const Line &l : c.lines) {
            Era2110Row line;
            line.id2100 = claim.id2100;
            line.id2110 = ++id2110;
            line.dateFrom = line.dateTo = l.date;
            line.procedureCode = QString::fromLatin1(l.procedure);
            line.mod1 = QString::fromLatin1(l.mod1);
            line.paymentAmount = money(l.payment);
            line.chargeEntryNumber = l.entry;
            r.lines.push_back(line);
            // Adjustments and remarks sit in flat lists of the remittance and find their line by
            // the two ids: one on the second line of the first claim carries 1 and 2.
            for (const auto &[group, reason, amount] : l.adjustments)
                r.lineAdjustments.push_back({claim.id2100, line.id2110, group, reason, money(amount), 0, {}});
            for (const auto &[qualifier, code] : l.remarks)
                r.remarks.push_back({claim.id2100, line.id2110, qualifier, code, {}});
        }
    }
    return r;
}

