#include "core/data/ClaimLookups.h"

using platform::db::Query;

namespace {

// The join of a claim's charges, the applications on them and the primary insurance payments
// applied (qryPaytotal and qryAdjDate).
const char *const kPrimaryPaymentsOfClaim =
    R"(FROM "MWTRN" c )"
    R"(JOIN "MWPAX" x ON x."Charge Reference" = c."Entry Number" )"
    R"(JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
    R"(WHERE c."Claim Number" = :cla AND p."Transaction Type" = 'I' AND x."Who Paid" = '1')";

// Cases of claims ready to send with a missing insured, or with no case row at all ("CaseFound"
// null), or whose chart has no patient row ("PatientFound" null); %1 is 1 or 2 (primary or secondary).
QString badInsuredSql(const char *conditions, int insured)
{
    return QStringLiteral(
               R"(SELECT DISTINCT cl."Chart Number", cl."Case Number", cs."Insured #%1", cs."Case Number" "CaseFound", )"
               R"(pa."Chart Number" "PatientFound" )"
               R"(FROM "MWCLA" cl LEFT OUTER JOIN "MWCAS" cs ON cs."Chart Number" = cl."Chart Number" AND cs."Case Number" = cl."Case Number" )"
               R"(LEFT OUTER JOIN "MWPAT" pa ON pa."Chart Number" = cl."Chart Number" )"
               R"(WHERE %2 )"
               R"(AND (cs."Case Number" IS NULL OR pa."Chart Number" IS NULL OR cs."Insured #%1" IS NULL OR cs."Insured #%1" = '' )"
               R"(OR NOT EXISTS (SELECT 1 FROM "MWPAT" pt WHERE pt."Chart Number" = cs."Insured #%1")))")
        .arg(insured)
        .arg(QLatin1String(conditions));
}

}  // namespace

Query ClaimLookups::run(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    Query q(db_, sql);
    for (const auto &[name, value] : values)
        q.bind(QLatin1String(name), value);
    q.exec();
    return q;
}

Query ClaimLookups::qryCustomData(int caseNumber)
{
    return run(QStringLiteral(R"(SELECT * FROM "MWCCD" WHERE "Case Number" = :cas)"), {{":cas", caseNumber}});
}

Query ClaimLookups::qryFirstDocument(int claim)
{
    // Distinct document numbers in the order of their first service date (grouped, so that the
    // ordering column is selected).
    return run(QStringLiteral(
                   R"(SELECT t."Document Number", MIN(t."Date From") AS "FirstDateFrom" )"
                   R"(FROM "MWCLA" c JOIN "MWTRN" t ON t."Claim Number" = c."Claim Number" )"
                   R"(AND t."Chart Number" = c."Chart Number" AND t."Case Number" = c."Case Number" )"
                   R"(WHERE c."Claim Number" = :cla AND t."Document Number" IS NOT NULL AND t."Document Number" <> '' )"
                   R"(GROUP BY t."Document Number" ORDER BY "FirstDateFrom", t."Document Number")"),
               {{":cla", claim}});
}

Query ClaimLookups::qryPins(const QString &provider, const QString &insurance)
{
    return run(QStringLiteral(
                   R"(SELECT * FROM "MWPINS" WHERE "Provider Code" = :prov AND "Insurance Code" = :ins AND "Type" = 'P')"),
               {{":prov", provider}, {":ins", insurance}});
}

Query ClaimLookups::qryClaimTotal(int claim)
{
    return run(QStringLiteral(
                   R"(SELECT SUM("Amount") AS "totalamt", SUM("Allowed Amount") AS "totalAllowed" FROM "MWTRN" )"
                   R"(WHERE "Claim Number" = :cla AND "Transaction Type" <= 'H' AND "Insurance 1 Responsible" = TRUE)"),
               {{":cla", claim}});
}

Query ClaimLookups::qryPlaceOfService(int claim)
{
    return run(QStringLiteral(
                   R"(SELECT "Claim Number", "Place of Service" FROM "MWTRN" )"
                   R"(WHERE "Claim Number" = :cla AND "Transaction Type" < 'I' AND "Insurance 1 Responsible" = TRUE )"
                   R"(AND "Place of Service" IS NOT NULL ORDER BY "Place of Service")"),
               {{":cla", claim}});
}

Query ClaimLookups::qryDetail(int claim)
{
    return run(QStringLiteral(
                   R"(SELECT * FROM "MWTRN" LEFT OUTER JOIN "MWPRO" ON "MWPRO"."Code 1" = "MWTRN"."Procedure Code" )"
                   R"(WHERE "MWTRN"."Claim Number" = :claim AND "MWTRN"."Transaction Type" <= 'D' )"
                   R"(AND "MWTRN"."Insurance 1 Responsible" = TRUE)"),
               {{":claim", claim}});
}

Query ClaimLookups::qryRefProv(const QString &code)
{
    return run(QStringLiteral(R"(SELECT * FROM "MWRPH" WHERE "Code" = :cod)"), {{":cod", code}});
}

Query ClaimLookups::qryFacility(const QString &code)
{
    return run(QStringLiteral(R"(SELECT * FROM "MWADD" WHERE "Code" = :cod)"), {{":cod", code}});
}

Query ClaimLookups::qryProvider2(const QString &code)
{
    return run(QStringLiteral(R"(SELECT * FROM "MWPHY" WHERE "Code" = :cod)"), {{":cod", code}});
}

Query ClaimLookups::qryPrimInsurance(const QString &code)
{
    return run(QStringLiteral(R"(SELECT * FROM "MWINS" WHERE "Code" = :cod)"), {{":cod", code}});
}

Query ClaimLookups::qrySubscriberI(const QString &chart)
{
    return run(QStringLiteral(
                   R"(SELECT "Chart Number", "First Name", "Middle Initial", "Last Name", "Date of Birth", )"
                   R"("Social Security Number", "Sex", "Street 1", "Street 2", "City", "State", "Zip Code", "Country" )"
                   R"(FROM "MWPAT" WHERE "Chart Number" = :chart)"),
               {{":chart", chart}});
}

Query ClaimLookups::qryStatementDates(int claim)
{
    return run(QStringLiteral(
                   R"(SELECT MIN("Date From") AS "FromDate", MAX("Date To") AS "ToDate" FROM "MWTRN" )"
                   R"(WHERE "Claim Number" = :clm AND "Transaction Type" <= 'D' AND "Insurance 1 Responsible" = TRUE)"),
               {{":clm", claim}});
}

Query ClaimLookups::qryDiagnosis()
{
    return run(QStringLiteral(R"(SELECT * FROM "MWDIA" ORDER BY "Code 1")"), {});
}

Query ClaimLookups::qryPrimPayDetail(int entry)
{
    return run(QStringLiteral(
                   R"(SELECT SUM(x."Payment Amount") AS "Total", MAX(p."Date From") AS "DateFrom" )"
                   R"(FROM "MWPAX" x JOIN "MWTRN" p ON p."Entry Number" = x."Payment Reference" )"
                   R"(WHERE x."Charge Reference" = :entry AND x."Who Paid" = '1' AND p."Transaction Type" = 'I')"),
               {{":entry", entry}});
}

Query ClaimLookups::qryPaytotal(int claim)
{
    return run(QStringLiteral(R"(SELECT SUM(x."Payment Amount") AS "total" )") + QLatin1String(kPrimaryPaymentsOfClaim),
               {{":cla", claim}});
}

Query ClaimLookups::qryAdjDate(int claim)
{
    return run(QStringLiteral(R"(SELECT p."Date From" )") + QLatin1String(kPrimaryPaymentsOfClaim)
                   + QStringLiteral(R"( ORDER BY p."Date From")"),
               {{":cla", claim}});
}

Query ClaimLookups::qryTotalPurchasedAmt(int claim)
{
    return run(QStringLiteral(
                   R"(SELECT SUM(p."Cost of Service/Product" * t."Units") AS "tpsa" )"
                   R"(FROM "MWTRN" t JOIN "MWPRO" p ON p."Code 1" = t."Procedure Code" )"
                   R"(WHERE t."Claim Number" = :cla AND p."Purchased Service" = TRUE)"),
               {{":cla", claim}});
}

Query ClaimLookups::qryUBF(const QString &chart, int caseNumber)
{
    return run(QStringLiteral(R"(SELECT * FROM "MWUBF" WHERE "Chart Number" = :chart AND "Case Number" = :case)"),
               {{":chart", chart}, {":case", caseNumber}});
}

Query ClaimLookups::qryMWERT(int entry, const QString &chart, int claim)
{
    return run(QStringLiteral(
                   R"(SELECT * FROM "MWERT" WHERE "Entry Number" = :ent AND "Chart Number" = :chart AND "Claim Number" = :claim)"),
               {{":ent", entry}, {":chart", chart}, {":claim", claim}});
}

Query ClaimLookups::qrySumCASAmount(int entry, const QString &chart)
{
    return run(QStringLiteral(
                   R"(SELECT SUM("Amount 1") AS "Total1", SUM("Amount 2") AS "Total2", SUM("Amount 3") AS "Total3", )"
                   R"(SUM("Amount 4") AS "Total4", SUM("Amount 5") AS "Total5", SUM("Amount 6") AS "Total6" )"
                   R"(FROM "MWERT" WHERE "Entry Number" = :ent AND "Chart Number" = :chart)"),
               {{":ent", entry}, {":chart", chart}});
}

Query ClaimLookups::qryBadInsured1(const QString &receiver)
{
    return run(badInsuredSql(R"(cl."Claim Status 1" = '1' AND cl."Primary Billing Method" = 'E' AND cl."EMC Receiver 1" = :ecr)", 1),
               {{":ecr", receiver}});
}

Query ClaimLookups::qryBadInsured2(const QString &receiver)
{
    return run(badInsuredSql(R"(cl."Claim Status 2" = '1' AND cl."Claim Status 1" = '6' )"
                             R"(AND cl."Secondary Billing Method" = 'E' AND cl."EMC Receiver 2" = :ecr)", 2),
               {{":ecr", receiver}});
}
