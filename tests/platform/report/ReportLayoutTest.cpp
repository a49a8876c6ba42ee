#include "platform/report/ReportLayout.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using report::Band;
using report::BandPrint;
using report::Document;
using report::Layout;
using report::Report;
using report::Row;

namespace {

const QDateTime Now(QDate(2024, 3, 5), QTime(14, 7, 9));

QList<Row> numberedRows(int count, const QString &group = {})
{
    QList<Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(Row().set(QStringLiteral("N"), i).set(QStringLiteral("GRP"), group));
    return rows;
}

// A report with a page header, a column header, a page footer with the page number and a detail band
// of `detailHeight` points per row.
Report listReport(int rows, qreal detailHeight)
{
    Report r;
    r.title = QStringLiteral("List");
    r.pageHeader = Band(QStringLiteral("pageHeader"), 20);
    r.pageHeader.label(QStringLiteral("Heading"), QRectF(0, 0, 100, 12));
    r.columnHeader = Band(QStringLiteral("columnHeader"), 14);
    r.columnHeader.label(QStringLiteral("Number"), QRectF(0, 0, 60, 12));
    r.master.name = QStringLiteral("rows");
    r.master.rows = report::allRows(numberedRows(rows));
    r.master.detail = Band(QStringLiteral("detail"), detailHeight);
    r.master.detail.field(QStringLiteral("N"), QRectF(0, 0, 60, 12));
    r.pageFooter = Band(QStringLiteral("pageFooter"), 16);
    r.pageFooter.system(report::SystemValue::PageNumber, QStringLiteral("Page # "), QRectF(400, 0, 100, 12));
    return r;
}

}  // namespace

TEST(ReportLayout, RepeatsHeadersOnEveryPageAndKeepsBandsWhole)
{
    // Letter is 792 points high; half-inch margins, a 20-point header, a 14-point column header and a
    // 16-point footer leave 670 points, so 33 rows of 20 points fit on a page (660).
    const Document doc = Layout(Now).run(listReport(80, 20));
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("detail")).size(), 80u);
    for (const report::Page &page : doc.pages) {
        SCOPED_TRACE(page.number);
        ASSERT_GE(page.bands.size(), 3u);
        EXPECT_EQ(page.bands[0].name, QStringLiteral("pageHeader"));
        EXPECT_EQ(page.bands[1].name, QStringLiteral("columnHeader"));
        EXPECT_EQ(page.bands.back().name, QStringLiteral("pageFooter"));
        EXPECT_DOUBLE_EQ(page.bands.back().rect.bottom(), 792 - 36);
        EXPECT_EQ(page.bands.back().texts(), QStringList{QStringLiteral("Page # ") + QString::number(page.number)});
        for (const report::PlacedBand *band : page.bandsNamed(QStringLiteral("detail"))) {
            EXPECT_EQ(band->offset, 0);
            EXPECT_LE(band->rect.bottom(), 792 - 36 - 16);
        }
    }
    EXPECT_EQ(doc.pages[0].bandsNamed(QStringLiteral("detail")).size(), 33u);
    EXPECT_EQ(doc.pages[1].bandsNamed(QStringLiteral("detail")).front()->texts(), QStringList{QStringLiteral("34")});
    EXPECT_EQ(doc.pages[2].bandsNamed(QStringLiteral("detail")).size(), 14u);
}

TEST(ReportLayout, SplitsABandTallerThanAPageAcrossPages)
{
    Report r = listReport(2, 20);
    // The first row's memo holds 200 lines: far more than one page.
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    QList<Row> rows{Row().set(QStringLiteral("N"), 1).set(QStringLiteral("TEXT"), lines.join(QLatin1Char('\n'))),
                    Row().set(QStringLiteral("N"), 2).set(QStringLiteral("TEXT"), QStringLiteral("short"))};
    r.master.rows = report::allRows(rows);
    r.master.detail.memo(QStringLiteral("TEXT"), QRectF(60, 0, 400, 12));

    const Document doc = Layout(Now).run(r);
    const auto slices = doc.bandsNamed(QStringLiteral("detail"));
    ASSERT_GE(slices.size(), 4u);   // three or more slices of the first row, then the second row
    const qreal full = slices.front()->fullHeight;
    EXPECT_GT(full, 670);
    qreal covered = 0;
    int page = 0;
    for (std::size_t i = 0; i + 1 < slices.size(); ++i) {
        EXPECT_DOUBLE_EQ(slices[i]->offset, covered);
        covered += slices[i]->rect.height();
        EXPECT_LE(slices[i]->rect.bottom(), 792 - 36 - 16 + 0.001);
    }
    EXPECT_NEAR(covered, full, 0.001);
    // Every slice starts a new page below the repeated headers; the second row follows the last slice.
    for (const report::Page &p : doc.pages) {
        const auto onPage = p.bandsNamed(QStringLiteral("detail"));
        if (!onPage.empty() && onPage.front()->offset > 0) {
            EXPECT_EQ(p.bands[1].name, QStringLiteral("columnHeader"));
            EXPECT_DOUBLE_EQ(onPage.front()->rect.top(), 36 + 20 + 14);
            ++page;
        }
    }
    EXPECT_EQ(page, int(slices.size()) - 2);
    EXPECT_EQ(slices.back()->texts(), (QStringList{QStringLiteral("2"), QStringLiteral("short")}));
}

