#include "claims/verification/VerificationReport.h"

#include "VerificationFixture.h"
#include "platform/db/Query.h"
#include "platform/report/ReportPainter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using report::Document;
using report::PlacedBand;

namespace {

VerificationSettings professionalPrimary(std::optional<bool> npiOnly = false)
{
    VerificationSettings s;
    s.claimTypeCaption = QStringLiteral("Professional");
    s.sequenceCaption = QStringLiteral("Primary");
    s.npiOnly = npiOnly;
    s.title = QStringLiteral("CLM0042.QRP");
    s.clearinghouseCode = QStringLiteral("GATEWAYEDI");
    s.dataVersion = 28;
    return s;
}

// The background of a named item in the n-th band of that name; invalid when not printed or plain.
QColor background(const Document &doc, const QString &band, std::size_t n, const QString &item)
{
    const auto bands = doc.bandsNamed(band);
    if (n >= bands.size())
        return {};
    const report::PlacedItem *placed = bands[n]->item(item);
    return placed ? placed->background : QColor();
}

QString itemText(const PlacedBand *band, const QString &item)
{
    const report::PlacedItem *placed = band->item(item);
    return placed ? placed->text : QStringLiteral("<not printed>");
}

struct Flag {
    const char *band;
    std::size_t occurrence;
    const char *item;
    QColor colour;
};

}  // namespace

TEST(VerificationReport, FlagsEachYellowAndRedCaseAndCountsThem)
{
    VerificationFixture f;
    VerificationReport vr(f.dm.verify, f.dm.receivers, professionalPrimary());
    const Document doc = vr.layoutDetailed(f.clock.now());

    const QColor yellow(Qt::yellow), red(Qt::red);
    const Flag flags[] = {
        {"receiver", 0, "TESTPROD", yellow},
        {"batch", 1, "PROVSOF", yellow},    {"batch", 1, "lblProvNpi", yellow}, {"batch", 1, "lblGrpNpi", yellow},
        {"claim", 1, "PROVAA", yellow},     {"claim", 1, "PATAB", yellow},      {"claim", 1, "PATREL", yellow},
        {"claim", 1, "lblFacNpi", yellow},  {"claim", 1, "lblRefNpi", yellow},  {"claim", 1, "lblDiag1", red},
        {"charge", 2, "mod1", yellow},      {"claimFooter", 2, "claimTotal", red},
    };
    for (const Flag &flag : flags)
        EXPECT_EQ(background(doc, QString::fromLatin1(flag.band), flag.occurrence, QString::fromLatin1(flag.item)), flag.colour)
            << flag.band << " " << flag.occurrence << " " << flag.item;
    // The clean claim and batch carry no flag at all; Q7 is not flagged when the PCP was seen.
    for (const char *band : {"batch", "claim", "charge"})
        for (const report::PlacedItem &item : doc.bandsNamed(QString::fromLatin1(band)).front()->items)
            EXPECT_FALSE(item.background.isValid()) << band << " " << item.name.toStdString();
    EXPECT_FALSE(background(doc, QStringLiteral("charge"), 2, QStringLiteral("mod2")).isValid());

    EXPECT_EQ(vr.flagCount(), int(std::size(flags)));
    EXPECT_EQ(itemText(doc.bandsNamed(QStringLiteral("pageHeader")).front(), QStringLiteral("lblFlagCount")),
              QStringLiteral("Flag Count: 12"));
}

