// The demo remittance answers claims the demo practice has sent: read back by the program's 835
// reader, every claim and line names a claim and charge of the practice, amounts balance, and the
// same seed gives the same bytes.

#include "ToolRun.h"
#include "platform/PracticeLogin.h"
#include "platform/db/Query.h"
#include "remittance/era/Era835Reader.h"
#include "remittance/viewer/EobsStore.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "tools/make-demo-remittance/DemoRemittance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

using platform::Money;
using platform::db::Query;

namespace {

class MakeDemoRemittanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new testsupport::TempDir;
        demo::DemoPracticeOptions practice;
        practice.dataFolder = folder->path() + QStringLiteral("DEMO/");
        practice.claims = 400;
        demo::makeDemoPractice(practice);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString dataFolder() { return folder->path() + QStringLiteral("DEMO/"); }

    static demo::DemoRemittance make(std::uint64_t seed, int claims = -1, bool oneSet = false)
    {
        demo::DemoRemittanceOptions options;
        options.dataFolder = dataFolder();
        options.seed = seed;
        options.claims = claims;
        options.oneSet = oneSet;
        return demo::makeDemoRemittance(options);
    }

    static testsupport::TempDir *folder;
};

testsupport::TempDir *MakeDemoRemittanceTest::folder = nullptr;

TEST_F(MakeDemoRemittanceTest, EveryRemittedClaimAndLineIsOneThePracticeSent)
{
    const demo::DemoRemittance made = make(7);
    ASSERT_GT(made.claims, 3);
    platform::db::Connection practice;
    practice.openFile(dataFolder() + QStringLiteral("MWDDF.ADD"));

    QSet<QString> statuses, plbReasons;
    int claims = 0;
    Money payments;
    for (const Era835Reader::TransactionSet &set : Era835Reader::transactionSets(made.text)) {
        const Era835Remittance r = Era835Reader::read(made.text, {set.transactionSetControl, set.interchangeControl});
        ASSERT_EQ(r.headers.size(), 1u);
        Money paid, provider;
        for (const Era2100Row &claim : r.claims) {
            ++claims;
            statuses << claim.claimStatus;
            paid += claim.totalPaymentAmount;
            const QStringList key = claim.patientControl.split(QLatin1Char('-'));
            ASSERT_EQ(key.size(), 2) << claim.patientControl.toStdString();
            Query sent(practice, QStringLiteral(R"(SELECT "Claim Status 1" FROM "MWCLA" WHERE "Chart Number" = :chart )"
                                                R"(AND "Claim Number" = :claim AND "EMC Receiver 1" = 'DEMO01')"));
            sent.bind(QStringLiteral(":chart"), key[0]).bind(QStringLiteral(":claim"), key[1].toInt()).exec();
            ASSERT_TRUE(sent.next()) << claim.patientControl.toStdString();
            EXPECT_NE(sent.text(QStringLiteral("Claim Status 1")), QStringLiteral("1")) << "a claim not sent yet";

            Money lineCharges, linePaid;
            for (const Era2110Row &line : r.lines) {
                if (line.id2100 != claim.id2100)
                    continue;
                lineCharges += line.chargeAmount;
                linePaid += line.paymentAmount;
                Money adjusted;
                for (const Era835Adjustment &a : r.lineAdjustments)
                    if (a.id2100 == line.id2100 && a.id2110 == line.id2110)
                        adjusted += a.amount;
                EXPECT_EQ(line.chargeAmount, line.paymentAmount + adjusted) << claim.patientControl.toStdString();
                Query charge(practice, QStringLiteral(R"(SELECT "Amount", "Procedure Code" FROM "MWTRN" WHERE "Entry Number" = :e )"
                                                      R"(AND "Claim Number" = :claim)"));
                charge.bind(QStringLiteral(":e"), line.chargeEntryNumber).bind(QStringLiteral(":claim"), key[1].toInt()).exec();
                ASSERT_TRUE(charge.next()) << "entry " << line.chargeEntryNumber;
                EXPECT_EQ(charge.money(QStringLiteral("Amount")), line.chargeAmount.abs());
                EXPECT_EQ(charge.text(QStringLiteral("Procedure Code")), line.procedureCode);
            }
            EXPECT_EQ(claim.totalChargeAmount, lineCharges);
            EXPECT_EQ(claim.totalPaymentAmount, linePaid);
        }
        for (const EraProviderAdjustmentRow &p : r.providerAdjustments) {
            provider += p.amount;
            plbReasons << p.reasonCode;
        }
        EXPECT_EQ(r.headers[0].paymentAmount, paid - provider) << set.transactionSetControl.toStdString();
        EXPECT_GE(r.headers[0].paymentAmount, Money());
        payments += r.headers[0].paymentAmount;
    }
    EXPECT_EQ(claims, made.claims);
    EXPECT_EQ(payments, made.payments);
    // Paid, denied, a reversal with its correction, a takeback and interest.
    for (const char *status : {"1", "4", "22"})
        EXPECT_TRUE(statuses.contains(QLatin1String(status))) << status;
    EXPECT_EQ(plbReasons, (QSet<QString>{QStringLiteral("WO"), QStringLiteral("L6")}));
    EXPECT_TRUE(made.text.contains("CAS*PR*1*")) << "no deductible";
    EXPECT_TRUE(made.text.contains("*2*")) << "no coinsurance";
}

