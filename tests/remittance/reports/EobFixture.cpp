/*
 * Builds the sample remittance the report tests share and turns a laid-out report back into
 * searchable text. The constructor imports the file into the working tables, then writes fixed
 * verdicts over the review's columns through setClaim, setLine and setAdjustment, so the expected
 * totals and colours follow from the values here. pdfLines saves a document, runs pdftotext on it
 * and returns the cleaned lines, which lineWith searches.
 */
#include "EobFixture.h"

#include "platform/db/Query.h"
#include "platform/report/ReportPainter.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using platform::db::Query;

namespace {

// An UPDATE that matches no row is no SQL error, so a wrong claim number changes nothing and shows
// only in a test's expectations.
void setClaim(platform::db::Connection &work, int claim, const char *status, const char *reason, int sequence)
{
    Query(work, QStringLiteral(R"(UPDATE "ERA2100" SET "Status" = :s, "PostingReason" = :r, "ClmSeq" = :q WHERE "ID2100" = :c)"))
        .bind(QStringLiteral(":s"), QString::fromLatin1(status))
        .bind(QStringLiteral(":r"), QString::fromLatin1(reason))
        .bind(QStringLiteral(":q"), sequence)
        .bind(QStringLiteral(":c"), claim)
        .exec();
}

void setLine(platform::db::Connection &work, int claim, int line, const char *reason, bool apply, int entry)
{
    // As the review marks it: a line to apply can be posted.
    Query(work, QStringLiteral(R"(UPDATE "ERA2110" SET "Status" = :s, "PostingReason" = :r, "Apply" = :a, "Payment_EntryNumber" = :e )"
                               R"(WHERE "ID2100" = :c AND "ID2110" = :l)"))
        .bind(QStringLiteral(":s"), apply ? QStringLiteral("Can be posted") : QStringLiteral("Can not be posted"))
        .bind(QStringLiteral(":r"), QString::fromLatin1(reason))
        .bind(QStringLiteral(":a"), apply)
        .bind(QStringLiteral(":e"), entry)
        .bind(QStringLiteral(":c"), claim)
        .bind(QStringLiteral(":l"), line)
        .exec();
}

void setAdjustment(platform::db::Connection &work, int claim, int line, const char *reasonCode, const char *reason, bool apply)
{
    // Rows are matched by reason code without the group code: "45" finds CO-45 and "1" finds PR-1
    // on that line.
    Query(work, QStringLiteral(R"(UPDATE "CAS2110" SET "PostingReason" = :r, "Apply" = :a )"
                               R"(WHERE "ID2100" = :c AND "ID2110" = :l AND "ReasonCode" = :code)"))
        .bind(QStringLiteral(":r"), QString::fromLatin1(reason))
        .bind(QStringLiteral(":a"), apply)
        .bind(QStringLiteral(":c"), claim)
        .bind(QStringLiteral(":l"), line)
        .bind(QStringLiteral(":code"), QString::fromLatin1(reasonCode))
        .exec();
}

}  // namespace

EobFixture::EobFixture(bool reviewed)
{
    // The import comes first because the updates below only change rows it has created.
    folders.import(testsupport::fixturePath(QStringLiteral("remittance/basic.835")), {QStringLiteral("0001"), {}},
                   QStringLiteral("ACME"));
    if (!reviewed)
        return;
    platform::db::Connection &work = folders.work;
    work.execute(QStringLiteral(R"(UPDATE "ADJCODES" SET "InsuranceCode" = 'ACME')"));
    setClaim(work, 1, "Can be posted", "", 1);
    setClaim(work, 2, "Can not be posted", "Non-Payment of claim", 0);
    setClaim(work, 3, "Can not be posted", "Chart Number not found.", 0);
    setLine(work, 1, 1, "Charge ID found by query", true, 0);
    setLine(work, 1, 2, "Charge ID found by query", true, 57);
    setLine(work, 3, 1, "", false, 0);
    setAdjustment(work, 1, 1, "45", "", true);
    setAdjustment(work, 1, 1, "253", "No adjustment code", false);
    setAdjustment(work, 1, 1, "1", "Not marked to apply Primary", false);
    setAdjustment(work, 1, 2, "45", "", true);
    setAdjustment(work, 1, 2, "42", "", true);
    setAdjustment(work, 1, 2, "97", "Not marked to apply Primary", false);
    setAdjustment(work, 1, 2, "2", "Not marked to apply Primary", false);
    // Applies although its line does not, so the posting report over all claims totals 30.00 +
    // 40.00 + 5.25 - 20.00 = 55.25, and over the postable claim alone 75.25.
    setAdjustment(work, 3, 1, "45", "", true);
}

void EobFixture::dropProviderAdjustments()
{
    folders.work.execute(QStringLiteral(R"(DELETE FROM "PLB")"));
}

QStringList pdfLines(const report::Document &document, const QString &folder)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: run scripts/install-deps";
    const QString pdf = folder + QStringLiteral("report.pdf");
    QString error;
    EXPECT_TRUE(report::savePdf(document, pdf, &error)) << error.toStdString();
    QProcess process;
    // The layout option keeps the columns of a printed row on one text line, which lineWith needs
    // to find them together; the last argument sends the text to standard output.
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    QStringList lines;
    for (QString line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Form feeds at page breaks count as white space too, so a line holding nothing else is
        // dropped.
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString lineWith(const QStringList &lines, const QStringList &parts)
{
    for (const QString &line : lines) {
        if (std::all_of(parts.cbegin(), parts.cend(), [&line](const QString &p) { return line.contains(p); }))
            return line;
    }
    // pdfLines returns no empty lines, so for its output an empty result means no match.
    return {};
}
