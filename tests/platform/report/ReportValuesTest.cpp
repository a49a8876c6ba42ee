/*
 * Checks how report values, memo texts and finished documents turn into what a reader sees or
 * saves. A table of cases goes through formatValue() one by one, and memo texts in RTF and HTML
 * are compared with their plain text. Documents, built by hand or by Layout, go through savePdf()
 * into a temporary folder and are read back, either by their first bytes or with the external
 * pdftotext tool, which has to be installed.
 */
#include "platform/report/DisplayMask.h"
#include "platform/report/MemoText.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

// The value is a QVariant so that one table can mix text, floating numbers, dates, logicals and
// nulls. The name serves failure output.
struct MaskCase {
    const char *name;
    QVariant value;
    const char *mask;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MaskCase; otherwise the parameter is printed as raw bytes.
void PrintTo(const MaskCase &c, std::ostream *os) { *os << c.name; }

class DisplayMask : public ::testing::TestWithParam<MaskCase> {};

}  // namespace

TEST_P(DisplayMask, ShowsTheValueAsItsMaskAsks)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(report::formatValue(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.expected));
}

// The half cent is given as text, so it is an exact half: -2.345 becomes -2.35. With "#.00" a zero
// whole part vanishes, 0.5 giving .50, while 1234.5 keeps its digits. A value that rounds to zero
// loses its sign, and null gives empty text where 0 gives 0.00. In these masks mm is the month,
// unlike Qt's own formats, where it means minutes. With an empty mask the type of the value
// decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayMask,
    ::testing::Values(
        MaskCase{"amount", QStringLiteral("125.5"), "0.00", "125.50"},
        MaskCase{"zero amount", QStringLiteral("0"), "0.00", "0.00"},
        MaskCase{"half cent rounds away from zero", QStringLiteral("-2.345"), "0.00", "-2.35"},
        MaskCase{"floating database value", 19.999999, "0.00", "20.00"},
        MaskCase{"no leading zero", QStringLiteral("0.5"), "#.00", ".50"},
        MaskCase{"zero without leading zero", QStringLiteral("0.00"), "#.00", ".00"},
        MaskCase{"negative without leading zero", QStringLiteral("-0.5"), "#.00", "-.50"},
        MaskCase{"whole part kept", QStringLiteral("1234.5"), "#.00", "1234.50"},
        MaskCase{"grouping", QStringLiteral("1234567.891"), "#,##0.00", "1,234,567.89"},
        MaskCase{"tiny negative rounds to zero", QStringLiteral("-0.001"), "0.00", "0.00"},
        MaskCase{"month and day", QDate(2024, 3, 5), "mm/dd", "03/05"},
        MaskCase{"full date", QDate(2024, 3, 5), "mm/dd/yyyy", "03/05/2024"},
        MaskCase{"date stored as text", QStringLiteral("2023-12-31"), "mm/dd/yyyy", "12/31/2023"},
        MaskCase{"date without mask", QDate(2024, 11, 9), "", "11/09/2024"},
        MaskCase{"logical", true, "", "Yes"},
        MaskCase{"text loses trailing blanks", QStringLiteral("ABC   "), "", "ABC"},
        MaskCase{"null amount", QVariant(), "0.00", ""},
        MaskCase{"null date", QVariant(), "mm/dd/yyyy", ""}));

TEST(MemoText, RtfShowsAsItsPlainText)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\*\\generator Writer;}\\f0\\fs16 Claim \\b denied\\b0 : see \\'e9tat\\par"
        " second line\\tab end {\\object {\\*\\objdata 0102}}\\u8364?}");
    EXPECT_EQ(report::plainFromRtf(rtf), QStringLiteral("Claim denied: see \u00e9tat\nsecond line\tend \u20ac"));
}