TEST(ReportLayout, NestedLevelsPrintGroupHeadersAndFootersAroundTheirChildrenWithTheirTotals)
{
    // Receivers → batches → claims, linked by key columns; each level's footer shows its total.
    const QList<Row> receivers{Row().set(QStringLiteral("REC"), QStringLiteral("R1")),
                               Row().set(QStringLiteral("REC"), QStringLiteral("R2"))};
    const QList<Row> batches{Row().set(QStringLiteral("REC"), QStringLiteral("R1")).set(QStringLiteral("BAT"), QStringLiteral("B1")),
                             Row().set(QStringLiteral("REC"), QStringLiteral("R1")).set(QStringLiteral("BAT"), QStringLiteral("B2")),
                             Row().set(QStringLiteral("REC"), QStringLiteral("R2")).set(QStringLiteral("BAT"), QStringLiteral("B3"))};
    const auto claim = [](const char *rec, const char *bat, const char *amount) {
        return Row().set(QStringLiteral("REC"), QString::fromLatin1(rec)).set(QStringLiteral("BAT"), QString::fromLatin1(bat))
            .set(QStringLiteral("AMT"), QString::fromLatin1(amount));
    };
    const QList<Row> claims{claim("R1", "B1", "10.10"), claim("R1", "B1", "0.20"), claim("R1", "B2", "5"),
                            claim("R2", "B3", "1.005")};

    platform::Money batchTotal, receiverTotal, reportTotal;
    Report r;
    r.beforeReport = [&] { reportTotal = {}; };
    r.master.name = QStringLiteral("rec");
    r.master.rows = report::allRows(receivers);
    r.master.detail = Band(QStringLiteral("receiver"), 12);
    r.master.detail.field(QStringLiteral("REC"), QRectF(0, 0, 50, 12));
    r.master.detail.beforePrint = [&](BandPrint &) { receiverTotal = {}; };
    report::Level &batch = r.master.child(QStringLiteral("bat"),
                                          report::linkedRows(batches, QStringLiteral("rec"), {{QStringLiteral("REC"), QStringLiteral("REC")}}));
    // A group header once before the batches of each receiver.
    batch.header = Band(QStringLiteral("batchHeader"), 12);
    batch.header.field(QStringLiteral("REC"), QRectF(0, 0, 80, 12)).from(QStringLiteral("rec")).caption = QStringLiteral("Batches of ");
    batch.detail = Band(QStringLiteral("batch"), 12);
    batch.detail.field(QStringLiteral("BAT"), QRectF(0, 0, 50, 12));
    batch.detail.beforePrint = [&](BandPrint &) { batchTotal = {}; };
    report::Level &claimLevel = batch.child(
        QStringLiteral("clm"), report::linkedRows(claims, QStringLiteral("bat"),
                                                  {{QStringLiteral("REC"), QStringLiteral("REC")}, {QStringLiteral("BAT"), QStringLiteral("BAT")}}));
    claimLevel.detail = Band(QStringLiteral("claim"), 12);
    claimLevel.detail.field(QStringLiteral("AMT"), QRectF(0, 0, 50, 12), QStringLiteral("0.00"));
    claimLevel.detail.beforePrint = [&](BandPrint &p) {
        const platform::Money amount = p.row().money(QStringLiteral("AMT"));
        batchTotal += amount;
        receiverTotal += amount;
        reportTotal += amount;
    };
    const auto totalFooter = [](const QString &name, const QString &caption, platform::Money &total) {
        Band footer(name, 12);
        footer.label({}, QRectF(0, 0, 200, 12)).named(QStringLiteral("total"));
        footer.beforePrint = [caption, &total](BandPrint &p) { p.item(QStringLiteral("total")).caption = caption + total.format(2); };
        return footer;
    };
    batch.footer = totalFooter(QStringLiteral("batchFooter"), QStringLiteral("Batch "), batchTotal);
    r.master.footer = totalFooter(QStringLiteral("receiverFooter"), QStringLiteral("Receiver "), receiverTotal);
    r.summary = totalFooter(QStringLiteral("summary"), QStringLiteral("Report "), reportTotal);

    const Document doc = Layout(Now).run(r);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.texts(), (QStringList{QStringLiteral("R1"), QStringLiteral("Batches of R1"), QStringLiteral("B1"), QStringLiteral("10.10"), QStringLiteral("0.20"),
                                        QStringLiteral("Batch 10.30"), QStringLiteral("B2"), QStringLiteral("5.00"),
                                        QStringLiteral("Batch 5.00"), QStringLiteral("Receiver 15.30"), QStringLiteral("R2"),
                                        QStringLiteral("Batches of R2"), QStringLiteral("B3"), QStringLiteral("1.01"), QStringLiteral("Batch 1.01"),
                                        QStringLiteral("Receiver 1.01"), QStringLiteral("Report 16.31")}));
    // The sum is exact: 1.005 adds as such, only the printed value is rounded.
    EXPECT_EQ(reportTotal, platform::Money::fromUnits(163050));
}

