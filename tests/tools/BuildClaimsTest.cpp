/*
 * Runs the build-claims tool against a small generated practice and checks its exit status, its
 * standard output and its standard error. Status 0 means a file was built, 1 that the build failed
 * or left a claim out, 2 that the arguments were refused, and 3 that the claims lock stood in the
 * way. SetUp makes a new practice for each test, so a test can damage the database with SQL or
 * plant a file in the folder before it runs the tool, and no other test sees it.
 */
#include "ToolRun.h"
#include "platform/db/Connection.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

using tooltest::Outcome;

Outcome runBuildClaims(const QStringList &arguments)
{
    return tooltest::run(QStringLiteral("build-claims"), arguments, 120000);
}

class BuildClaims : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo::DemoPracticeOptions options;
        options.dataFolder = user.home() + "Practices/DEMO";
        // These are the everyday claims. The named charts the tests look for, such as MEDIGAP1 and
        // INPAT001, come on top of them.
        options.claims = 20;
        demo::makeDemoPractice(options);
        folder = options.dataFolder;
    }

    // Constructed before SetUp runs, which places the practice under its home().
    testsupport::IsolatedUser user;
    QString folder;
};

}  // namespace

TEST_F(BuildClaims, RefusesBadArgumentsWithStatus2)
{
    // The table is built inside the test because folder is filled only by SetUp. Giving nothing
    // and giving the receiver code alone must lead to the same message. NOWHERE is a sibling of
    // DEMO that is never made.
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{}, "give the receiver code and the data folder"},
        {{"DEMO01"}, "give the receiver code and the data folder"},
        {{"--kind", "X", "DEMO01", folder}, "--kind is P or I"},
        {{"--sequence", "T", "DEMO01", folder}, "--sequence is P or S"},
        {{"--bogus", "DEMO01", folder}, "Unknown option"},
        {{"DEMO01", folder + "/../NOWHERE"}, "holds no practice database"},
        {{"--claim-from", "abc", "DEMO01", folder}, "\"abc\" is not a whole number"},
    };
    for (const auto &c : cases) {
        const Outcome r = runBuildClaims(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // A refusal is told on standard error alone.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST_F(BuildClaims, BuildsTheFileAndListsItsClaims)
{
    // The first row shows the defaults: without --kind and --sequence the professional version is
    // written. The leading * and the closing ~ in the version pin it to the last element of its
    // segment, and the space after each chart number pins the whole number.
    const struct {
        QStringList arguments;
        const char *version;     // GS08
        const char *chart;       // a chart among the claims written
    } cases[] = {
        {{"DEMO01", folder}, "*004010X098A1~", "chart MEDIGAP1 "},
        {{"--kind", "I", "DEMUB", folder}, "*004010X096A1~", "chart INPAT001 "},
        {{"--kind", "I", "--sequence", "S", "DEMUB", folder}, "*004010X096A1~", "chart INSTSEC1 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome r = runBuildClaims(c.arguments);
        // ASSERT leaves the whole test, so a failed build also skips the rows after it; the steps
        // below need the file it names.
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // MultilineOption lets ^ and $ match at each line of the output, and the first capture is
        // the path that is opened next.
        const QRegularExpressionMatch file =
            QRegularExpression("^File: (.+\\.837)$", QRegularExpression::MultilineOption).match(r.out);
        ASSERT_TRUE(file.hasMatch()) << r.out.toStdString();
        QFile built(file.captured(1));
        ASSERT_TRUE(built.open(QIODevice::ReadOnly));
        const QByteArray text = built.readAll();
        EXPECT_TRUE(text.startsWith("ISA*"));
        EXPECT_TRUE(text.contains(c.version));
        // Any count passes here, even 0; the chart looked for next shows that an expected claim
        // was listed.
        EXPECT_TRUE(r.out.contains(QRegularExpression("^Claims written: \\d+$", QRegularExpression::MultilineOption)));
        EXPECT_TRUE(r.out.contains(QLatin1String(c.chart))) << r.out.toStdString();
    }
}

TEST_F(BuildClaims, PrintsTheMessagesOfAFailedBuildWithStatus1)
{
    {
        // The inner block ends the connection before the tool opens the same database.
        platform::db::Connection db;
        db.openFile(folder + "/MWDDF.ADD");
        // There is no WHERE, so every practice row loses its phone number.
        db.execute(R"(UPDATE "MWPRA" SET "Phone" = '')");
    }
    const Outcome r = runBuildClaims({"DEMO01", folder});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("No file was built.\nBuild messages:\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("  This practice does not have a phone number in Practice Information. It is a required "
                               "element.\n"))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("File: "));
    // No file: none of the claims it went through is written.
    EXPECT_FALSE(r.out.contains("Claims written")) << r.out.toStdString();
    // The first digit must be 1 to 9: the build went through at least one claim before it gave up,
    // and a count of 0 fails.
    EXPECT_TRUE(r.out.contains(QRegularExpression("^Claims checked: [1-9]\\d*$", QRegularExpression::MultilineOption)))
        << r.out.toStdString();
    // Lines of this shape would list single claims, which a build without a file must not do.
    EXPECT_FALSE(r.out.contains(QRegularExpression("^  \\d+ chart \\w+ insurance ", QRegularExpression::MultilineOption)))
        << r.out.toStdString();
}

// A ready claim that the build cannot reach is named with its reason, in the messages and in the
// list of claims not sent.
TEST_F(BuildClaims, NamesTheClaimsItLeftOut)
{
    {
        platform::db::Connection db;
        db.openFile(folder + "/MWDDF.ADD");
        // Only the patient row goes. The claim stays ready, so the build still comes upon it.
        db.execute(R"(DELETE FROM "MWPAT" WHERE "Chart Number" = 'MEDIGAP1')");
    }
    const Outcome r = runBuildClaims({"DEMO01", folder});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    const QRegularExpression message("^  Claim \\d+ \\(chart MEDIGAP1\\) was not sent: its patient row is missing\\.$",
                                     QRegularExpression::MultilineOption);
    EXPECT_TRUE(r.out.contains(message)) << r.out.toStdString();
    // The \n inside the pattern ties the count to the line right below it, so exactly one claim is
    // left out and it is this one. Unlike the message above, the listed reason has no full stop.
    const QRegularExpression listed("^Claims not sent: 1\\n  \\d+ chart MEDIGAP1: its patient row is missing$",
                                    QRegularExpression::MultilineOption);
    EXPECT_TRUE(r.out.contains(listed)) << r.out.toStdString();
}

// A claims lock file that is not a lock (left by something else, or damaged) refuses the build with the
// status of claims held elsewhere, naming the file and saying it can be deleted; deleted, the build runs.
TEST_F(BuildClaims, AClaimsLockThatIsNoLockRefusesWithStatus3AndNamesIt)
{
    const QString lock = folder + "/Tessaline/claims.lock";
    testsupport::writeFile(lock, QByteArray(2048, 'x'));
    const Outcome r = runBuildClaims({"DEMO01", folder});
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(lock)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("delete")) << r.err.toStdString();
    // This is SQLite's own error text, which must not reach the user in place of the explanation.
    EXPECT_FALSE(r.err.contains("file is not a database")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();

    QFile::remove(lock);
    // Same practice and same arguments as before: the lock file alone caused the refusal.
    EXPECT_EQ(runBuildClaims({"DEMO01", folder}).exitCode, 0);
}
