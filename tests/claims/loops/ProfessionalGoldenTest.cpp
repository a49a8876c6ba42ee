// The professional 837 files of the demo practice's case families, built through the build driver
// with the program's loop writers and a fixed clock, compared byte for byte with their golden files
// under tests/fixtures/claims/professional/ (QUILLON_UPDATE_GOLDEN=1 rewrites them).
#include "tests/support/DemoGoldenBuild.h"
#include "tests/support/Golden.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using demogolden::execute;

struct GoldenCase {
    const char *name;            // tests/fixtures/claims/professional/<name>.txt
    int dataVersion;
    const char *chart;           // the claims of this chart number (the first of a range with chartTo)
    const char *sequence;        // "P" primary, "S" secondary
    std::function<void(ClaimOptions &)> options;
    std::function<void(platform::db::Connection &)> practice;   // changes to the practice before the build
    const char *chartTo = nullptr;
};

// The practice has no tax ID and no pay-to address.
void noTaxIdNoPayTo(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWPRA" SET "Federal Tax ID" = NULL)");
    execute(db, R"(DELETE FROM "MWBSP")");
}

// The providers' classes have no group NPI: below version 27 every provider bills individually.
void noGroupNpi(platform::db::Connection &db)
{
    execute(db, R"(UPDATE "MWPCL" SET "National Provider Identifier" = NULL)");
}

const GoldenCase kCases[] = {
    {"primary-medigap-28", 28, "MEDIGAP1", "P", nullptr, nullptr},
    {"primary-medigap-26", 26, "MEDIGAP1", "P", nullptr, nullptr},
    {"secondary-adjusted-28", 28, "SECOND01", "S", nullptr, nullptr},
    {"secondary-adjusted-26", 26, "SECOND01", "S", nullptr, nullptr},
    {"ambulance-28", 28, "AMBUL001", "P", [](ClaimOptions &o) { o.useAmbulance = true; }, nullptr},
    {"ambulance-patient-data-26", 26, "AMBUL001", "P",
     [](ClaimOptions &o) {
         o.useAmbulance = true;
         o.ambulanceSource = 1;
     },
     nullptr},
    {"notes-28", 28, "NOTES001", "P", nullptr, nullptr},
    {"notes-26", 26, "NOTES001", "P", nullptr, nullptr},
    {"accident-28", 28, "ACCIDNT1", "P", nullptr, nullptr},
    {"workers-comp-28", 28, "WORKCMP1", "P", nullptr, nullptr},
    {"child-26", 26, "CHILD001", "P", nullptr, nullptr},
    {"epsdt-28", 28, "EPSDT001", "P", nullptr, nullptr},
    {"drug-28", 28, "DRUGNDC1", "P", nullptr, nullptr},
    {"drug-24", 24, "DRUGNDC1", "P", nullptr, nullptr},
    {"billing-no-tax-id-no-pay-to-28", 28, "EPSDT001", "P", nullptr, noTaxIdNoPayTo},
    {"billing-no-tax-id-no-pay-to-26", 26, "EPSDT001", "P", nullptr, noTaxIdNoPayTo},
    {"billing-individual-26", 26, "MEDIGAP1", "P", nullptr, noGroupNpi},
    {"secondary-paid-adjusted-denied-28", 28, "SECOND03", "S", nullptr, nullptr},
    {"secondary-paid-adjusted-denied-26", 26, "SECOND03", "S", nullptr, nullptr},
    {"spinal-28", 28, "SPINAL01", "P", nullptr, nullptr},
    {"referred-purchased-service-28", 28, "REFER001", "P", nullptr, nullptr},
    {"referred-purchased-service-26", 26, "REFER001", "P", nullptr, nullptr},
    {"facility-without-npi-28", 28, "FACNONPI", "P", nullptr, nullptr},
    {"facility-without-npi-26", 26, "FACNONPI", "P", nullptr, nullptr},
    {"line-notes-28", 28, "LINENOTE", "P", nullptr, nullptr},
    {"line-notes-26", 26, "LINENOTE", "P", nullptr, nullptr},
    {"line-notes-24", 24, "LINENOTE", "P", nullptr, nullptr},
    {"dependents-28", 28, "DEPGRAND", "P", nullptr, nullptr, "DEPWARD1"},
};

QByteArray buildCase(const GoldenCase &c)
{
    demogolden::Request request;
    request.dataVersion = c.dataVersion;
    request.receiver = QStringLiteral("DEMO01");
    request.claimType = QStringLiteral("P");
    request.sequence = QString::fromLatin1(c.sequence);
    request.chartFrom = QString::fromLatin1(c.chart);
    request.chartTo = QString::fromLatin1(c.chartTo ? c.chartTo : c.chart);
    request.options = c.options;
    request.practice = c.practice;
    return demogolden::build(request);
}

}  // namespace

TEST(ProfessionalGolden, DemoPracticeCaseFamilies)
{
    for (const GoldenCase &c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::ExpectGolden(QStringLiteral("claims/professional/%1.txt").arg(QLatin1String(c.name)), buildCase(c), '~');
    }
}
