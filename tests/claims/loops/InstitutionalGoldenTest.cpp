// The institutional 837 files of the demo practice's case families, and the build messages of the
// institutional loops, built through the build driver with the program's loop writers and a fixed
// clock, compared byte for byte with their golden files under tests/fixtures/claims/institutional/
// (QUILLON_UPDATE_GOLDEN=1 rewrites them).
#include "tests/support/DemoGoldenBuild.h"
#include "platform/db/Query.h"
#include "tests/support/Golden.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using demogolden::execute;

struct GoldenCase {
    const char *name;            // tests/fixtures/claims/institutional/<name>.txt
    int dataVersion;
    const char *chart;           // the claims of this chart number
    const char *sequence;        // "P" primary, "S" secondary
    std::function<void(ClaimOptions &)> options;
    std::function<void(platform::db::Connection &)> practice;   // changes to the practice before the build
    const char *lastChart = nullptr;   // the claims of the charts from `chart` to this one
};

// INSTIT01, insured and patient, with broken claim data: the relationship is not "Self", no policy
// number, no address, an attachment by mail without control number, no principal diagnosis, no UB
// row (so no type of bill), and no charge billed to the insurance.
void brokenClaim(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWCAS" SET "Insured Relationship #1" = 'Spouse', "Policy Number #1" = NULL,
                   "Report Type Code" = 'B4', "Report Transmission Code" = 'BM', "Attachment Control Number" = NULL
                   WHERE "Chart Number" = 'INSTIT01')");
    execute(db, R"(UPDATE "MWPAT" SET "Street 1" = NULL, "Street 2" = NULL, "City" = NULL, "State" = NULL,
                   "Zip Code" = NULL WHERE "Chart Number" = 'INSTIT01')");
    execute(db, R"(UPDATE "MWCLA" SET "Diagnosis Code 1" = NULL WHERE "Chart Number" = 'INSTIT01')");
    execute(db, R"(DELETE FROM "MWUBF" WHERE "Chart Number" = 'INSTIT01')");
    execute(db, R"(UPDATE "MWTRN" SET "Insurance 1 Responsible" = FALSE WHERE "Chart Number" = 'INSTIT01')");
}

// OUTMCD01, a child of OUTMCDP1, marked "Self" and without address or date of birth.
void dependentMarkedSelf(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWCAS" SET "Insured Relationship #1" = 'Self' WHERE "Chart Number" = 'OUTMCD01')");
    execute(db, R"(UPDATE "MWPAT" SET "Street 1" = NULL, "State" = 'ZZ', "Country" = 'USA',
                   "Date of Birth" = NULL WHERE "Chart Number" = 'OUTMCD01')");
}

// OUTMCD01 is the insured's grandchild, a relationship the institutional PAT segment cannot carry.
void grandchild(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWCAS" SET "Insured Relationship #1" = 'Grandson or Granddaughter'
                   WHERE "Chart Number" = 'OUTMCD01')");
}

// THCIC001 without the ethnicity note and without a race flag.
void thcicMissing(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWCAS" SET "EMC Notes" = NULL WHERE "Chart Number" = 'THCIC001')");
    execute(db, R"(UPDATE "MWPAT" SET "Flag" = 0 WHERE "Chart Number" = 'THCIC001')");
}

// INSTIT01, its own insured, with a race flag THCIC does not know.
void selfWithoutRace(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWPAT" SET "Flag" = 7 WHERE "Chart Number" = 'INSTIT01')");
}

// SNFSTAY1's lines: a one-character modifier, a line without revenue code, a service after today,
// and a visit by DR2, who has no NPI.
void brokenLines(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWTRN" SET "Modifier 2" = 'X' WHERE "Chart Number" = 'SNFSTAY1' AND "Procedure Code" = 'RUA')");
    execute(db, R"(UPDATE "MWTRN" SET "Revenue_Code" = NULL WHERE "Chart Number" = 'SNFSTAY1' AND "Procedure Code" = '97110')");
    execute(db, R"(UPDATE "MWTRN" SET "Date From" = '2011-11-15', "Date To" = '2011-11-15'
                   WHERE "Chart Number" = 'SNFSTAY1' AND "Procedure Code" = '99231')");
    execute(db, R"(UPDATE "MWPHY" SET "National Provider Identifier" = NULL WHERE "Code" = 'DR2')");
}

// The primary payments of INSTSEC1 cannot be read (their table is gone), and the patient has no date
// of birth.
void unreadablePayments(platform::db::Connection &db)
{
    execute(db, R"(DROP TABLE "MWPAX")");
    execute(db, R"(UPDATE "MWPAT" SET "Date of Birth" = NULL WHERE "Chart Number" = 'INSTSEC1')");
}

// The spouse's plan of INSTSEC1 taken as a Medicaid plan, so its bundle code applies.
void secondaryMedicaid(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWINS" SET "Type" = 'Medicaid' WHERE "Code" = 'BCB01')");
}

