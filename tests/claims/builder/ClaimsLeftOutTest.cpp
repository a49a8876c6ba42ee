// The demo practice after years of hand entry: rows deleted, codes gone stale, a negative charge, a
// long name and pasted control characters. Built with the program's loop writers, each claim the
// selection takes up is either in the file, once, or named with its reason in the build messages and
// the verification tables; and one long value never stops the build. Runs on both engines.
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "core/data/TdmQuery.h"
#include "platform/db/Query.h"
#include "tests/support/DemoGoldenBuild.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class ClaimsLeftOut : public ::testing::Test {
protected:
    ClaimsLeftOut()
    {
        const QString data = dir.path() + QStringLiteral("DEMO/");
        // On the PostgreSQL run the demo practice is made in the test's database.
        demo::makeDemoPractice({.dataFolder = data, .claims = 0, .server = platform::db::Connection::server()});
        dm.connDatapath.openPractice(data + QStringLiteral("MWDDF.ADD"));
        run = demogolden::demoRun(dm, data, dir.path() + QStringLiteral("work/"), 28);
    }

    void execute(const QString &sql) { dm.connDatapath.execute(sql); }

    // The statement that adds `copies` copies of the first charge of a chart.
    QString copiesOfFirstCharge(const QString &chart, int copies)
    {
        platform::db::Query columnsOf(dm.connDatapath, QStringLiteral(R"(SELECT * FROM "MWTRN" WHERE 1 = 0)"));
        columnsOf.exec();
        const QSqlRecord record = columnsOf.record();
        QStringList columns, values;
        for (int i = 0; i < record.count(); ++i) {
            const QString name = platform::db::quoteIdentifier(record.fieldName(i));
            columns << name;
            values << (record.fieldName(i) == QLatin1String("Entry Number")
                           ? QStringLiteral(R"((SELECT MAX("Entry Number") FROM "MWTRN") + n.i)")
                           : QStringLiteral("t.") + name);
        }
        return QStringLiteral(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) )"
                              R"(INSERT INTO "MWTRN" (%2) SELECT %3 FROM "MWTRN" t, n WHERE t."Entry Number" = )"
                              R"((SELECT MIN("Entry Number") FROM "MWTRN" WHERE "Chart Number" = '%4'))")
            .arg(copies)
            .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), chart);
    }

    // Builds every claim of the receiver; the file as written, also when the build failed.
    QString build(const QString &receiver, const QString &claimType, const QString &sequence)
    {
        run.ReceiverCode = receiver;
        result = demogolden::buildClaims(dm, run, clock, QStringList(ClaimFilters::Count, QString()), claimType, sequence);
        return result.outputText.mid(result.errors.size());
    }

    QStringList chartsIn(const char *table) { return demogolden::chartsIn(dm.connCorvessa, table); }

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2011, 10, 31), QTime(10, 0))};
    TdmQuery dm{clock};
    RunValues run;
    ClaimFileBuilder::Result result;
};

