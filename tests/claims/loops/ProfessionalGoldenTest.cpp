// The professional 837 files of the demo practice's case families, built through the build driver
// with the program's loop writers and a fixed clock, compared byte for byte with their golden files
// under tests/fixtures/claims/professional/ (QUILLON_UPDATE_GOLDEN=1 rewrites them).
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "core/data/VerificationTables.h"
#include "claims/loops/LoopWritersForBuild.h"
#include "core/data/TdmQuery.h"
#include "platform/db/Query.h"
#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

// The demo practice of a data version, made once per test program.
const QString &demoPractice(int dataVersion)
{
    static testsupport::TempDir dir;
    static std::map<int, QString> made;
    auto found = made.find(dataVersion);
    if (found == made.end()) {
        demo::DemoPracticeOptions options;
        options.dataFolder = dir.path() + QStringLiteral("v%1/").arg(dataVersion);
        options.dataVersion = dataVersion;
        options.claims = 0;
        QDir().mkpath(options.dataFolder);
        found = made.emplace(dataVersion, demo::makeDemoPractice(options).databasePath).first;
    }
    return found->second;
}

struct GoldenCase {
    const char *name;            // tests/fixtures/claims/professional/<name>.txt
    int dataVersion;
    const char *chart;           // the claims of this chart number (the first of a range with chartTo)
    const char *sequence;        // "P" primary, "S" secondary
    std::function<void(ClaimOptions &)> options;
    std::function<void(platform::db::Connection &)> practice;   // changes to the practice before the build
    const char *chartTo = nullptr;
};

void execute(platform::db::Connection &db, const char *sql)
{
    db.execute(QString::fromLatin1(sql));
}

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

// The build's error list (when it has one) and the file it wrote, one segment to a line.
QByteArray buildCase(const GoldenCase &c)
{
    testsupport::TempDir dir;
    const QString dataFolder = dir.path() + QStringLiteral("DATA/");
    QDir().mkpath(dataFolder);
    QFile::copy(demoPractice(c.dataVersion), dataFolder + QStringLiteral("MWDDF.ADD"));

    platform::FixedClock clock(QDateTime(QDate(2011, 10, 31), QTime(10, 0, 0)));
    TdmQuery dm(clock);
    dm.connDatapath.openFile(dataFolder + QStringLiteral("MWDDF.ADD"));
    if (c.practice)
        c.practice(dm.connDatapath);
    RunValues run;
    run.ReceiverCode = QStringLiteral("DEMO01");
    run.ClearinghouseCode = QStringLiteral("AVAILITY");
    run.submitterId = QStringLiteral("DEMO");
    run.medisoftDataVersion = c.dataVersion;
    run.dataFolder = dataFolder;
    run.workingFolder = dir.path() + QStringLiteral("work/");
    run.ownTableFolder = dataFolder + QStringLiteral("Tessaline/");
    QDir().mkpath(run.workingFolder);
    QDir().mkpath(run.ownTableFolder);
    dm.connCorvessa.openFolder(run.ownTableFolder);
    verificationtables::recreate(dm.connCorvessa);

    ClaimOptions options = ClaimOptions::defaults();
    if (c.options)
        c.options(options);
    QStringList filters(ClaimFilters::Count, QString());
    filters[0] = QString::fromLatin1(c.chart);
    filters[1] = QString::fromLatin1(c.chartTo ? c.chartTo : c.chart);
    ClaimFileBuilder builder(dm, run, clock, QStringLiteral("4.0.0.0"), BuildSettings(), &makeLoopWriters);
    NoBuildProgress progress;
    const ClaimFileBuilder::Result result =
        builder.BuildAnsiFile({filters, run.ClearinghouseCode, QStringLiteral("P"), QString::fromLatin1(c.sequence), false},
                              options, progress);
    QByteArray text;
    if (result.failed) {
        text = "-- build messages\n" + result.errors.toUtf8() + "-- file as written\n"
               + result.outputText.mid(result.errors.size()).toUtf8();
    } else {
        text = "-- " + QFileInfo(result.fileName).fileName().toUtf8() + "\n" + testsupport::readFile(result.fileName);
    }
    text.replace("~", "~\n");
    return text;
}

}  // namespace

TEST(ProfessionalGolden, DemoPracticeCaseFamilies)
{
    for (const GoldenCase &c : kCases) {
        SCOPED_TRACE(c.name);
        testsupport::ExpectGolden(QStringLiteral("claims/professional/%1.txt").arg(QLatin1String(c.name)), buildCase(c), '~');
    }
}
