/*
 * Checks the claim trace at three depths: the caption strings, the named bands of the laid-out
 * document, and the text read back from a saved PDF. Each test builds its own TraceFixture, which
 * feeds files to the tracker and fills a small practice database. The patient is read from the
 * practice through ClaimDetailsStore and goes into ClaimTraceReport::layout beside the tracker's
 * store, so a trace joins both sources by chart and claim number. The expected texts depend on the
 * contents of the fixture's feeds and inserts.
 */
#include "TrackerFixture.h"

#include "platform/report/ReportPainter.h"
#include "reports/tracker/ClaimTraceReport.h"
#include "tests/support/PracticeFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using tracker::ClaimTraceReport;

namespace {

const QDateTime Now(QDate(2024, 4, 1), QTime(9, 0));

// The same claim sent again in a second file, later than the first.
QByteArray resent()
{
    QByteArray text = testsupport::readFile(testsupport::fixturePath(QStringLiteral("reports/tracker/CLAIMS.837")));
    // Each occurrence is replaced, so the control number changes wherever the file repeats it.
    // That number is part of a claim's key, so DOE00001 1001 gets a second row under 000000902,
    // where the same number would have updated the first.
    return text.replace("000000901", "000000902").replace("20240314", "20240320");
}

// The tracker of the claim road of one file, the claim sent again, and its practice: the charges of
// claim 1001 come with the latest date of service first.
struct TraceFixture : TrackerFixture {
    // Declared before practice, which is built from its path and has to be destroyed before the
    // folder is.
    testsupport::TempDir practiceDir;
    testsupport::PracticeFixture practice{practiceDir.path()};

    TraceFixture()
    {
        for (const char *name : {"CLAIMS.837", "ACK1.997", "REPORT1.IBR"})
            feedFixture(QString::fromLatin1(name));
        feedText(QStringLiteral("RESENT.837"), resent());
        practice.insert(QStringLiteral("MWPAT"), {{"Chart Number", "DOE00001"}, {"First Name", "Jane"},
                                                  {"Last Name", "Doe"}, {"Date of Birth", QDate(1980, 1, 15)}});
        // The expected first date is 03/01, on entry 2. Taking the first row would give 03/05, the
        // last row 03/03, and the earliest row of any type 02/01, so each wrong choice shows a
        // different date.
        const struct {
            int entry;
            QDate from;
            const char *type;
        } lines[] = {{1, QDate(2024, 3, 5), "A"}, {2, QDate(2024, 3, 1), "B"}, {3, QDate(2024, 2, 1), "I"},
                     {4, QDate(2024, 3, 3), "A"}};
        for (const auto &line : lines)
            practice.insert(QStringLiteral("MWTRN"), {{"Entry Number", line.entry}, {"Chart Number", "DOE00001"},
                                                      {"Claim Number", 1001}, {"Date From", line.from},
                                                      {"Transaction Type", line.type}});
    }

    ClaimPatient patient(const QString &chart, int claim)
    {
        return ClaimDetailsStore(practice.db).patientOf(chart, claim);
    }
};

QString pdfText(const QString &pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return QStringLiteral("pdftotext is missing: run scripts/install-deps");
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished is also false when the program cannot start or runs past 30 seconds. The
    // error text is returned in place of the PDF's text, so the caller's search fails and prints
    // it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    // The -layout option pads columns with blanks; folding each run to one space lets "03/16/2024
    // REPORT1.IBR Yes" match the cells of a row. Line breaks stay, so those cells must share a
    // line.
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                                                      QStringLiteral(" "));
}

}  // namespace

