// What the print commands print of a report, and the text report they print it as.

#include "reports/browse/ReportDisplay.h"
#include "reports/browse/TextReport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

EdiFilesStore::Row rowOf(const QString &name, const QString &ext)
{
    EdiFilesStore::Row row;
    row.fileName = name;
    row.ext = ext;
    return row;
}

}  // namespace

TEST(ReportPrint, EachCommandPrintsTheConvertedTextOfTheKindsItConverts)
{
    testsupport::TempDir folder;
    const struct {
        const char *fixture, *ext, *clearinghouse;
        bool selectedShown, batchConverted;
    } cases[] = {
        {"AV2.EBR", "EBR", "ZIRMED", true, true},   {"AV1.IBR", "IBR", "AVAILITY", true, true},
        {"AV1.IBR", "IBR", "ZIRMED", false, false}, {"ACKE.997", "997", "ZIRMED", true, true},
        {"CV1.RSP", "27S", "TMHP", true, false},    {"CV1.RSP", "RSP", "PRACTICEINSIGHT", true, false},
        {"CV1.RSP", "RSP", "CAREVU", false, false}, {"AV3.DPR", "DPR", "AVAILITY", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " " + c.clearinghouse);
        const QString name = QLatin1String(c.fixture);
        QFile::remove(folder.file(name));
        QFile::copy(testsupport::fixturePath(QStringLiteral("reports/folder/") + name), folder.file(name));
        const EdiFilesStore::Row row = rowOf(name, QLatin1String(c.ext));
        const QStringList raw = reportdisplay::fileLines(folder.file(name));

        const QStringList selected =
            reportdisplay::selectedPrintLines(folder.path(), row, QLatin1String(c.clearinghouse), {"SHOWN"});
        EXPECT_EQ(selected.mid(0, 2), QStringList({"File: " + name, QString()}));
        EXPECT_EQ(selected.mid(2), c.selectedShown ? QStringList{"SHOWN"} : raw);

        const QStringList batch = reportdisplay::batchPrintLines(folder.path(), row, QLatin1String(c.clearinghouse));
        EXPECT_EQ(batch.first(), "File: " + name);
        EXPECT_EQ(batch.mid(2) != raw, c.batchConverted);
    }
}

TEST(ReportPrint, ALongReportRunsOverPagesAndReadsBackFromThePdf)
{
    QStringList lines{"File: LONG.TXT", QString()};
    for (int n = 1; n <= 150; ++n)
        lines.append(QStringLiteral("line %1 of the report").arg(n));
    const report::Report text = textReport(QStringLiteral("LONG.TXT"), lines, QStringLiteral("Courier New"), 9);
    const report::Document document = report::Layout(QDateTime(QDate(2026, 12, 2), QTime(9, 0))).run(text);
    EXPECT_GE(document.pages.size(), 2u);
    EXPECT_EQ(document.texts().first(), "File: LONG.TXT");

    testsupport::TempDir dir;
    QString error;
    ASSERT_TRUE(report::savePdf(document, dir.file("long.pdf"), &error)) << error.toStdString();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: run scripts/install-deps";
    QProcess process;
    process.start(pdftotext, {dir.file("long.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString read = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(read.contains(QLatin1String("File: LONG.TXT")));
    EXPECT_TRUE(read.contains(QLatin1String("line 150 of the report")));
}