TEST_F(ClaimsLeftOut, EachClaimIsWrittenOrNamedWithItsReason)
{
    const struct {
        const char *chart;
        const char *change;
        const char *reason;   // nullptr: the claim is written
    } cases[] = {
        {"ACCIDNT1", R"(DELETE FROM "MWPAT" WHERE "Chart Number" = 'ACCIDNT1')", "its patient row is missing"},
        {"EPSDT001", R"(DELETE FROM "MWCAS" WHERE "Chart Number" = 'EPSDT001')", "its case row \\(case \\d+\\) is missing"},
        {"CHILD001", R"(UPDATE "MWCAS" SET "Insured #1" = 'GONE0000' WHERE "Chart Number" = 'CHILD001')",
         "the patient row of its insured \\(chart GONE0000\\) is missing"},
        {"WORKCMP1",
         R"(UPDATE "MWINS" SET "PrimaryClaimsPayerID" = NULL WHERE "Code" IN
            (SELECT "Insurance Carrier 1" FROM "MWCLA" WHERE "Chart Number" = 'WORKCMP1'))",
         "its insurance carrier \\w+ has no payer ID"},
        {"SPINAL01", R"(UPDATE "MWCLA" SET "Provider" = 'OLD9' WHERE "Chart Number" = 'SPINAL01')",
         "its provider row \\(OLD9\\) is missing"},
        {"NOTES001",
         R"(UPDATE "MWTRN" SET "Amount" = -25 WHERE "Entry Number" IN
            (SELECT MIN("Entry Number") FROM "MWTRN" WHERE "Chart Number" = 'NOTES001'))",
         "its charge for \\w+ of \\d\\d/\\d\\d/\\d{4} is -25\\.00, and a claim line cannot carry a negative charge"},
        // A name longer than the verification table held once, a policy number too, and pasted
        // control characters: the claim is written, in printable ASCII.
        {"LINENOTE",
         "UPDATE \"MWPAT\" SET \"Last Name\" = 'ABERCROMBIE-FITZWILLIAM-MONTGOMERY\x01\x0B\x1B\x7FSMYTHE', "
         "\"First Name\" = 'ANNE\tMARIE' WHERE \"Chart Number\" = 'LINENOTE'",
         nullptr},
        {"MEDIGAP1", R"(UPDATE "MWCAS" SET "Policy Number #1" = '350127734A-0001-0002-0003' WHERE "Chart Number" = 'MEDIGAP1')",
         nullptr},
    };
    for (const auto &c : cases)
        execute(QString::fromLatin1(c.change));

    const QString file = build(QStringLiteral("DEMO01"), QStringLiteral("P"), QStringLiteral("P"));
    ASSERT_TRUE(file.startsWith(QLatin1String("ISA*"))) << result.outputText.toStdString();
    QStringList notSent;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chart);
        const QString chart = QString::fromLatin1(c.chart);
        const int written = int(file.count(QStringLiteral("CLM*") + chart + QLatin1Char('-')));
        if (!c.reason) {
            EXPECT_EQ(written, 1);
            continue;
        }
        notSent << chart;
        EXPECT_EQ(written, 0);
        const QRegularExpression message(QStringLiteral("^Claim \\d+ \\(chart %1\\) was not sent: %2\\.$")
                                             .arg(chart, QLatin1String(c.reason)),
                                         QRegularExpression::MultilineOption);
        EXPECT_TRUE(result.errors.contains(message)) << result.errors.toStdString();
    }
    notSent.sort();
    QStringList listed = chartsIn("CVVerifyNotSent");
    listed.sort();
    EXPECT_EQ(listed, notSent);
    EXPECT_FALSE(chartsIn("CVVerify").contains(QStringLiteral("ACCIDNT1")));

    // Every byte of the file is printable ASCII.
    const QByteArray bytes = file.toLatin1();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 0x20 && b < 0x7f; }));
    EXPECT_TRUE(file.contains(QStringLiteral("*ABERCROMBIE-FITZWILLIAM-MONTGOMERYS*ANNE MARIE*"))) << file.toStdString();
}

// Two remittance rows of one claim (a remittance read twice) do not bill the claim twice.
TEST_F(ClaimsLeftOut, ASecondaryClaimIsWrittenOnce)
{
    execute(QStringLiteral(R"(INSERT INTO "MWERC" SELECT * FROM "MWERC" WHERE "Chart Number" = 'SECOND01')"));
    build(QStringLiteral("DEMO01"), QStringLiteral("P"), QStringLiteral("S"));
    EXPECT_FALSE(result.failed) << result.errors.toStdString();
    QFile built(result.fileName);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(built.readAll().count("CLM*SECOND01-"), 1);
    EXPECT_EQ(chartsIn("CVVerify").count(QStringLiteral("SECOND01")), 1);
}

