// The demo practice with one fault each: the build names the claim and what is wrong in words a
// clerk can act on, once, says what happens (no file), and keeps no loop or claim out without a word;
// values typed oddly are written cleanly. Runs on both engines.
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "core/data/TdmQuery.h"
#include "platform/db/Query.h"
#include "tests/support/DemoGoldenBuild.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Fault {
    const char *name;
    int dataVersion;
    const char *sequence;   // "P" primary, "S" secondary; "IP" an institutional primary build
    const char *chart;      // the chart whose claims are built
    const char *change;     // the fault, as a change to the practice
    const char *expected;   // a line of the messages or a piece of the file, as a regular expression
    int times = 1;          // how often it occurs
    const char *absent = nullptr;   // a text neither the messages nor the file hold
    bool notSent = false;   // the claim is listed among the claims not sent
};

const Fault kFaults[] = {
    {"UnknownFacility", 28, "P", "REFER001", R"(UPDATE "MWCAS" SET "Facility" = 'ZZZ' WHERE "Chart Number" = 'REFER001')",
     R"(^Claim \d+ \(chart REFER001\): the facility code "ZZZ" names no facility row, so loop 2310D cannot be )"
     R"(written and no file is built\.$)"},
    {"SecondaryWaitingForThePrimaryAnswer", 28, "S", "SECOND01", R"(DELETE FROM "MWERC" WHERE "Chart Number" = 'SECOND01')",
     // Held back without stopping the build: the file is written, and the claim is listed as not sent.
     R"(^ISA\*)", 1, "was not sent", true},
    {"UnknownLineProvider", 28, "P", "LINENOTE",
     R"(UPDATE "MWTRN" SET "Attending Provider" = 'ZZZ' WHERE "Chart Number" = 'LINENOTE')",
     R"(^Claim \d+ \(chart LINENOTE\): the provider code "ZZZ" of a charge names no provider row; no file is built )"
     R"(until it is corrected\.$)"},
    {"UnknownLineProviderOfAnInstitutionalClaim", 28, "IP", "INPAT001",
     R"(UPDATE "MWTRN" SET "Attending Provider" = 'ZZZ' WHERE "Chart Number" = 'INPAT001')",
     R"(^Claim \d+ \(chart INPAT001\): the provider code "ZZZ" of a charge names no provider row; no file is built )"
     R"(until it is corrected\.$)"},
    {"UnknownLineProviderOfTheOlderLayout", 24, "P", "LINENOTE",
     R"(UPDATE "MWTRN" SET "Attending Provider" = 'ZZZ' WHERE "Chart Number" = 'LINENOTE')",
     R"(^Claim \d+ \(chart LINENOTE\): the provider code "ZZZ" of a charge names no provider row, so loop 2420A )"
     R"(cannot be written and no file is built\.$)",
     1, "Transaction Provider"},
    {"BlankLineProviderOfTheOlderLayout", 24, "P", "LINENOTE",
     R"(UPDATE "MWTRN" SET "Attending Provider" = '' WHERE "Chart Number" = 'LINENOTE')",
     R"(^Claim \d+ \(chart LINENOTE\): a charge names no provider, so loop 2420A cannot be written and no file is )"
     R"(built\.$)",
     1, "Transaction Provider"},
    {"FirstDiagnosisNotInTheList", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCLA" SET "Diagnosis Code 1" = 'ZZZ.99' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): diagnosis code 1 "ZZZ\.99" is not in the practice's list of diagnosis codes, )"
     R"(so the claim cannot send it\.$)",
     1, "is missing the first diagnosis code"},
    {"LongSecondDiagnosis", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCLA" SET "Diagnosis Code 2" = '123456789012345678901234567890123456' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): diagnosis code 2 "123456789012345678901234567890123456" is not in the )"
     R"(practice's list of diagnosis codes, so the claim cannot send it\.$)"},
    {"DeletedSecondaryCase", 28, "S", "SECOND01", R"(DELETE FROM "MWCAS" WHERE "Chart Number" = 'SECOND01')",
     R"(^Make sure the following Case\(s\) have/has a valid "Insured #2"\nSECOND01 : \d+ : the case row is missing$)",
     1, nullptr, true},
    {"OrganisationReferringProvider", 28, "P", "REFER001",
     R"(UPDATE "MWCAS" SET "Referring Provider" = 'R09' WHERE "Chart Number" = 'REFER001')",
     R"(~NM1\*DN\*2\*PRAIRIE HEART INSTITUTE\*)"},
    {"LineBreakInAName", 28, "P", "MEDIGAP1",
     "UPDATE \"MWPAT\" SET \"First Name\" = 'ANNE\r\nMARIE' WHERE \"Chart Number\" = 'MEDIGAP1'", R"(\*ANNE MARIE\*)",
     2},   // the insured of both payers
};

void PrintTo(const Fault &f, std::ostream *os) { *os << f.name; }

class BuildMessages : public ::testing::TestWithParam<Fault> {
protected:
    // Builds the claims of the fault's chart; the messages and the file as written.
    QString build(const Fault &f)
    {
        const QString data = dir.path() + QStringLiteral("DEMO/");
        demo::makeDemoPractice(
            {.dataFolder = data, .dataVersion = f.dataVersion, .claims = 0, .server = platform::db::Connection::server()});
        dm.connDatapath.openPractice(data + QStringLiteral("MWDDF.ADD"));
        dm.connDatapath.execute(QString::fromLatin1(f.change));
        const bool institutional = f.sequence[0] == 'I';
        run = demogolden::demoRun(dm, data, dir.path() + QStringLiteral("work/"), f.dataVersion);
        run.ReceiverCode = institutional ? QStringLiteral("DEMUB") : QStringLiteral("DEMO01");
        QStringList filters(ClaimFilters::Count, QString());
        filters[0] = filters[1] = QString::fromLatin1(f.chart);
        result = demogolden::buildClaims(dm, run, clock, filters, institutional ? QStringLiteral("I") : QStringLiteral("P"),
                                         QString::fromLatin1(f.sequence).right(1));
        return result.failed ? result.outputText : QString::fromLatin1(testsupport::readFile(result.fileName));
    }

    QStringList notSent() { return demogolden::chartsIn(dm.connCorvessa, "CVVerifyNotSent"); }

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2011, 10, 31), QTime(10, 0))};
    TdmQuery dm{clock};
    RunValues run;
    ClaimFileBuilder::Result result;
};

TEST_P(BuildMessages, NameTheFaultOnceOrWriteTheValueCleanly)
{
    const Fault &f = GetParam();
    const QString text = build(f);
    const QRegularExpression expected(QString::fromLatin1(f.expected), QRegularExpression::MultilineOption);
    EXPECT_EQ(text.count(expected), f.times) << text.toStdString();
    if (f.absent) {
        EXPECT_FALSE(text.contains(QLatin1String(f.absent))) << text.toStdString();
    }
    EXPECT_EQ(notSent(), f.notSent ? QStringList{QString::fromLatin1(f.chart)} : QStringList()) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DemoPractice, BuildMessages, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