TEST(ReportLayout, ASuppressedBandStillRunsItsHookAndHooksChangeWhatPrints)
{
    int counted = 0;
    Report r = listReport(5, 20);
    r.master.detail.label(QStringLiteral("odd"), QRectF(100, 0, 50, 12)).named(QStringLiteral("flag"));
    r.master.detail.beforePrint = [&counted](BandPrint &p) {
        ++counted;
        const int n = p.row().integer(QStringLiteral("N"));
        p.print = n != 3;
        p.item(QStringLiteral("flag")).visible = n % 2 == 1;
        p.item(QStringLiteral("flag")).background = Qt::yellow;
        if (n == 5)
            p.band.height = 40;
    };
    r.summary = Band(QStringLiteral("summary"), 12);
    r.summary.label({}, QRectF(0, 0, 100, 12)).named(QStringLiteral("count"));
    r.summary.beforePrint = [&counted](BandPrint &p) { p.item(QStringLiteral("count")).caption = QString::number(counted); };

    const Document doc = Layout(Now).run(r);
    const auto details = doc.bandsNamed(QStringLiteral("detail"));
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(details[0]->texts(), (QStringList{QStringLiteral("1"), QStringLiteral("odd")}));
    EXPECT_EQ(details[1]->texts(), QStringList{QStringLiteral("2")});
    EXPECT_EQ(details[2]->texts(), (QStringList{QStringLiteral("4")}));
    EXPECT_EQ(details[3]->rect.height(), 40);
    EXPECT_EQ(details[3]->item(QStringLiteral("flag"))->background, QColor(Qt::yellow));
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("summary")).front()->texts(), QStringList{QStringLiteral("5")});
    // The design is untouched by the hooks: every row starts from it again.
    EXPECT_EQ(r.master.detail.height, 20);
}

TEST(ReportLayout, ACompositeNumbersItsPagesThroughAllItsReports)
{
    const Report first = listReport(40, 20);   // two pages
    Report second = listReport(3, 20);         // one page
    second.titleBand = Band(QStringLiteral("title"), 30);
    second.titleBand.system(report::SystemValue::Title, {}, QRectF(0, 0, 200, 20));
    second.title = QStringLiteral("Second part");
    int firstPrinted = 0, secondPrinted = 0;
    Report firstCopy = first;
    firstCopy.afterPrint = [&firstPrinted](report::Output o) { firstPrinted += o == report::Output::Printer; };
    second.afterPrint = [&secondPrinted](report::Output o) { secondPrinted += o == report::Output::Printer; };

    // A part with nothing to show adds no page when it says so.
    Report empty = listReport(0, 20);
    empty.printIfEmpty = false;

    const Document doc = Layout(Now).run({&firstCopy, &empty, &second});
    ASSERT_EQ(doc.pages.size(), 3u);
    QStringList footers;
    for (const report::PlacedBand *band : doc.bandsNamed(QStringLiteral("pageFooter")))
        footers += band->texts();
    EXPECT_EQ(footers, (QStringList{QStringLiteral("Page # 1"), QStringLiteral("Page # 2"), QStringLiteral("Page # 3")}));
    // The second report starts its own page, with its title after its page header.
    EXPECT_EQ(doc.pages[2].bands[1].name, QStringLiteral("title"));
    EXPECT_EQ(doc.pages[2].bands[1].texts(), QStringList{QStringLiteral("Second part")});
    EXPECT_EQ(doc.title, QStringLiteral("List"));

    doc.printed(report::Output::Preview);
    doc.printed(report::Output::Printer);
    EXPECT_EQ(firstPrinted, 1);
    EXPECT_EQ(secondPrinted, 1);
}

