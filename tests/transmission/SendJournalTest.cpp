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
        std::size_t openAfterNo;        // records left when a held send is then sent again
    };
    const Case cases[] = {
        {"the upload never began", false, false, std::nullopt, std::nullopt, "1", false, 0,
         "stopped before its upload began", 0},
        {"the server holds the whole file", false, true, UploadCheck::Whole, std::nullopt, "2", true, 0,
         "holds the whole file (14 bytes, /SendFiles/C.837). Its 1 claims are now marked sent.", 0},
        {"the file is gone and the clerk marks it sent", false, true, UploadCheck::Absent, Answer::Yes, "2", true, 0,
         "The server's folder does not hold it", 0},
        // What the program saw for itself is not asked about.
        {"a part was removed", false, true, UploadCheck::PartRemoved, std::nullopt, "1", false, 0,
         "The server held only part of it, which was removed. The file never reached the clearinghouse whole, so its "
         "claim is ready to send again (not marked sent).", 0},
        {"a part is left on the server", false, true, UploadCheck::PartLeft, std::nullopt, "1", false, 1,
         "ask the clearinghouse to discard that file. The file never reached the clearinghouse whole", 0},
        {"the server is out of reach and the clerk holds the claims", false, true, UploadCheck::Unknown, Answer::Cancel,
         "0", false, 1, "Whether the server holds it could not be found out: no route to host.", 1},
        {"a larger file of that name and the clerk holds the claims", false, true, UploadCheck::Foreign, Answer::Cancel,
         "0", false, 1, "that is not the file as sent, so the program left it as it is", 0},
        {"a dial-up send is held", true, true, std::nullopt, Answer::Cancel, "0", false, 1,
         "It went by dial-up, and the bulletin board cannot be looked into.", 0},
    };
    const auto [readyStatus, countBefore] = claim1();
    ASSERT_EQ(readyStatus, QStringLiteral("1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stoppedSend(c.dialup, c.uploadBegan);
        prompter.shown.clear();
        prompter.defaults.clear();
        if (c.answer)
            prompter.queue(QVariant::fromValue(*c.answer));
        journal(c.server)->settle(QStringLiteral("DEMO01"));
        EXPECT_TRUE(prompter.answers.empty());
        // A hold is confirmed with the way to release it, in one line: the long notice of the held claims
        // is the send road's and the window's to say, once.
        ASSERT_EQ(prompter.shown.size(), c.answer == Answer::Cancel ? 2 : 1);
        EXPECT_TRUE(prompter.shown[0].contains(QString::fromLatin1(c.told))) << prompter.shown[0].toStdString();
        if (c.answer == Answer::Cancel) {
            EXPECT_EQ(prompter.shown[1], QStringLiteral("The claim of the file C.837 is now on hold; the next Send "
                                                        "Claims asks about that send again."));
        }
        if (c.answer) {
            EXPECT_TRUE(prompter.shown[0].contains(QStringLiteral("It held 1 claims: 1."))) << prompter.shown[0].toStdString();
            // Return and Escape keep the claims as they are.
            EXPECT_EQ(prompter.defaults, std::vector<Answer>{Answer::Cancel});
        } else {
            EXPECT_TRUE(prompter.defaults.empty());
        }
        const auto [status, count] = claim1();
        EXPECT_EQ(status, QString::fromLatin1(c.status));
        EXPECT_EQ(count, c.marked ? countBefore + 1 : countBefore);
        EXPECT_EQ(openRecords(), c.stillOpen);

        // Held claims wait for the clerk's answer at the next settling; "send again" makes them ready.
        if (c.answer == Answer::Cancel) {
            prompter.queue(QVariant::fromValue(Answer::No));
            journal(c.server)->settle(QStringLiteral("DEMO01"));
            EXPECT_TRUE(prompter.shown.last().contains(QStringLiteral("its claims have been on hold since 11/02/2011 09:30")))
                << prompter.shown.last().toStdString();
            EXPECT_EQ(claim1().first, QStringLiteral("1"));
            EXPECT_EQ(openRecords(), c.openAfterNo);
        }
        // Back to ready, and no record, for the next case.
        for (const SendRecord &r : SendRecords(dm.connCorvessa).openRecords(QStringLiteral("DEMO01")))
            SendRecords(dm.connCorvessa).close(r.id);
        dm.connDatapath.execute(QStringLiteral(R"(UPDATE "MWCLA" SET "Claim Status 1" = '1', "Primary Submission Count" = )")
                                + QString::number(countBefore) + QStringLiteral(R"( WHERE "Claim Number" = 1)"));
    }
}

