// What the print commands print of a report, and the text report they print it as.

#include "reports/browse/ReportDisplay.h"
#include "reports/browse/TextReport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TextFit.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFontMetricsF>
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

// A rule line wider than the page ("=====" cannot wrap) is cut to the page's width; a rule that fits,
// and a long line of words, keep every character.
TEST(ReportPrint, RuleLinesWiderThanThePageAreCutToIt)
{
    const QString wide(200, QLatin1Char('='));
    const QString indented = QStringLiteral("    ") + QString(180, QLatin1Char('-'));
    const QString narrow(40, QLatin1Char('='));
    const QString words = QStringLiteral("word ").repeated(60).trimmed();
    const report::Report text = textReport(QStringLiteral("RULES.TXT"), {wide, indented, narrow, words},
                                           QStringLiteral("Courier New"), 9);
    const report::Document document = report::Layout(QDateTime(QDate(2026, 12, 2), QTime(9, 0))).run(text);
    const auto lines = document.bandsNamed(QStringLiteral("Line"));
    ASSERT_EQ(lines.size(), 4u);
    for (const report::PlacedBand *band : lines) {
        const report::PlacedItem &item = band->items.front();
        if (item.wrap)
            continue;
        const QFontMetricsF metrics(item.font, report::pointDevice());
        EXPECT_LE(metrics.horizontalAdvance(item.text), item.rect.width()) << item.text.size();
    }
    const auto text0 = lines[0]->items.front().text, text1 = lines[1]->items.front().text;
    EXPECT_LT(text0.size(), wide.size());
    EXPECT_GT(text0.size(), 60);   // still a rule across the page
    EXPECT_EQ(text0, QString(text0.size(), QLatin1Char('=')));
    EXPECT_TRUE(text1.startsWith(QStringLiteral("    --")));
    EXPECT_LT(text1.size(), indented.size());
    EXPECT_EQ(lines[2]->items.front().text, narrow);
    EXPECT_EQ(lines[3]->items.front().text, words);
    EXPECT_TRUE(lines[3]->items.front().wrap);
}