// The payer of INSTIT01 (UHC01) or THCIC001 (BCB01) under a payer ID that some rule names.
std::function<void(platform::db::Connection &)> payerId(const char *carrier, const char *id)
{
    return [carrier, id](platform::db::Connection &db) {
        platform::db::Query q(db, QStringLiteral(R"(UPDATE "MWINS" SET "PrimaryClaimsPayerID" = :id, "EMC Payor Number" = :id
                                                   WHERE "Code" = :code)"));
        q.bind(QStringLiteral(":id"), QString::fromLatin1(id));
        q.bind(QStringLiteral(":code"), QString::fromLatin1(carrier));
        q.exec();
    };
}

// UHC01 as payer 00400, whose service dates are always ranges, on a claim of bill type 752.
void rangePayerBillType752(platform::db::Connection &db)
{
    payerId("UHC01", "00400")(db);
    execute(db, R"(UPDATE "MWUBF" SET "Primary_Bill_Type" = '752' WHERE "Chart Number" = 'INSTIT01')");
}

// Every payer named by UHC01's name, address and payer ID but BCB01, which differs from it in the city
// alone: the claims of each payer carry their own payer loop.
void payersAlike(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWINS" SET ("Name", "Street 1", "Street 2", "City", "State", "Zip Code", "PrimaryClaimsPayerID",
                   "EMC Payor Number") = (SELECT "Name", "Street 1", "Street 2", "City", "State", "Zip Code",
                   "PrimaryClaimsPayerID", "EMC Payor Number" FROM "MWINS" WHERE "Code" = 'UHC01'))");
    execute(db, R"(UPDATE "MWINS" SET "City" = 'ELSEWHERE' WHERE "Code" = 'BCB01')");
}

// UHC01 with a secondary identifier in its "EMC Sub ID" (older layouts).
void payerSecondaryId(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWINS" SET "EMC Sub ID" = 'FY 4417' WHERE "Code" = 'UHC01')");
}

const auto thcic = [](ClaimOptions &o) { o.thcic = true; };

const GoldenCase kCases[] = {
    {"outpatient-28", 28, "INSTIT01", "P", nullptr, nullptr},
    {"outpatient-26", 26, "INSTIT01", "P", nullptr, nullptr},
    {"outpatient-25", 25, "INSTIT01", "P", nullptr, nullptr},
    // Below data version 25 the claim rows have no operating and other provider: built without them.
    {"outpatient-24", 24, "INSTIT01", "P", nullptr, nullptr},
    {"inpatient-crossover-28", 28, "INPAT001", "P", nullptr, nullptr},
    {"inpatient-crossover-26", 26, "INPAT001", "P", nullptr, nullptr},
    {"inpatient-crossover-25", 25, "INPAT001", "P", nullptr, nullptr},
    {"inpatient-medicare-bundle-without-bundle-line-28", 28, "INPAT001", "P",
     [](ClaimOptions &o) { o.medicareBundleCode = QStringLiteral("G0463"); }, nullptr},
    {"medicaid-bundle-28", 28, "OUTMCD01", "P", [](ClaimOptions &o) { o.medicaidBundleCode = QStringLiteral("T1015"); },
     nullptr},
    {"medicaid-no-bundle-code-28", 28, "OUTMCD01", "P", nullptr, nullptr},
    {"skilled-nursing-28", 28, "SNFSTAY1", "P", nullptr, nullptr},
    {"skilled-nursing-26", 26, "SNFSTAY1", "P", nullptr, nullptr},
    {"thcic-28", 28, "THCIC001", "P", thcic, nullptr},
    {"secondary-28", 28, "INSTSEC1", "S", nullptr, nullptr},
    {"secondary-26", 26, "INSTSEC1", "S", [](ClaimOptions &o) { o.npiOnly = false; }, nullptr},
    {"secondary-bundle-28", 28, "INSTSEC1", "S", [](ClaimOptions &o) { o.medicaidBundleCode = QStringLiteral("99283"); },
     secondaryMedicaid},
    {"payer-00400-28", 28, "INSTIT01", "P", nullptr, payerId("UHC01", "00400")},
    {"payer-00400-bill-type-752-28", 28, "INSTIT01", "P", nullptr, rangePayerBillType752},
    {"payer-reg06-responsible-party-28", 28, "INSTIT01", "P", nullptr, payerId("UHC01", "REG06")},
    {"payer-01260-social-security-28", 28, "THCIC001", "P", nullptr, payerId("BCB01", "01260")},
    {"payer-secondary-id-26", 26, "INSTIT01", "P", nullptr, payerSecondaryId},
    {"payers-alike-28", 28, "A", "P", nullptr, payersAlike, "Z"},
    {"messages-claim-28", 28, "INSTIT01", "P", nullptr, brokenClaim},
    {"messages-dependent-self-28", 28, "OUTMCD01", "P", nullptr, dependentMarkedSelf},
    {"messages-grandchild-28", 28, "OUTMCD01", "P", nullptr, grandchild},
    {"messages-thcic-28", 28, "THCIC001", "P", thcic, thcicMissing},
    {"messages-thcic-self-28", 28, "INSTIT01", "P", thcic, selfWithoutRace},
    {"messages-lines-26", 26, "SNFSTAY1", "P", [](ClaimOptions &o) { o.npiOnly = true; }, brokenLines},
    {"messages-secondary-28", 28, "INSTSEC1", "S", nullptr, unreadablePayments},
    // The primary payer (Medicare) without a payer ID: loop 2330B cannot name it.
    {"messages-secondary-primary-without-payer-id-28", 28, "INSTSEC1", "S", nullptr, payerId("MCR01", "")},
};

}  // namespace

TEST(InstitutionalGolden, DemoPracticeCaseFamilies)
{
    for (const GoldenCase &c : kCases) {
        SCOPED_TRACE(c.name);
        demogolden::Request request;
        request.dataVersion = c.dataVersion;
        request.receiver = QStringLiteral("DEMUB");
        request.claimType = QStringLiteral("I");
        request.sequence = QString::fromLatin1(c.sequence);
        request.chartFrom = QString::fromLatin1(c.chart);
        request.chartTo = QString::fromLatin1(c.lastChart);
        request.options = c.options;
        request.practice = c.practice;
        testsupport::ExpectGolden(QStringLiteral("claims/institutional/%1.txt").arg(QLatin1String(c.name)),
                                  demogolden::build(request), '~');
    }
}