// Asked again after Cancel, the question says what the program found the first time as well as now,
// and the held claims are said to the clerk with the time of the hold and the way out.
TEST_F(SendJournalTest, AHeldSendIsAskedAboutWithWhatWasFoundFirst)
{
    stoppedSend(false, true);
    EXPECT_TRUE(SendJournal::heldNotice(dm.connCorvessa).isEmpty());
    prompter.queue(QVariant::fromValue(Answer::Cancel));
    journal(UploadCheck::Unknown)->settle(QStringLiteral("DEMO01"));
    const QString held = SendJournal::heldNotice(dm.connCorvessa);
    EXPECT_TRUE(held.startsWith(QStringLiteral("1 claim has been on hold since 11/02/2011 09:30"))) << held.toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("choose Send Claims (EDI receiver DEMO01)"))) << held.toStdString();
    // What Yes does is said as what Yes does, not as a fact of the held claims.
    EXPECT_TRUE(held.contains(QStringLiteral("answer Yes if the clearinghouse has it, which marks it sent, or No"))) << held.toStdString();

    prompter.queue(QVariant::fromValue(Answer::Cancel));
    journal(UploadCheck::Absent)->settle(QStringLiteral("DEMO01"));
    const QString again = prompter.shown.at(prompter.shown.size() - 2);   // the question, then the hold confirmed
    EXPECT_TRUE(again.contains(QStringLiteral("When the program first looked, on 11/02/2011 09:30: Whether the server "
                                              "holds it could not be found out: no route to host.\nNow: The server's "
                                              "folder does not hold it")))
        << again.toStdString();
    EXPECT_EQ(claim1().first, QStringLiteral("0"));
    EXPECT_EQ(openRecords(), 1u);
}

// A claim that moved on since the send (paid while held) keeps its state whatever settles the send,
// and the clerk is told which; a stop that left claims held by a record not yet marked held leaves
// none held once the send is settled.
TEST_F(SendJournalTest, SettlingTouchesOnlyClaimsStillHeldOrReady)
{
    struct Case {
        const char *name;
        const char *statusBefore;   // set on claim 1 after the send stopped
        std::optional<UploadCheck> server;
        std::optional<Answer> answer;
        const char *statusAfter;
        bool marked;
        const char *told;           // part of the last text shown; empty: nothing more than the question
    };
    const Case cases[] = {
        {"paid since, then marked sent by the clerk", "6", UploadCheck::Absent, Answer::Yes, "6", false,
         "they were not marked sent: 1 (claim status 6)."},
        {"paid since, then found whole on the server", "6", UploadCheck::Whole, std::nullopt, "6", false,
         "they were not marked sent: 1 (claim status 6)."},
        {"held by a stop before the record, then sent again", "0", UploadCheck::Absent, Answer::No, "1", false, ""},
        {"held by a stop before the record, then a part removed", "0", UploadCheck::PartRemoved, std::nullopt, "1",
         false, "ready to send again"},
        {"held by a stop before the record, then marked sent", "0", UploadCheck::Absent, Answer::Yes, "2", true, ""},
    };
    const int countBefore = claim1().second;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stoppedSend(false, true);
        dm.connDatapath.execute(QStringLiteral(R"(UPDATE "MWCLA" SET "Claim Status 1" = '%1' WHERE "Claim Number" = 1)")
                                    .arg(QString::fromLatin1(c.statusBefore)));
        prompter.shown.clear();
        if (c.answer)
            prompter.queue(QVariant::fromValue(*c.answer));
        journal(c.server)->settle(QStringLiteral("DEMO01"));
        EXPECT_EQ(claim1(), (std::pair{QString::fromLatin1(c.statusAfter), c.marked ? countBefore + 1 : countBefore}));
        EXPECT_EQ(openRecords(), 0u);
        if (*c.told)
            EXPECT_TRUE(prompter.shown.last().contains(QString::fromLatin1(c.told))) << prompter.shown.last().toStdString();
        else
            EXPECT_EQ(prompter.shown.size(), 1) << prompter.shown.join('\n').toStdString();
        dm.connDatapath.execute(QStringLiteral(R"(UPDATE "MWCLA" SET "Claim Status 1" = '1', "Primary Submission Count" = )")
                                + QString::number(countBefore) + QStringLiteral(R"( WHERE "Claim Number" = 1)"));
    }
}

