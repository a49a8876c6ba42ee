// The settling of a send that a stop left open, on the demo practice's claim 1 (MEDIGAP1, ready to
// send): what the server's folder shows decides where it can, the clerk where it cannot, and no road
// through it bills the claim twice or leaves it to be built again unasked.

#include "transmission/road/SendJournal.h"

#include "core/data/VerificationTables.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "tests/transmission/SendTestParts.h"
#include "transmission/billing/ClaimBillingMarker.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using Answer = platform::Prompter::Answer;

class SendJournalTest : public ::testing::Test {
protected:
    SendJournalTest()
    {
        openDemoPractice(dm, dir.path() + QStringLiteral("DEMO/"));
        dm.verify.AddCVVerify({"DEMO01", "0001", "1", "11", "Y", "Y", "MEDIGAP1", "", "", "", "A", "MCR01", "DR1"});
    }

    // A journal whose look at the server answers `check` (and fails the test when there is none to ask).
    std::unique_ptr<SendJournal> journal(std::optional<UploadCheck> check)
    {
        return std::make_unique<SendJournal>(dm, clock, prompter, [check](const SendRecord &, QString *detail) {
            EXPECT_TRUE(check.has_value()) << "the server was asked about a send it cannot show";
            *detail = QStringLiteral("no route to host");
            return check.value_or(UploadCheck::Unknown);
        });
    }

    // A send of claim 1 that stopped: recorded, its upload begun or not.
    void stoppedSend(bool dialup, bool uploadBegan)
    {
        const QString file = dir.file(QStringLiteral("C.837"));
        testsupport::writeFile(file, "ISA*00*claim~\n");
        auto sending = journal(std::nullopt);
        sending->begin(QStringLiteral("DEMO01"), QStringLiteral("P"), BillingPlan::Carrier::Primary, true, dialup, file);
        if (uploadBegan)
            sending->uploadWatch().starting(file, QStringLiteral("/SendFiles/C.837"), 14);
    }

    std::pair<QString, int> claim1()
    {
        platform::db::Query q(dm.connDatapath, QStringLiteral(R"(SELECT * FROM "MWCLA" WHERE "Claim Number" = 1)"));
        q.exec();
        return q.next() ? std::pair{q.text("Claim Status 1"), q.integer("Primary Submission Count")}
                        : std::pair{QString(), -1};
    }
    std::size_t openRecords() { return SendRecords(dm.connCorvessa).openRecords(QStringLiteral("DEMO01")).size(); }

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2011, 11, 2), QTime(9, 30))};
    TdmQuery dm{clock};
    testsupport::ScriptedPrompter prompter;
};

TEST_F(SendJournalTest, AnOpenRecordIsSettledByTheServerOrByTheClerk)
{
    struct Case {
        const char *name;
        bool dialup;
        bool uploadBegan;
        std::optional<UploadCheck> server;
        std::optional<Answer> answer;   // the clerk's, when asked
        const char *status;             // "Claim Status 1" afterwards
        bool marked;                    // submission count raised by one
        std::size_t stillOpen;
        const char *told;               // part of what the clerk read
    };
    const Case cases[] = {
        {"the upload never began", false, false, std::nullopt, std::nullopt, "1", false, 0, "stopped before its upload began"},
        {"the server holds the whole file", false, true, UploadCheck::Whole, std::nullopt, "2", true, 0,
         "holds the whole file (14 bytes, /SendFiles/C.837). Its 1 claims are now marked sent."},
        {"the file is gone and the clerk marks it sent", false, true, UploadCheck::Absent, Answer::Yes, "2", true, 0,
         "The server's folder does not hold it"},
        {"a part was removed and the clerk sends again", false, true, UploadCheck::PartRemoved, Answer::No, "1", false, 0,
         "The server held only part of it, which was removed."},
        {"the server is out of reach and the clerk holds the claims", false, true, UploadCheck::Unknown, Answer::Cancel,
         "0", false, 1, "The server's folder could not be read (no route to host)."},
        {"a dial-up send is held", true, true, std::nullopt, Answer::Cancel, "0", false, 1,
         "It went by dial-up, and the bulletin board cannot be looked into."},
    };
    const auto [readyStatus, countBefore] = claim1();
    ASSERT_EQ(readyStatus, QStringLiteral("1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stoppedSend(c.dialup, c.uploadBegan);
        prompter.shown.clear();
        if (c.answer)
            prompter.queue(QVariant::fromValue(*c.answer));
        journal(c.server)->settle(QStringLiteral("DEMO01"));
        EXPECT_TRUE(prompter.answers.empty());
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_TRUE(prompter.shown[0].contains(QString::fromLatin1(c.told))) << prompter.shown[0].toStdString();
        if (c.answer) {
            EXPECT_TRUE(prompter.shown[0].contains(QStringLiteral("It held 1 claims: 1."))) << prompter.shown[0].toStdString();
        }
        const auto [status, count] = claim1();
        EXPECT_EQ(status, QString::fromLatin1(c.status));
        EXPECT_EQ(count, c.marked ? countBefore + 1 : countBefore);
        EXPECT_EQ(openRecords(), c.stillOpen);

        // Held claims wait for the clerk's answer at the next settling; "send again" makes them ready.
        if (c.stillOpen) {
            prompter.queue(QVariant::fromValue(Answer::No));
            journal(c.server)->settle(QStringLiteral("DEMO01"));
            EXPECT_TRUE(prompter.shown.last().contains(QStringLiteral("its claims have been held since")));
            EXPECT_EQ(claim1().first, QStringLiteral("1"));
            EXPECT_EQ(openRecords(), 0u);
        }
        // Back to ready for the next case.
        dm.connDatapath.execute(QStringLiteral(R"(UPDATE "MWCLA" SET "Claim Status 1" = '1', "Primary Submission Count" = )")
                                + QString::number(countBefore) + QStringLiteral(R"( WHERE "Claim Number" = 1)"));
    }
}

// Marked before the stop, not yet closed: the record is closed and the claim is not marked again.
TEST_F(SendJournalTest, AMarkingDoneBeforeTheStopIsNotDoneAgain)
{
    stoppedSend(false, true);
    const int before = claim1().second;
    ClaimBillingMarker(dm, clock).SetBillStatus1(QStringLiteral("DEMO01"), true);
    journal(UploadCheck::Whole)->settle(QStringLiteral("DEMO01"));
    EXPECT_EQ(claim1(), (std::pair{QStringLiteral("2"), before + 1}));
    EXPECT_EQ(openRecords(), 0u);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join('\n').toStdString();
}

}  // namespace