TEST(VerificationReport, PrintsReceiversBatchesClaimsAndChargesWithTotalsEqualToTheCharges)
{
    VerificationFixture f;
    VerificationReport vr(f.dm.verify, f.dm.receivers, professionalPrimary());
    const Document doc = vr.layoutDetailed(f.clock.now());
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.title, QStringLiteral("CLM0042.QRP"));

    const PlacedBand *header = doc.bandsNamed(QStringLiteral("pageHeader")).front();
    EXPECT_EQ(header->texts().mid(0, 2), (QStringList{QStringLiteral("EMC Verification"), QStringLiteral("Sunny Clinic")}));
    EXPECT_EQ(itemText(header, QStringLiteral("QRLabel42")), QStringLiteral("Professional"));
    EXPECT_EQ(itemText(header, QStringLiteral("QRLabel48")), QStringLiteral("Primary"));
    EXPECT_EQ(itemText(header, QStringLiteral("QRLabel57")), QStringLiteral("NPI Only: N"));

    EXPECT_EQ(doc.bandsNamed(QStringLiteral("receiver")).front()->texts(),
              (QStringList{QStringLiteral("EMC Receiver: "), QStringLiteral("Gateway Clearing"), QStringLiteral("Mode: "),
                           QStringLiteral("TEST")}));
    const auto batches = doc.bandsNamed(QStringLiteral("batch"));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(itemText(batches[0], QStringLiteral("PROVGRP")), QStringLiteral("GRP9"));
    EXPECT_EQ(itemText(batches[0], QStringLiteral("PROVID")), QStringLiteral("LEG1"));
    EXPECT_TRUE(batches[0]->texts().contains(QStringLiteral("Acme Health")));

    const auto claims = doc.bandsNamed(QStringLiteral("claim"));
    ASSERT_EQ(claims.size(), 3u);
    const QStringList first = claims[0]->texts();
    for (const char *expected : {"101", "AAA01", "000000042", "0001", "DOE, JANE", "06/07/1950", "POL101", "GRP101",
                                 "F1 Main Street Surgery", "2222222224", "Referring Provider: ", "R1 Rita REFERS",
                                 "1111111112", "250.00 DIABETES MELLITUS", "401.9 HYPERTENSION"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(expected))) << expected;
    // Diagnosis labels 3 and 4 print only with a code.
    EXPECT_NE(claims[0]->item(QStringLiteral("lblDiag2")), nullptr);
    EXPECT_EQ(claims[0]->item(QStringLiteral("lblDiag3")), nullptr);

    // Only the charges of types A to H billed to insurance 1, in date order.
    const auto charges = doc.bandsNamed(QStringLiteral("charge"));
    ASSERT_EQ(charges.size(), 3u);
    EXPECT_EQ(charges[0]->texts(), (QStringList{QStringLiteral("02/01/2024"), QStringLiteral("99213"), QStringLiteral("1 2 5 "),
                                                QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("1"),
                                                QStringLiteral("Q7"), QString(), QString(), QString(), QStringLiteral("100.00")}));
    EXPECT_EQ(charges[1]->texts().last(), QStringLiteral("25.50"));

    QStringList footers;
    for (const char *band : {"claimFooter", "batchFooter", "receiverFooter", "summary"})
        for (const PlacedBand *b : doc.bandsNamed(QString::fromLatin1(band)))
            footers += b->texts().join(QLatin1Char('|'));
    EXPECT_EQ(footers, (QStringList{
                           QStringLiteral("Claim Total 125.50"), QStringLiteral("Claim Total 40.00"), QStringLiteral("Claim Total 0.00"),
                           QStringLiteral("Summary for Batch:|0001|Claim Count 2|Total Amount 165.50"),
                           QStringLiteral("Summary for Batch:|0002|Claim Count 1|Total Amount 0.00"),
                           QStringLiteral("Summary for Receiver:|Gateway Clearing|Claim Count 3|Batch Count 2|Total Amount 165.50"),
                           QStringLiteral("Summary for Report|Claim Count 3|Batch Count 2|Total Amount 165.50")}));
    EXPECT_EQ(vr.totals().report, platform::Money::fromCents(16550));
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("pageFooter")).front()->texts(),
              (QStringList{QStringLiteral("Printed On 03/05/2024 2:07:09 PM"), QStringLiteral("Page # 1")}));
}

