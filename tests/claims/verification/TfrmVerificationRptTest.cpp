#include "claims/windows/TfrmVerificationRpt.h"

#include "VerificationFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "platform/report/ReportDocument.h"

#include <gtest/gtest.h>

TEST(TfrmVerificationRpt, ShowsTheReportWithWhatTheCallerSet)
{
    VerificationFixture f;
    testsupport::ScriptedPrompter prompter;
    TfrmVerificationRpt frm({f.dm, f.run, f.clock, prompter}, nullptr);
    QStringList shown;
    bool print = false;
    frm.preview = [&](const report::Document &doc) {
        shown = doc.texts();
        shown.prepend(doc.title);
        return print;
    };

    frm.QRLabel42 = QStringLiteral("Professional");
    frm.QRLabel48 = QStringLiteral("Secondary");
    frm.npiOnly = true;
    frm.QuickRep1Title = QStringLiteral("CLM0042.QRP");
    frm.chargeInsurance = 2;
    print = true;
    frm.Show837();
    EXPECT_EQ(shown.first(), QStringLiteral("CLM0042.QRP"));
    for (const char *expected : {"Professional", "Secondary", "NPI Only: Y", "Total Amount 125.00"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_TRUE(frm.printed());

    frm.QRLabel58 = QStringLiteral("Professional");
    frm.QRLabel68 = QStringLiteral("Primary");
    frm.chargeInsurance = 1;
    print = false;
    frm.Show837Summary();
    EXPECT_EQ(shown.first(), QStringLiteral("EMC Verification Report"));
    for (const char *expected : {"Professional", "Primary", "Total Amount 165.50", "Claim Count 3"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_FALSE(frm.printed());
}

// "Open Saved Report" in a program started again shows the report the last build showed: the same
// captions, title and provider labels, not those of Claim Options.
TEST(TfrmVerificationRpt, OpenSavedReportShowsTheReportAsTheBuildShowedIt)
{
    VerificationFixture f;
    testsupport::ScriptedPrompter prompter;
    QStringList shown;
    const auto capture = [&shown](const report::Document &doc) {
        shown = doc.texts();
        shown.prepend(doc.title);
        return false;
    };
    {
        TfrmVerificationRpt fresh({f.dm, f.run, f.clock, prompter}, nullptr);
        EXPECT_FALSE(fresh.restoreShown());   // no build has shown a report yet
    }
    // With and without the NPI-only line, and with either switch.
    for (const std::optional<bool> npiOnly : {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
        SCOPED_TRACE(npiOnly ? (*npiOnly ? "NPI only" : "legacy IDs") : "no NPI-only line");
        {
            TfrmVerificationRpt built({f.dm, f.run, f.clock, prompter}, nullptr);
            built.preview = capture;
            built.QRLabel42 = QStringLiteral("Professional");
            built.QRLabel48 = QStringLiteral("Primary");
            built.npiOnly = npiOnly;
            built.QuickRep1Title = QStringLiteral("CLM0042.QRP");
            built.rememberShown();
            built.Show837();
        }
        const QStringList afterBuild = shown;
        ASSERT_TRUE(afterBuild.contains(QStringLiteral("Referring Provider: "))) << afterBuild.join('|').toStdString();

        TfrmVerificationRpt reopened({f.dm, f.run, f.clock, prompter}, nullptr);
        reopened.preview = capture;
        ASSERT_TRUE(reopened.restoreShown());
        EXPECT_EQ(reopened.npiOnly, npiOnly);
        reopened.Show837();
        EXPECT_EQ(shown, afterBuild);
    }
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join('|').toStdString();
}
