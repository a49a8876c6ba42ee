/*
 * Answers the review's questions about patients, charges, claims, carriers and earlier payments
 * with one query each, and writes the crossover flags. A missing carrier or charge comes back as
 * nullopt and a missing claim as three empty strings, so the caller decides what a miss means.
 * ChargeColumns names the fields that chargeOf reads, so the two must change together. The data
 * version picks the payer identifier column for carriers and claims alike, which keeps their
 * identifiers comparable.
 */
#include "remittance/review/EraReviewPracticeStore.h"

#include "platform/db/Query.h"

using platform::db::Query;

namespace {

const QString ChargeColumns = QStringLiteral(
    R"("Entry Number", "Chart Number", "Claim Number", "Date From", "Procedure Code", "Transaction Type", "Amount", )"
    R"("Insurance 1 Paid", "Insurance 2 Paid", "Insurance 3 Paid")");

// Needed because MWTRN holds payments and adjustments beside the charges; charge() leaves it out,
// so its caller has to look at the type itself.
const QString ChargeTypes = QStringLiteral(R"("Transaction Type" IN ('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'))");

EraPracticeCharge chargeOf(const Query &q)
{
    EraPracticeCharge c;
    c.entryNumber = q.integer(QStringLiteral("Entry Number"));
    c.chartNumber = q.text(QStringLiteral("Chart Number"));
    c.claimNumber = q.integer(QStringLiteral("Claim Number"));
    c.dateFrom = q.date(QStringLiteral("Date From"));
    c.procedureCode = q.text(QStringLiteral("Procedure Code"));
    c.transactionType = q.text(QStringLiteral("Transaction Type"));
    c.amount = q.money(QStringLiteral("Amount"));
    c.insurancePaid = {q.flag(QStringLiteral("Insurance 1 Paid")), q.flag(QStringLiteral("Insurance 2 Paid")),
                       q.flag(QStringLiteral("Insurance 3 Paid"))};
    return c;
}

// An invalid date becomes a null that still carries the date type. In SQL a comparison with NULL
// holds for no row, so chargesOn finds nothing for such a date.
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

}  // namespace

std::optional<EraReviewCarrier> EraReviewPracticeStore::carrier(const QString &code)
{
    // Both forms name the payer column "PayerId", so the reading below is the same: data version
    // 26 takes "EMC Payor Number", 27 takes "PrimaryClaimsPayerID".
    Query q(practice_, newPayerIds()
                           ? QStringLiteral(R"(SELECT "Code", "PrimaryClaimsPayerID" AS "PayerId", "Default Write Off Code" )"
                                            R"(FROM "MWINS" WHERE "Code" = :code)")
                           : QStringLiteral(R"(SELECT "Code", "EMC Payor Number" AS "PayerId", "Default Write Off Code" )"
                                            R"(FROM "MWINS" WHERE "Code" = :code)"));
    q.bind(QStringLiteral(":code"), code).exec();
    if (!q.next())
        return std::nullopt;
    return EraReviewCarrier{q.text(QStringLiteral("Code")), q.text(QStringLiteral("PayerId")),
                            q.text(QStringLiteral("Default Write Off Code"))};
}

bool EraReviewPracticeStore::patientExists(const QString &chart)
{
    Query q(practice_, QStringLiteral(R"(SELECT "Chart Number" FROM "MWPAT" WHERE "Chart Number" = :chart)"));
    q.bind(QStringLiteral(":chart"), chart).exec();
    return q.next();
}

std::optional<EraPracticeCharge> EraReviewPracticeStore::charge(int entryNumber)
{
    static const QString sql = QStringLiteral(R"(SELECT %1 FROM "MWTRN" WHERE "Entry Number" = :entry)").arg(ChargeColumns);
    Query q(practice_, sql);
    q.bind(QStringLiteral(":entry"), entryNumber).exec();
    if (!q.next())
        return std::nullopt;
    return chargeOf(q);
}