TEST(VerificationReport, FollowsTheBuildsSettings)
{
    VerificationFixture f;
    // A secondary build lists the charges billed to insurance 2.
    VerificationSettings secondary = professionalPrimary();
    secondary.insurance = 2;
    VerificationReport second(f.dm.verify, f.dm.receivers, secondary);
    Document doc = second.layoutDetailed(f.clock.now());
    EXPECT_EQ(second.totals().report, platform::Money::fromCents(12500));
    EXPECT_EQ(background(doc, QStringLiteral("claimFooter"), 1, QStringLiteral("claimTotal")), QColor(Qt::red));

    // TMHP shows the missing NPIs in red; newer layouts hide the legacy IDs; an institutional build
    // links the case's other provider.
    VerificationSettings tmhp = professionalPrimary(std::nullopt);
    tmhp.clearinghouseCode = QStringLiteral("TMHP");
    tmhp.claimTypeCaption = QStringLiteral("Institutional");
    tmhp.institutional = true;
    VerificationReport institutional(f.dm.verify, f.dm.receivers, tmhp);
    doc = institutional.layoutDetailed(f.clock.now());
    EXPECT_EQ(background(doc, QStringLiteral("claim"), 1, QStringLiteral("lblFacNpi")), QColor(Qt::red));
    EXPECT_FALSE(background(doc, QStringLiteral("claim"), 1, QStringLiteral("lblRefNpi")).isValid())
        << "the second claim's case names no other provider";
    const PlacedBand *claim = doc.bandsNamed(QStringLiteral("claim")).front();
    EXPECT_EQ(itemText(claim, QStringLiteral("lblReferring")), QStringLiteral("Other Provider: "));
    EXPECT_EQ(itemText(claim, QStringLiteral("referring")), QStringLiteral("O1 Otto OTHER"));
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("batch")).front()->item(QStringLiteral("PROVGRP")), nullptr);
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("batch")).front()->item(QStringLiteral("lblProvId")), nullptr);

    // Before version 25 the charges carry four diagnosis pointers.
    VerificationSettings older = professionalPrimary();
    older.dataVersion = 24;
    doc = VerificationReport(f.dm.verify, f.dm.receivers, older).layoutDetailed(f.clock.now());
    EXPECT_EQ(itemText(doc.bandsNamed(QStringLiteral("charge")).front(), QStringLiteral("pointers")), QStringLiteral("1 2 "));
}

TEST(VerificationReport, AnEmptyBuildPrintsItsHeaderAndAZeroSummary)
{
    for (const bool tablesMade : {true, false}) {
        SCOPED_TRACE(tablesMade ? "empty tables" : "no tables yet");
        VerificationFixture f(false);
        if (!tablesMade)
            for (const char *table : {"CVVerify", "CVVerifyBat", "CVVerifyRec"})
                f.dm.connCorvessa.dropTable(QString::fromLatin1(table));
        const Document detailed = VerificationReport(f.dm.verify, f.dm.receivers, professionalPrimary()).layoutDetailed(f.clock.now());
        ASSERT_EQ(detailed.pages.size(), 1u);
        QStringList names;
        for (const PlacedBand &band : detailed.pages[0].bands)
            names.append(band.name);
        EXPECT_EQ(names, (QStringList{QStringLiteral("pageHeader"), QStringLiteral("summary"), QStringLiteral("pageFooter")}));
        EXPECT_EQ(detailed.bandsNamed(QStringLiteral("summary")).front()->texts(),
                  (QStringList{QStringLiteral("Summary for Report"), QStringLiteral("Claim Count 0"), QStringLiteral("Batch Count 0"),
                               QStringLiteral("Total Amount 0.00")}));
        EXPECT_TRUE(detailed.texts().contains(QStringLiteral("Flag Count: 0")));

        const Document summary = VerificationReport(f.dm.verify, f.dm.receivers, professionalPrimary()).layoutSummary(f.clock.now());
        EXPECT_EQ(summary.bandsNamed(QStringLiteral("summary")).front()->texts(),
                  (QStringList{QStringLiteral("Summary for Report"), QStringLiteral("Total Amount 0.00"), QStringLiteral("Claim Count 0")}));
    }
}