// What a claim file cannot carry, one break per row on a claim of its own: a date the X12 form cannot
// write (the old empty date 12/30/1899) counts as missing; a claim with more lines than a claim may hold
// is left out; a replacement without the original claim number and a frequency code outside the
// professional list are named; free text is cut at its element's length and a longer identifier is
// named; each institutional procedure code goes with its own date.
TEST_F(ClaimsLeftOut, WhatAClaimFileCannotCarryIsNamed)
{
    const QString longText = QString(130, QLatin1Char('X'));
    const QString longId = QString(255, QLatin1Char('7'));
    const struct {
        const char *claimType;   // "P" (receiver DEMO01) or "I" (DEMUB)
        const char *chart;
        QString change;
        const char *message;     // a line of the build messages, a regular expression; nullptr: none asked for
        const char *written;     // what the file holds, a regular expression
        const char *notWritten;  // what the file does not hold, a regular expression
    } cases[] = {
        {"P", "MEDIGAP1",
         R"(UPDATE "MWTRN" SET "Date From" = '1899-12-30' WHERE "Entry Number" =
            (SELECT MIN("Entry Number") FROM "MWTRN" WHERE "Chart Number" = 'MEDIGAP1'))",
         "^Claim MEDIGAP1-\\d+ has a charge without a date of service\\.$", nullptr, "DTP\\*472\\*D8~"},
        {"P", "SPINAL01", R"(UPDATE "MWPAT" SET "Date of Birth" = '1899-12-30' WHERE "Chart Number" = 'SPINAL01')",
         "^The patient SPINAL01 does not have a Date of Birth\\.$", nullptr, "DMG\\*D8\\*\\*"},
        {"P", "WORKCMP1",
         R"(UPDATE "MWCAS" SET "Date First Consulted" = '1899-12-30' WHERE "Chart Number" = 'WORKCMP1')", nullptr,
         nullptr, "DTP\\*454\\*D8~"},
        {"P", "DEPSTEP1", R"(UPDATE "MWCLA" SET "Frequency_Type" = '7' WHERE "Chart Number" = 'DEPSTEP1')",
         "^Claim \\d+ \\(chart DEPSTEP1\\) replaces or voids an earlier claim \\(frequency code 7\\) but has no "
         "original claim number: enter the payer's claim number of the claim it replaces\\.$",
         nullptr, nullptr},
        {"P", "DRUGNDC1", R"(UPDATE "MWCLA" SET "Frequency_Type" = '5' WHERE "Chart Number" = 'DRUGNDC1')",
         "^Claim \\d+ \\(chart DRUGNDC1\\) has the claim frequency code \"5\", which a professional claim cannot "
         "carry: enter 1 \\(original\\), 6 \\(corrected\\), 7 \\(replacement\\) or 8 \\(void\\)\\.$",
         nullptr, nullptr},
        {"P", "CHILD001", copiesOfFirstCharge(QStringLiteral("CHILD001"), 59),
         "^Claim \\d+ \\(chart CHILD001\\) was not sent: it has \\d+ charges, more than the 50 service lines one "
         "professional claim may carry: split it into claims of at most 50 charges in the practice program\\.$",
         nullptr, "CLM\\*CHILD001-"},
        {"P", "NOTES001", QStringLiteral(R"(UPDATE "MWCAS" SET "EMC Notes" = 'K3: %1' WHERE "Chart Number" = 'NOTES001')")
                              .arg(longText),
         nullptr, "~K3\\*X{80}~", nullptr},
        {"P", "REFER001",
         QStringLiteral(R"(UPDATE "MWCAS" SET "Group Number #1" = '%1' WHERE "Chart Number" = 'REFER001')").arg(longId),
         "^Claim \\d+ \\(chart REFER001\\) has a value the claim file cannot carry: SBR03 \\(Reference "
         "Identification\\) of SBR\\*P holds 255 characters, and at most 30 fit: \"7{40}\\.\\.\\.\"\\.$",
         "SBR\\*P\\*[^*~]*\\*7{255}\\*", nullptr},
        {"P", "EPSDT001",
         QStringLiteral(R"(UPDATE "MWCAS" SET "Policy Number #1" = '%1' WHERE "Chart Number" = 'EPSDT001')").arg(longId),
         "^Claim \\d+ \\(chart EPSDT001\\) has a value the claim file cannot carry: NM109 \\(Identification "
         "Code\\) of NM1\\*IL holds 255 characters, and at most 80 fit",
         nullptr, nullptr},
        {"I", "INSTIT01", R"(UPDATE "MWUBF" SET "Admission_Date" = '1899-12-30' WHERE "Chart Number" = 'INSTIT01')",
         nullptr, nullptr, "DTP\\*435\\*DT\\*\\d{4}~"},
        {"I", "SNFSTAY1", R"(UPDATE "MWTRN" SET "Date From" = '1899-12-30' WHERE "Chart Number" = 'SNFSTAY1')",
         "^Claim \\d+ \\(chart SNFSTAY1\\) has no charge with a service date to give its statement period\\.$", nullptr,
         "DTP\\*434\\*(D8~|RD8\\*-)"},
        // Box 74B without its code; boxes B to E without box 74A.
        {"I", "INPAT001", R"(UPDATE "MWUBF" SET "Other_Procedure_Box74B" = NULL WHERE "Chart Number" = 'INPAT001')",
         nullptr, "~HI\\*BO:3722:D8:20111011\\*BO:9904:D8:20111012\\*", "\\*:D8:"},
        {"I", "OUTMCD01",
         R"(UPDATE "MWUBF" SET "Other_Procedure_Box74B" = '9904', "Other_Procedure_Box74b_DATE" = '2011-10-12'
            WHERE "Chart Number" = 'OUTMCD01')",
         nullptr, "~HI\\*BO:9904:D8:20111012~", nullptr},
    };
    for (const auto &c : cases)
        execute(c.change);

    const QString professional = build(QStringLiteral("DEMO01"), QStringLiteral("P"), QStringLiteral("P"));
    const QString professionalMessages = result.errors;
    const QString institutional = build(QStringLiteral("DEMUB"), QStringLiteral("I"), QStringLiteral("P"));
    const QString institutionalMessages = result.errors;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chart);
        const bool isInstitutional = QLatin1String(c.claimType) == QLatin1String("I");
        const QString &file = isInstitutional ? institutional : professional;
        const QString &errors = isInstitutional ? institutionalMessages : professionalMessages;
        ASSERT_TRUE(file.startsWith(QLatin1String("ISA*"))) << errors.toStdString();
        const auto regex = [](const char *pattern) {
            return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::MultilineOption);
        };
        if (c.message) {
            EXPECT_TRUE(errors.contains(regex(c.message))) << errors.toStdString();
        }
        if (c.written) {
            EXPECT_TRUE(file.contains(regex(c.written))) << file.toStdString();
        }
        if (c.notWritten) {
            EXPECT_FALSE(file.contains(regex(c.notWritten))) << file.toStdString();
        }
    }
}

}  // namespace
