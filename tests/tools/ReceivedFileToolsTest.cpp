/*
 * Runs the read-835 and show-report tools on fixture files and on small files written for the
 * purpose, then checks exit status, output and error text. Good input must give status 0 and the
 * expected text, while unreadable input must give status 1 and a message that tells why.
 */
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

using tooltest::Outcome;
using tooltest::run;

QString layout(const char *name) { return testsupport::fixturePath(QStringLiteral("layouts/") + QLatin1String(name)); }

}  // namespace

TEST(ReceivedFileTools, Read835PrintsTheCountsAndExactTotalsOfEachSet)
{
    // The whole line is compared as text, so the order of keys and the two decimals count too. The
    // line totals balance: 200.00 charged less 120.50 paid is the 79.50 adjusted.
    const QString expected = QStringLiteral(
        "{\"set\": \"0001\", \"claims\": 3, \"lines\": 3, \"claim_adjustments\": 4, \"line_adjustments\": 8, "
        "\"provider_adjustments\": 3, \"payment\": \"1234.56\", \"charged\": \"280.00\", \"paid\": \"120.50\", "
        "\"line_charged\": \"200.00\", \"line_paid\": \"120.50\", \"claim_adjusted\": \"75.00\", \"line_adjusted\": "
        "\"79.50\", \"provider_adjusted\": \"-18.25\"}\n");
    // Both modes must print the same line.
    for (const QStringList &mode : {QStringList{QStringLiteral("--parse-only")}, QStringList{}}) {
        const Outcome o = run(QStringLiteral("read-835"), QStringList{layout("line-start-terminator.835")} + mode);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, expected);
    }
    // The SVC segment follows LX with no CLP claim before it, so the set must be refused with
    // nothing printed.
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file(QStringLiteral("BAD.835")), "ISA*00*x*00*x*ZZ*S*ZZ*R*240305*1407*U*00401*1*0*P*:~"
                                                                "ST*835*0001~BPR*I*1*C*CHK~LX*1~SVC*HC:1*1*1~SE*4*0001~");
    const Outcome bad = run(QStringLiteral("read-835"), {dir.file(QStringLiteral("BAD.835"))});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.contains(QStringLiteral("segment SVC: the segment does not follow a claim"))) << bad.err.toStdString();
}

TEST(ReceivedFileTools, ShowReportGivesTheColourAndTheConvertedLines)
{
    // A rejected acknowledgment still exits with 0: the status tells whether the report could be
    // shown, not what it says.
    const Outcome ta1 = run(QStringLiteral("show-report"), {layout("bom.ta1")});
    EXPECT_EQ(ta1.exitCode, 0);
    EXPECT_TRUE(ta1.out.startsWith(QStringLiteral("colour: red\n\n\t\t\t997 Functional Acknowledgment\n")))
        << ta1.out.toStdString();
    EXPECT_TRUE(ta1.out.contains(QStringLiteral("File Status: REJECTED")));

    const Outcome remittance = run(QStringLiteral("show-report"), {layout("one-line.835")});
    EXPECT_EQ(remittance.exitCode, 0);
    EXPECT_TRUE(remittance.out.startsWith(QStringLiteral("colour: plain\n\nCheck Number\tDate Issued\tAmount\n")));

    // The .997 extension alone is not enough; the content has to be X12.
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file(QStringLiteral("ACK.997")), "not an acknowledgment\n");
    const Outcome notX12 = run(QStringLiteral("show-report"), {dir.file(QStringLiteral("ACK.997"))});
    EXPECT_EQ(notX12.exitCode, 1);
    EXPECT_TRUE(notX12.err.contains(QStringLiteral("is not an X12 interchange")));
    EXPECT_EQ(run(QStringLiteral("show-report"), {dir.file(QStringLiteral("MISSING.997"))}).exitCode, 1);
}