TEST(ClaimTraceReport, PatientLabelsTakeTheEarliestChargeAndStayBareWithoutCharges)
{
    TraceFixture f;
    const ClaimPatient patient = f.patient(QStringLiteral("DOE00001"), 1001);
    EXPECT_EQ(ClaimTraceReport::patientName(patient), QStringLiteral("Jane Doe"));
    EXPECT_EQ(ClaimTraceReport::dateOfBirthCaption(patient), QStringLiteral("Date of Birth : 01/15/1980"));
    // The earliest charge (a payment of an earlier date does not count).
    EXPECT_EQ(ClaimTraceReport::firstDateOfServiceCaption(patient), QStringLiteral("First Date of Service : 03/01/2024"));

    // The practice has no row for this chart, so the name is just the space between first and last
    // name.
    const ClaimPatient none = f.patient(QStringLiteral("ROE00001"), 1002);
    EXPECT_EQ(ClaimTraceReport::patientName(none), QStringLiteral(" "));
    EXPECT_EQ(ClaimTraceReport::dateOfBirthCaption(none), QStringLiteral("Date of Birth : "));
    EXPECT_EQ(ClaimTraceReport::firstDateOfServiceCaption(none), QStringLiteral("First Date of Service : "));
}

TEST(ClaimTraceReport, OneBandPerFileEarliestFirstWithItsReportsAndMessages)
{
    TraceFixture f;
    const report::Document doc =
        ClaimTraceReport::layout(f.store, QStringLiteral("DOE00001"), 1001, f.patient(QStringLiteral("DOE00001"), 1001), Now);
    const auto claims = doc.bandsNamed(QStringLiteral("claim"));
    // A wrong count ends the test here, since claims[1] is read below.
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_TRUE(claims[0]->texts().contains(QStringLiteral("000000901")));
    EXPECT_TRUE(claims[0]->texts().contains(QStringLiteral("03/14/2024")));
    EXPECT_TRUE(claims[1]->texts().contains(QStringLiteral("000000902")));
    // The first file has its report; the file sent again none, which still prints an empty line.
    const auto reports = doc.bandsNamed(QStringLiteral("report"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]->texts(), (QStringList{QStringLiteral("03/16/2024"), QStringLiteral("REPORT1.IBR"), QStringLiteral("Yes")}));
    EXPECT_EQ(reports[1]->texts(), (QStringList{QString(), QString(), QString()}));
    ASSERT_EQ(doc.bandsNamed(QStringLiteral("message")).size(), 1u);

    // A report without messages prints its line and no message band.
    const report::Document accepted =
        ClaimTraceReport::layout(f.store, QStringLiteral("POE00001"), 1003, f.patient(QStringLiteral("POE00001"), 1003), Now);
    // Claim 1003 is not in the claim file, so the resend adds no second band for it.
    EXPECT_EQ(accepted.bandsNamed(QStringLiteral("report")).size(), 1u);
    EXPECT_TRUE(accepted.bandsNamed(QStringLiteral("message")).empty());
}

TEST(ClaimTraceReport, SavedAsPdfItReadsBackWithTheClaimsHistory)
{
    TraceFixture f;
    const report::Document doc =
        ClaimTraceReport::layout(f.store, QStringLiteral("DOE00001"), 1001, f.patient(QStringLiteral("DOE00001"), 1001), Now);
    const QString pdf = f.reports.file(QStringLiteral("trace.pdf"));
    QString error;
    ASSERT_TRUE(report::savePdf(doc, pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    // The order check after this loop needs both control numbers to be present: indexOf gives -1
    // for a missing one, which would count as coming first.
    for (const char *expected :
         {"Patient", "Jane Doe", "Date of Birth : 01/15/1980", "First Date of Service : 03/01/2024", "Claim Number",
          "DOE00001 1001", "File Control", "000000901", "000000902", "Date Sent: 03/14/2024", "Date ACK: 03/15/2024",
          "Date Sent: 03/20/2024", "Response Date", "Report File Name", "Rejection Status in File",
          "03/16/2024 REPORT1.IBR Yes", "Source: PAYER", "Message", "Subscriber ID invalid"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    // The first file comes first.
    EXPECT_LT(text.indexOf(QStringLiteral("000000901")), text.indexOf(QStringLiteral("000000902")));
}