std::vector<EraPracticeCharge> EraReviewPracticeStore::chargesOn(const QString &chart, const QDate &date,
                                                                 const QString &procedure,
                                                                 const std::optional<QString> &modifier)
{
    // The stored code is cut to five characters but :proc is not: "99213" finds a stored
    // "9921325", while a seven-character :proc would find nothing.
    QString sql = QStringLiteral(R"(SELECT %1 FROM "MWTRN" WHERE "Chart Number" = :chart AND "Date From" = :dat )"
                                 R"(AND SUBSTR("Procedure Code", 1, 5) = :proc AND %2)")
                      .arg(ChargeColumns, ChargeTypes);
    // The text and the bind below depend on the same test, because :mod is in the statement only
    // when a modifier is given.
    if (modifier)
        sql += QStringLiteral(R"( AND "Modifier 1" = :mod)");
    sql += QStringLiteral(R"( ORDER BY "Entry Number")");
    Query q(practice_, sql);
    q.bind(QStringLiteral(":chart"), chart).bind(QStringLiteral(":dat"), dateValue(date)).bind(QStringLiteral(":proc"), procedure);
    if (modifier)
        q.bind(QStringLiteral(":mod"), *modifier);
    q.exec();
    std::vector<EraPracticeCharge> out;
    while (q.next())
        out.push_back(chargeOf(q));
    return out;
}

std::array<QString, 3> EraReviewPracticeStore::claimPayerIds(int claimNumber)
{
    const QString columns =
        newPayerIds()
            ? QStringLiteral(R"(SELECT I1."PrimaryClaimsPayerID" AS "inspayer1", I2."PrimaryClaimsPayerID" AS "inspayer2", )"
                             R"(I3."PrimaryClaimsPayerID" AS "inspayer3" )")
            : QStringLiteral(R"(SELECT I1."EMC Payor Number" AS "inspayer1", I2."EMC Payor Number" AS "inspayer2", )"
                             R"(I3."EMC Payor Number" AS "inspayer3" )");
    // Outer joins keep the claim's row when a carrier is absent: a claim with only carrier 1 still
    // returns its first identifier. Inner joins would lose the claim altogether.
    Query q(practice_, columns + QStringLiteral(R"(FROM "MWCLA" C )"
                                       R"(LEFT OUTER JOIN "MWINS" I1 ON I1."Code" = C."Insurance Carrier 1" )"
                                       R"(LEFT OUTER JOIN "MWINS" I2 ON I2."Code" = C."Insurance Carrier 2" )"
                                       R"(LEFT OUTER JOIN "MWINS" I3 ON I3."Code" = C."Insurance Carrier 3" )"
                                       R"(WHERE C."Claim Number" = :cla)"));
    q.bind(QStringLiteral(":cla"), claimNumber).exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("inspayer1")), q.text(QStringLiteral("inspayer2")), q.text(QStringLiteral("inspayer3"))};
}

bool EraReviewPracticeStore::applicationExists(int chargeEntry, platform::Money appliedAmount, const QString &whoPaid,
                                               bool adjustmentsOnly)
{
    // The amount is that of the application in MWPAX and the payer that of the transaction in
    // MWTRN, so a payment split over several charges is matched by the part applied to this one.
    // The sign counts: a payment of 25.00 is sought as -25.00.
    QString sql = QStringLiteral(R"(SELECT T."Entry Number" FROM "MWTRN" T )"
                                 R"(JOIN "MWPAX" X ON X."Payment Reference" = T."Entry Number" )"
                                 R"(WHERE X."Charge Reference" = :chg AND X."Payment Amount" = :amt AND T."Who Paid" = :wp)");
    // Without this condition the type is not tested, so an applied adjustment of that amount
    // counts as well as a payment.
    if (adjustmentsOnly)
        sql += QStringLiteral(R"( AND T."Transaction Type" <> 'I')");
    Query q(practice_, sql);
    q.bind(QStringLiteral(":chg"), chargeEntry).bind(QStringLiteral(":amt"), appliedAmount).bind(QStringLiteral(":wp"), whoPaid).exec();
    return q.next();
}

void EraReviewPracticeStore::setCrossover(const std::vector<EraCrossoverUpdate> &updates)
{
    if (updates.empty())
        return;
    platform::db::Transaction work(practice_);
    for (const EraCrossoverUpdate &u : updates) {
        // The chart is tested on both the case and the claim, so a claim number belonging to
        // another chart changes nothing and raises no error. When two updates name the same case,
        // the later one stands.
        Query(practice_, QStringLiteral(R"(UPDATE "MWCAS" SET "Policy #2 Crossover Claim" = :stat )"
                                        R"(WHERE "Chart Number" = :chart AND "Case Number" IN )"
                                        R"((SELECT "Case Number" FROM "MWCLA" WHERE "Claim Number" = :cla AND "Chart Number" = :chart))"))
            .bind(QStringLiteral(":stat"), u.crossover)
            .bind(QStringLiteral(":chart"), u.chart)
            .bind(QStringLiteral(":cla"), u.claimNumber)
            .exec();
    }
    work.commit();
}