TEST(ReportLayout, AReportWithoutRowsPrintsItsHeadersAndSummaryAndALevelMayPrintOnceEmpty)
{
    Report r = listReport(0, 20);
    r.summary = Band(QStringLiteral("summary"), 12);
    r.summary.label(QStringLiteral("Total 0.00"), QRectF(0, 0, 100, 12));
    Document doc = Layout(Now).run(r);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.texts(), (QStringList{QStringLiteral("Heading"), QStringLiteral("Number"), QStringLiteral("Total 0.00"),
                                        QStringLiteral("Page # 1")}));

    r.master.printIfEmpty = true;
    r.master.detail.label(QStringLiteral("none"), QRectF(100, 0, 50, 12));
    doc = Layout(Now).run(r);
    ASSERT_EQ(doc.bandsNamed(QStringLiteral("detail")).size(), 1u);
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("detail")).front()->texts(), (QStringList{QString(), QStringLiteral("none")}));
}

TEST(ReportLayout, SystemValuesPrintTheClockTheTitleAndThePage)
{
    Report r = listReport(0, 20);
    r.title = QStringLiteral("CLM0001.QRP");
    r.pageFooter.system(report::SystemValue::DateTime, QStringLiteral("Printed On "), QRectF(0, 0, 200, 12));
    r.pageFooter.system(report::SystemValue::Date, {}, QRectF(0, 0, 200, 12));
    r.pageFooter.system(report::SystemValue::Time, {}, QRectF(0, 0, 200, 12));
    r.pageFooter.system(report::SystemValue::Title, {}, QRectF(0, 0, 200, 12));
    const Document doc = Layout(Now).run(r);
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("pageFooter")).front()->texts(),
              (QStringList{QStringLiteral("Page # 1"), QStringLiteral("Printed On 03/05/2024 2:07:09 PM"),
                           QStringLiteral("03/05/2024"), QStringLiteral("2:07:09 PM"), QStringLiteral("CLM0001.QRP")}));
}

// A text too wide for its item wraps inside it: the item grows by the lines it needs, the rows of the
// band below it move down by as much (those beside it stay), and the band grows; a text that fits
// changes nothing.
TEST(ReportLayout, ALongTextWrapsInItsItemAndPushesTheRowsBelowDown)
{
    const QString longText = QStringLiteral("A DESCRIPTION FAR TOO LONG FOR THE SIXTY POINTS ITS ITEM HAS ON THE PAGE");
    for (const bool tooLong : {false, true}) {
        SCOPED_TRACE(tooLong);
        Report r;
        r.master.name = QStringLiteral("rows");
        r.master.rows = report::allRows({Row()});
        Band &band = r.master.detail = Band(QStringLiteral("detail"), 30, QFont(QStringLiteral("Arial"), 8));
        band.label(tooLong ? longText : QStringLiteral("SHORT"), QRectF(0, 4, 60, 11)).named(QStringLiteral("text"));
        band.label(QStringLiteral("Beside"), QRectF(70, 4, 60, 11)).named(QStringLiteral("beside"));
        band.label(QStringLiteral("Below"), QRectF(0, 17, 60, 11)).named(QStringLiteral("below"));
        const Document doc = Layout(Now).run(r);
        const report::PlacedBand *detail = doc.bandsNamed(QStringLiteral("detail")).at(0);
        const report::PlacedItem *text = detail->item(QStringLiteral("text"));
        const qreal gained = text->rect.height() - 11;
        EXPECT_EQ(text->wrap, tooLong);
        EXPECT_EQ(gained > 0, tooLong);
        EXPECT_EQ(text->text, tooLong ? longText : QStringLiteral("SHORT"));
        EXPECT_DOUBLE_EQ(detail->item(QStringLiteral("beside"))->rect.top(), 4);
        EXPECT_DOUBLE_EQ(detail->item(QStringLiteral("below"))->rect.top(), 17 + gained);
        EXPECT_GE(detail->item(QStringLiteral("below"))->rect.top(), text->rect.bottom());
        EXPECT_DOUBLE_EQ(detail->fullHeight, 30 + gained);
    }
}