TEST(VerificationReport, SummaryPrintsOneLinePerClaimAndCountsThroughItsHiddenBands)
{
    VerificationFixture f;
    VerificationSettings s = professionalPrimary();
    s.claimTypeCaption = QStringLiteral("Professional");
    VerificationReport vr(f.dm.verify, f.dm.receivers, s);
    const Document doc = vr.layoutSummary(f.clock.now());
    for (const char *hidden : {"receiver", "batch", "claim", "charge"})
        EXPECT_TRUE(doc.bandsNamed(QString::fromLatin1(hidden)).empty()) << hidden;
    const auto lines = doc.bandsNamed(QStringLiteral("claimLine"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->texts(), (QStringList{QStringLiteral("TEST"), QStringLiteral("101"), QStringLiteral("DOE, JANE"),
                                              QStringLiteral("1"), QStringLiteral("PRV1"), QStringLiteral("Y"), QStringLiteral("A"),
                                              QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Claim Total 125.50")}));
    EXPECT_FALSE(lines[1]->item(QStringLiteral("claimTotal"))->background.isValid());
    EXPECT_EQ(lines[2]->item(QStringLiteral("claimTotal"))->background, QColor(Qt::red));
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("summary")).front()->texts(),
              (QStringList{QStringLiteral("Summary for Report"), QStringLiteral("Total Amount 165.50"), QStringLiteral("Claim Count 3")}));
    EXPECT_EQ(itemText(doc.bandsNamed(QStringLiteral("pageHeader")).front(), QStringLiteral("QRLabel58")), QStringLiteral("Professional"));
    EXPECT_EQ(vr.totals().batchesInReport, 2);
}

TEST(VerificationReport, SavedAsPdfItReadsBackWithReceiverBatchesClaimsAndTotals)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: run scripts/install-deps";
    VerificationFixture f;
    const Document doc = VerificationReport(f.dm.verify, f.dm.receivers, professionalPrimary()).layoutDetailed(f.clock.now());
    const QString pdf = f.dir.file(report::pdfFileName(doc.title));
    QString error;
    ASSERT_TRUE(report::savePdf(doc, pdf, &error)) << error.toStdString();
    EXPECT_TRUE(pdf.endsWith(QLatin1String("/CLM0042.pdf")));

    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                                                                  QStringLiteral(" "));
    for (const char *expected : {"EMC Verification", "Sunny Clinic", "Flag Count: 12", "EMC Receiver: Gateway Clearing",
                                 "Mode: TEST", "Provider: John SMITH", "Provider: Ann JONES", "Claim: 101", "Claim: 102",
                                 "Claim: 201", "Claim Total 125.50", "Summary for Batch: 0001", "Summary for Batch: 0002",
                                 "Summary for Receiver: Gateway Clearing", "Total Amount 165.50", "Page # 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

namespace {

// A word of a PDF page as pdftotext places it, in points from the page's top left corner.
struct PdfWord {
    int page;
    QRectF box;
    QString text;
};

std::vector<PdfWord> pdfWords(const QString &pdftotext, const QString &pdf)
{
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        words.push_back({page, box, m.captured(5)});
    }
    return words;
}

// The pairs of words on one page that print over each other (a hair of touching aside).
QStringList overlaps(const std::vector<PdfWord> &words)
{
    QStringList found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const QRectF common = words[i].box.intersected(words[j].box);
            if (words[i].page == words[j].page && common.width() > 0.5 && common.height() > 0.5)
                found << words[i].text + QStringLiteral(" / ") + words[j].text;
        }
    }
    return found;
}

}  // namespace

// A diagnosis description and a receiver name too long for their fields wrap inside them, and the
// rows below move down: read back from the PDF file, both reports print every word of them and no
// word over another.
TEST(VerificationReport, LongTextsWrapInsteadOfPrintingOverTheirNeighbours)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing: run scripts/install-deps";
    VerificationFixture f;
    const QString diagnosis = QStringLiteral("TYPE 2 DIABETES MELLITUS WITH DIABETIC CHRONIC KIDNEY DISEASE AND "
                                             "HYPERGLYCEMIA, LONG TERM CURRENT USE OF INSULIN");
    const QString receiver = QStringLiteral("Gateway Clearinghouse Electronic Data Interchange Services of the Northwest");
    f.practice.db.execute(QStringLiteral(R"(UPDATE "MWDIA" SET "Description" = '%1' WHERE "Code 1" = '250.00')").arg(diagnosis));
    platform::db::Query(f.dm.connCorvessa, QStringLiteral(R"(UPDATE "CVVerifyRec" SET "RECNAME" = :name)"))
        .bind(QStringLiteral(":name"), receiver)
        .exec();

    VerificationReport report(f.dm.verify, f.dm.receivers, professionalPrimary());
    for (const bool summary : {false, true}) {
        const Document doc = summary ? report.layoutSummary(f.clock.now()) : report.layoutDetailed(f.clock.now());
        const QString pdf = f.dir.file(summary ? QStringLiteral("summary.pdf") : QStringLiteral("detailed.pdf"));
        QString error;
        ASSERT_TRUE(report::savePdf(doc, pdf, &error)) << error.toStdString();
        const std::vector<PdfWord> words = pdfWords(pdftotext, pdf);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(overlaps(words), QStringList{}) << (summary ? "summary" : "detailed");
        if (!summary) {
            QStringList texts;
            for (const PdfWord &word : words)
                texts << word.text;
            for (const QString &word : (diagnosis + QLatin1Char(' ') + receiver).split(QLatin1Char(' ')))
                EXPECT_TRUE(texts.contains(word)) << word.toStdString() << " is not printed";
        }
    }
}