// What a send left on the server that could not be removed (or looked at, when the clerk sent the
// claims again) stays on the record: each later send tries to remove it, else names it again.
TEST_F(SendJournalTest, APartLeftOnTheServerIsNamedAtEachSendUntilRemoved)
{
    struct Case {
        const char *name;
        UploadCheck first;
        std::optional<Answer> answer;
    };
    const Case cases[] = {
        {"a part that could not be removed", UploadCheck::PartLeft, std::nullopt},
        {"a server out of reach, the claims sent again", UploadCheck::Unknown, Answer::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stoppedSend(false, true);
        if (c.answer)
            prompter.queue(QVariant::fromValue(*c.answer));
        journal(c.first)->settle(QStringLiteral("DEMO01"));
        EXPECT_EQ(claim1().first, QStringLiteral("1"));
        EXPECT_TRUE(SendJournal::heldNotice(dm.connCorvessa).isEmpty());
        for (int send = 0; send < 2; ++send) {
            prompter.shown.clear();
            journal(UploadCheck::PartLeft)->settle(QStringLiteral("DEMO01"));
            ASSERT_EQ(prompter.warnings.size() > 0, true);
            EXPECT_TRUE(prompter.shown.last().contains(QStringLiteral("Ask the clearinghouse to discard /SendFiles/C.837")))
                << prompter.shown.last().toStdString();
            EXPECT_EQ(openRecords(), 1u);
        }
        journal(UploadCheck::PartRemoved)->settle(QStringLiteral("DEMO01"));
        EXPECT_TRUE(prompter.shown.last().contains(QStringLiteral("has now been removed")));
        EXPECT_EQ(openRecords(), 0u);
        EXPECT_EQ(claim1().first, QStringLiteral("1"));
        prompter.warnings.clear();
    }
}

// A send that failed in the session: the session's finding settles it without the server asked again.
TEST_F(SendJournalTest, AFailedUploadIsSettledByWhatTheSessionFound)
{
    struct Case {
        const char *name;
        UploadCheck found;
        std::optional<Answer> answer;
        std::size_t stillOpen;
    };
    const Case cases[] = {
        {"no byte left, a file of that name there", UploadCheck::NothingSent, std::nullopt, 0},
        {"a part left on the server", UploadCheck::PartLeft, std::nullopt, 1},
        {"a larger file of that name", UploadCheck::Foreign, Answer::No, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file(QStringLiteral("C.837"));
        testsupport::writeFile(file, "ISA*00*claim~\n");
        auto sending = journal(std::nullopt);
        sending->begin(QStringLiteral("DEMO01"), QStringLiteral("P"), BillingPlan::Carrier::Primary, true, false, file);
        const UploadWatch watch = sending->uploadWatch();
        watch.starting(file, QStringLiteral("/SendFiles/C.837"), 14);
        watch.checked(c.found, QStringLiteral("the server's folder holds /SendFiles/C.837 with 15 bytes"));
        prompter.shown.clear();
        prompter.defaults.clear();
        if (c.answer)
            prompter.queue(QVariant::fromValue(*c.answer));
        sending->notSent();
        EXPECT_TRUE(prompter.answers.empty());
        EXPECT_EQ(prompter.shown.size(), c.answer ? 1u : 0u) << prompter.shown.join('\n').toStdString();
        EXPECT_EQ(claim1().first, QStringLiteral("1"));
        EXPECT_EQ(openRecords(), c.stillOpen);
        for (const SendRecord &r : SendRecords(dm.connCorvessa).openRecords(QStringLiteral("DEMO01")))
            SendRecords(dm.connCorvessa).close(r.id);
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