// The codes the tool writes are those of the 4010A1 835 (the version its envelope names), also where
// a later version of the guide added codes.
TEST_F(MakeDemoRemittanceTest, EveryCodeItWritesIsOneOfThe4010A1Guide)
{
    struct CodeElement {
        const char *segment;
        int element;
        QSet<QString> codes;
    };
    const CodeElement elements[] = {
        {"BPR", 1, {"C", "D", "H", "I", "P", "U", "X"}},
        {"BPR", 4, {"ACH", "BOP", "CHK", "FWT", "NON"}},
        {"CLP", 2, {"1", "2", "3", "4", "5", "10", "13", "15", "16", "17", "19", "20", "21", "22", "23", "25", "27"}},
        {"CLP", 6, {"12", "13", "14", "15", "16", "AM", "CH", "DS", "HM", "LM", "MA", "MB", "MC", "OF", "TV", "VA", "WC"}},
        {"CAS", 1, {"CO", "CR", "OA", "PI", "PR"}},
        {"LQ", 1, {"HE", "RX"}},
    };
    const demo::DemoRemittance made = make(7);
    QSet<QString> seen;
    for (const QByteArray &segment : made.text.split('~')) {
        const QStringList e = QString::fromLatin1(segment.trimmed()).split(QLatin1Char('*'));
        for (const CodeElement &c : elements) {
            if (e.first() != QLatin1String(c.segment) || e.size() <= c.element)
                continue;
            seen << QLatin1String(c.segment) + QString::number(c.element);
            EXPECT_TRUE(c.codes.contains(e.at(c.element))) << segment.toStdString();
        }
    }
    EXPECT_EQ(seen.size(), int(std::size(elements)));
}

TEST_F(MakeDemoRemittanceTest, TheSameSeedGivesTheSameFileAndAnyCountCanBeAskedFor)
{
    EXPECT_EQ(make(3).text, make(3).text);
    EXPECT_NE(make(3).text, make(4).text);
    // More claims than were sent: paid claims are answered again; more than were billed is refused.
    EXPECT_EQ(make(3, 60).claims, 60 + 2);
    const demo::DemoRemittance one = make(3, 60, true);
    EXPECT_EQ(one.transactionSets, 1);
    EXPECT_EQ(one.claims, 60 + 2);
    EXPECT_GT(make(3).transactionSets, 1);
    EXPECT_THROW(make(3, 100000), demo::DemoRemittanceError);
}

TEST_F(MakeDemoRemittanceTest, TheDemoPutsARemittanceIntoItsReceiversList)
{
    testsupport::IsolatedUser user;
    const QString root = user.home() + QStringLiteral("Practices/");
    QProcess process;
    process.start(testsupport::binDir() + QStringLiteral("/make-demo-practice"),
                  {QStringLiteral("--data"), root + QStringLiteral("DEMO"), QStringLiteral("--root"), root,
                   QStringLiteral("--claims"), QStringLiteral("60"), QStringLiteral("--register")});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    process.start(testsupport::binDir() + QStringLiteral("/make-demo-remittance"),
                  {QStringLiteral("--data"), root + QStringLiteral("DEMO/"), QStringLiteral("--register")});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QString folder835 = root + QStringLiteral("Tessaline/AVAILITY_DEMO1234/835/");
    platform::db::Connection eobs;
    eobs.openFolder(folder835);
    const std::vector<EobRow> rows = EobsStore(eobs).all();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(QFile::exists(folder835 + rows.front().fileName));
}

// A practice whose database is on a server (the registry names it, as Program Setup does) is read
// there, through the program's own connection: the tool writes the remittance it writes from the same
// practice in a file.
TEST(MakeDemoRemittanceOnServer, ReadsThePracticeWhereTheProgramFindsIt)
{
    testsupport::IsolatedUser user;
    testsupport::TempDir dir;
    demo::DemoPracticeOptions practice;
    practice.claims = 40;
    practice.seed = 5;
    auto remittance = [&](const QString &name) {
        const tooltest::Outcome made = tooltest::run(QStringLiteral("make-demo-remittance"),
                                                     {QStringLiteral("--data"), practice.dataFolder, QStringLiteral("--seed"),
                                                      QStringLiteral("3"), QStringLiteral("--out"), dir.file(name)});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        QFile file(dir.file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    practice.dataFolder = dir.path() + QStringLiteral("FILE/");
    demo::makeDemoPractice(practice);
    const QByteArray fromFile = remittance(QStringLiteral("file.835"));
    ASSERT_TRUE(fromFile.contains("CLP*"));

    testsupport::PostgresPractice server;
    ASSERT_TRUE(server.ok());
    platform::Registry registry;
    registry.writeString(QString::fromLatin1(platform::practicelogin::SettingKey),
                         QString::fromLatin1(platform::practicelogin::SettingValue), server.password());
    server.address().writeTo(registry);
    practice.dataFolder = dir.path() + QStringLiteral("SERVER/");
    ASSERT_TRUE(QDir().mkpath(practice.dataFolder));
    practice.server = server.address();
    demo::makeDemoPractice(practice);
    ASSERT_FALSE(QFile::exists(practice.dataFolder + QStringLiteral("MWDDF.ADD")));
    EXPECT_EQ(remittance(QStringLiteral("server.835")), fromFile);
}

}  // namespace