TEST(VerificationReport, ALongBuildRunsOverPagesWithItsHeaderAndCountOnEach)
{
    VerificationFixture f;
    platform::Money charged = platform::Money::fromCents(16550);
    for (int claim = 301; claim <= 330; ++claim) {
        const QString chart = QStringLiteral("LNG%1").arg(claim);
        f.dm.verify.AddCVVerify({"EDI01", "0001", QString::number(claim), "11", "Y", "Y", chart, "LONG, CLAIM", "POL", "",
                                 "A", "INS01", "PRV1"});
        f.practice.insert("MWCLA", {{"Claim Number", claim}, {"Chart Number", chart}, {"Case Number", 1},
                                    {"Diagnosis Code 1", "401.9"}});
        f.addCharge(claim, chart, "10.01", true, false);
        charged += platform::Money::fromCents(1001);
    }
    VerificationReport vr(f.dm.verify, f.dm.receivers, professionalPrimary());
    const Document doc = vr.layoutDetailed(f.clock.now());
    ASSERT_GE(doc.pages.size(), 3u);
    for (const report::Page &page : doc.pages) {
        SCOPED_TRACE(page.number);
        ASSERT_EQ(page.bands.front().name, QStringLiteral("pageHeader"));
        EXPECT_EQ(itemText(&page.bands.front(), QStringLiteral("lblFlagCount")), QStringLiteral("Flag Count: 12"));
        EXPECT_EQ(page.bands.back().texts().last(), QStringLiteral("Page # ") + QString::number(page.number));
    }
    EXPECT_EQ(vr.totals().report, charged);
    EXPECT_EQ(doc.bandsNamed(QStringLiteral("summary")).front()->texts().last(),
              QStringLiteral("Total Amount ") + charged.format(2));
    EXPECT_EQ(vr.totals().claimsInReport, 33);
}

// The claims the build took up and left out follow, with their reasons and their count, on a page of
// their own in both styles.
TEST(VerificationReport, ListsTheClaimsLeftOutWithTheirReasons)
{
    VerificationFixture f;
    f.dm.verify.AddCVVerifyNotSent({QStringLiteral("EDI01"), 188, QStringLiteral("GREGL000"),
                                    QStringLiteral("its patient row is missing")});
    for (const bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "summary" : "detailed");
        VerificationReport vr(f.dm.verify, f.dm.receivers, professionalPrimary());
        const Document doc = summary ? vr.layoutSummary(f.clock.now()) : vr.layoutDetailed(f.clock.now());
        EXPECT_EQ(doc.pages.size(), 2u);
        const auto lines = doc.bandsNamed(QStringLiteral("notSentLine"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front()->texts(), (QStringList{QStringLiteral("EDI01"), QStringLiteral("188"),
                                                        QStringLiteral("GREGL000"),
                                                        QStringLiteral("its patient row is missing")}));
        const auto count = doc.bandsNamed(QStringLiteral("notSentSummary"));
        ASSERT_EQ(count.size(), 1u);
        EXPECT_EQ(count.front()->texts(), QStringList{QStringLiteral("Claims Not Sent: 1")});
    }
}
