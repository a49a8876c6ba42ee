#include "claims/verification/VerificationReport.h"

#include "core/data/TdmQuery.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/report/ReportPainter.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QString run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

}  // namespace

// The demo practice built as the program builds it, its verification report saved as a PDF file and
// read back: the receiver, every batch and claim the build recorded, and a total equal to the charges.
TEST(DemoVerificationPdf, ShowsWhatTheBuildRecorded)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: run scripts/install-deps";
    testsupport::IsolatedUser user;
    demo::DemoPracticeOptions options;
    options.dataFolder = user.home() + QStringLiteral("/Practices/DEMO/");
    options.claims = 20;
    demo::makeDemoPractice(options);

    int exitCode = -1;
    const QString built = run(testsupport::binDir() + QStringLiteral("/build-claims"), {QStringLiteral("DEMO01"), options.dataFolder}, &exitCode);
    ASSERT_TRUE(exitCode == 0 || exitCode == 1) << built.toStdString();   // 1: the build reported problems

    platform::FixedClock clock(QDateTime(QDate(2011, 10, 31), QTime(9, 30)));
    TdmQuery dm(clock);
    dm.connDatapath.openFile(options.dataFolder + QStringLiteral("MWDDF.ADD"));
    dm.connCorvessa.openFolder(options.dataFolder + QStringLiteral("Tessaline/"));

    // What the build recorded, and the charges of its claims billed to insurance 1.
    QStringList expected;
    platform::db::Query receivers = dm.verify.tblCVVerifyRec();
    while (receivers.next())
        expected << QStringLiteral("EMC Receiver: ") + receivers.text(QStringLiteral("RECNAME"));
    ASSERT_FALSE(expected.isEmpty()) << built.toStdString();
    platform::db::Query batches(dm.connCorvessa, QStringLiteral(R"(SELECT "BATCHID" FROM "CVVerifyBat")"));
    for (batches.exec(); batches.next();)
        expected << QStringLiteral("Summary for Batch: ") + batches.text(QStringLiteral("BATCHID"));
    platform::Money total;
    int claims = 0;
    platform::db::Query claimRows = dm.verify.qryVerifyClaims();
    while (claimRows.next()) {
        const int claim = claimRows.integer(QStringLiteral("CLAIM"));
        expected << QStringLiteral("Claim: %1 ").arg(claim);
        ++claims;
        platform::db::Query charges(dm.connDatapath, QStringLiteral(
            R"(SELECT "Amount" FROM "MWTRN" WHERE "Claim Number" = :cla AND "Transaction Type" >= 'A' )"
            R"(AND "Transaction Type" < 'I' AND "Insurance 1 Responsible" = TRUE)"));
        for (charges.bind(QStringLiteral(":cla"), claim).exec(); charges.next();)
            total += charges.money(QStringLiteral("Amount"));
    }
    expected << QStringLiteral("Summary for Report Claim Count %1 ").arg(claims)
             << QStringLiteral("Total Amount ") + total.format(2);

    VerificationSettings settings;
    settings.claimTypeCaption = QStringLiteral("Professional");
    settings.sequenceCaption = QStringLiteral("Primary");
    settings.clearinghouseCode = QStringLiteral("AVAILITY");
    settings.dataVersion = options.dataVersion;
    const report::Document doc = VerificationReport(dm.verify, dm.receivers, settings).layoutDetailed(clock.now());
    const QString pdf = user.home() + QStringLiteral("/verification.pdf");
    QString error;
    ASSERT_TRUE(report::savePdf(doc, pdf, &error)) << error.toStdString();

    const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &exitCode)
                             .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    ASSERT_EQ(exitCode, 0) << text.toStdString();
    for (const QString &line : expected)
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
}