TEST(MemoText, LoadsNoResourceNamedInTheText)
{
    testsupport::TempDir dir;
    const QString secret = dir.file(QStringLiteral("image.png"));
    // The file really exists, so a missing resource below cannot be put down to a missing file.
    testsupport::writeFile(secret, QByteArray("not really an image"));
    const QString html = QStringLiteral("<p>Remark <a href=\"http://127.0.0.1:1/\">link</a><img src=\"file://%1\"></p>").arg(secret);
    const auto document = report::memoDocument(html, QFont(QStringLiteral("Arial"), 8), 200);
    // "Remark link" has 11 characters; the cut leaves out whatever placeholder the image adds to
    // the plain text.
    EXPECT_EQ(document->toPlainText().trimmed().left(11), QStringLiteral("Remark link"));
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret)).isValid());
    EXPECT_GT(document->size().height(), 0);
}

TEST(ReportFiles, PdfNamesComeFromTheTitleAndAFailedSaveLeavesNothing)
{
    // A .QRP ending is replaced rather than extended, and slashes become underscores, so a title
    // cannot lead into another folder. An empty title falls back to a fixed name.
    EXPECT_EQ(report::pdfFileName(QStringLiteral("CLM0001.QRP")), QStringLiteral("CLM0001.pdf"));
    EXPECT_EQ(report::pdfFileName(QStringLiteral("EMC Verification Report")), QStringLiteral("EMC Verification Report.pdf"));
    EXPECT_EQ(report::pdfFileName(QStringLiteral("../a/b")), QStringLiteral(".._a_b.pdf"));
    EXPECT_EQ(report::pdfFileName(QString()), QStringLiteral("report.pdf"));

    testsupport::TempDir dir;
    report::Document doc;
    doc.pages.emplace_back().number = 1;
    QString error;
    // The folder "missing" is not created, so the save has nowhere to write.
    const QString missingFolder = dir.file(QStringLiteral("missing/report.pdf"));
    EXPECT_FALSE(report::savePdf(doc, missingFolder, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The report could not be saved as ") + missingFolder)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(missingFolder));

    ASSERT_TRUE(report::savePdf(doc, dir.file(QStringLiteral("report.pdf")), &error)) << error.toStdString();
    EXPECT_TRUE(testsupport::readFile(dir.file(QStringLiteral("report.pdf"))).startsWith("%PDF-"));
}

TEST(ReportFiles, APdfHoldsEveryPageAndTheWholeTextOfAMemoSplitOverPages)
{
    // A missing tool fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: run scripts/install-deps";
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("remark line %1").arg(i));
    report::Report r;
    r.title = QStringLiteral("Remarks");
    r.pageHeader = report::Band(QStringLiteral("pageHeader"), 20, QFont(QStringLiteral("Arial"), 8));
    r.pageHeader.label(QStringLiteral("Remark Code Descriptions"), QRectF(0, 0, 300, 14)).bold();
    r.master.name = QStringLiteral("codes");
    r.master.rows = report::allRows({report::Row().set(QStringLiteral("Description"), lines.join(QLatin1Char('\n')))});
    r.master.detail = report::Band(QStringLiteral("detail"), 12, QFont(QStringLiteral("Arial"), 10));
    // The memo's box is 12 high but gets 150 lines, so the band has to grow and then break over
    // pages.
    r.master.detail.memo(QStringLiteral("Description"), QRectF(40, 0, 400, 12));
    r.master.detail.rule(0);
    const report::Document doc = report::Layout(QDateTime(QDate(2024, 3, 5), QTime(9, 0))).run(r);
    // Three pages give at least one that both continues the memo and is continued itself.
    ASSERT_GE(doc.pages.size(), 3u);

    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("remarks.pdf"));
    QString error;
    ASSERT_TRUE(report::savePdf(doc, pdf, &error)) << error.toStdString();
    QProcess process;
    process.start(pdftotext, {pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so their number is the page count; the header
    // must occur as often.
    EXPECT_EQ(text.count(QLatin1Char('\f')), qsizetype(doc.pages.size()));
    EXPECT_EQ(text.count(QStringLiteral("Remark Code Descriptions")), qsizetype(doc.pages.size()));
    for (int i : {1, 75, 150})
        EXPECT_TRUE(text.contains(QStringLiteral("remark line %1\n").arg(i))) << i;
}
