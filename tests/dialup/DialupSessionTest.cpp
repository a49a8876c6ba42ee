#include "dialup/HayesModem.h"
#include "dialup/ModemSettings.h"
#include "dialup/ReceivedReports.h"
#include "dialup/SessionDisplay.h"
#include "dialup/TransmitSession.h"
#include "platform/PrivateFiles.h"
#include "platform/Registry.h"
#include "tests/dialup/FakeBoard.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using dialuptest::BoardOptions;
using dialuptest::FakeBoard;

namespace {

// Every time-out and pause at a tenth: a prompt wait takes 1.5 s, the mailbox pause 2 s.
constexpr double kScale = 0.1;

class RecordingDisplay : public dialup::SessionDisplay {
public:
    QStringList statuses;
    QString modemToChoose;
    int modemChoices = 0;
    void showStatus(const QString &status) override { statuses << status; }
    QString chooseModem() override
    {
        ++modemChoices;
        return modemToChoose;
    }
};

// One session against one fake board, with the board's line stored as the modem.
class DialupSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports = user.home() + "reports/";
        QDir().mkpath(reports);
        claimFile = user.home() + "claims.837";
        claim = QByteArray("ISA*00*          *00*~\n").repeated(400);
        testsupport::writeFile(claimFile, claim);
    }

    void startBoard(const BoardOptions &options, const QStringList &waiting = {})
    {
        for (const QString &name : waiting)
            testsupport::writeFile(board.outbox() + name, "report " + name.toLatin1() + "\n");
        ASSERT_TRUE(board.start(options)) << board.error().toStdString();
        ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
    }

    dialup::TransmitSession session() { return dialup::TransmitSession(prompter, display, {kScale}); }

    // What the board received after dialling and logging on.
    static QStringList logOn()
    {
        return {"recv ATE0V1\\r", "recv ATDT5551234\\r", "recv SUB1\\r", "recv s3cret\\r", "recv \\r"};
    }

    QString uploaded() const { return "upload claims.837 " + QString::number(claim.size()); }
    QStringList reportNames() const { return QDir(reports).entryList(QDir::Files, QDir::Name); }

    testsupport::IsolatedUser user;
    FakeBoard board;
    testsupport::ScriptedPrompter prompter;
    RecordingDisplay display;
    QString reports;
    QString claimFile;
    QByteArray claim;
};

TEST_F(DialupSession, CareVuSendWithEmptyMailbox)
{
    startBoard({.board = "carevu"});
    int received = 7;
    EXPECT_TRUE(session().Cv_EDI(claimFile, "5551234", "SUB1", "s3cret", "", reports, received));
    EXPECT_EQ(received, 0);
    const QStringList expected = logOn() + QStringList{"recv 2\\r", "recv z", uploaded(), "recv \\r", "recv 1\\r",
                                                       "recv \\r", "recv q\\r", "logoff", "hangup"};
    EXPECT_EQ(board.log(), expected);
    EXPECT_EQ(testsupport::readFile(board.inbox() + "claims.837"), claim);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join('|').toStdString();
    EXPECT_EQ(dialup::modemsettings::ReadModemName(), board.modemDevice());
}

// Two reports wait: the CareVu board does not say "continue", so after the wait the session takes
// them all. An "ERN" name without extension gets ".ERN"; a name already in the folder is not
// overwritten but takes a new one.
TEST_F(DialupSession, CareVuSendWithTwoReportsWaiting)
{
    const testsupport::CreationMask usualMask(022);
    platform::keepNewFilesFromOthers();   // as the program starts
    testsupport::writeFile(reports + "REPORT.TXT", "earlier report\n");
    startBoard({.board = "carevu"}, {"ERN0001", "REPORT.TXT"});
    // The board sends its files open to everyone; received reports are not.
    for (const char *name : {"ERN0001", "REPORT.TXT"})
        ASSERT_EQ(::chmod(QFile::encodeName(board.outbox() + name).constData(), 0666), 0);
    int received = 7;
    EXPECT_TRUE(session().Cv_EDI(claimFile, "5551234", "SUB1", "s3cret", "", reports, received));
    EXPECT_EQ(received, 2);
    const QStringList expected = logOn() + QStringList{"recv 2\\r", "recv z", uploaded(), "recv \\r", "recv 1\\r",
                                                       "recv z", "recv y", "download ERN0001 REPORT.TXT ok",
                                                       "recv q\\r", "logoff", "hangup"};
    EXPECT_EQ(board.log(), expected);
    EXPECT_EQ(reportNames(), QStringList({"ERN0001.ERN", "REPORT.TXT", "REPORT_1.TXT"}));
    EXPECT_EQ(testsupport::readFile(reports + "REPORT.TXT"), "earlier report\n");
    EXPECT_EQ(testsupport::readFile(reports + "REPORT_1.TXT"), "report REPORT.TXT\n");
    EXPECT_EQ(testsupport::readFile(reports + "ERN0001.ERN"), "report ERN0001\n");
    for (const QString &name : reportNames())
        EXPECT_EQ(testsupport::openToOthers(reports + name), QStringList{});
}

TEST_F(DialupSession, AvailitySendWithEmptyMailbox)
{
    startBoard({.board = "availity"});
    int received = 7;
    EXPECT_TRUE(session().Av_EDI(claimFile, "5551234", "SUB1", "s3cret", "TAPI", "", reports, received));
    EXPECT_EQ(received, 0);
    const QStringList expected = logOn() + QStringList{"recv 2\\r", "recv z", uploaded(), "recv \\r", "recv 3\\r",
                                                       "recv \\r", "recv q", "recv q\\r", "logoff", "hangup"};
    EXPECT_EQ(board.log(), expected);
    EXPECT_EQ(testsupport::readFile(board.inbox() + "claims.837"), claim);
    EXPECT_TRUE(display.statuses.contains("Connected"));
    EXPECT_TRUE(display.statuses.contains("Status: Giving BBS time to process file before checking mailbox."));
}

TEST_F(DialupSession, AvailitySendWithTwoReportsWaiting)
{
    startBoard({.board = "availity"}, {"ERN0002", "R0002.TXT"});
    int received = 0;
    EXPECT_TRUE(session().Av_EDI(claimFile, "5551234", "SUB1", "s3cret", "port", "", reports, received));
    EXPECT_EQ(received, 2);
    const QStringList expected = logOn() + QStringList{"recv 2\\r", "recv z", uploaded(), "recv \\r", "recv 3\\r",
                                                       "recv \\r", "recv q\\r", "recv 1\\r", "recv z", "recv y",
                                                       "download ERN0002 R0002.TXT ok", "recv \\r", "recv q\\r",
                                                       "logoff", "hangup"};
    EXPECT_EQ(board.log(), expected);
    EXPECT_EQ(reportNames(), QStringList({"ERN0002.ERN", "R0002.TXT"}));
}

TEST_F(DialupSession, ReceiveOnlyTakesTheWaitingReportsWithoutUploading)
{
    struct Case {
        const char *board;
        QStringList keys;   // after logging on
    };
    const Case cases[] = {
        {"carevu", {"recv 1\\r", "recv z", "recv y", "download R1.TXT R2.TXT ok", "recv q\\r", "logoff", "hangup"}},
        {"availity", {"recv 3\\r", "recv \\r", "recv q\\r", "recv 1\\r", "recv z", "recv y", "download R1.TXT R2.TXT ok",
                      "recv \\r", "recv q\\r", "logoff", "hangup"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.board);
        FakeBoard board;
        testsupport::writeFile(board.outbox() + "R1.TXT", "one\n");
        testsupport::writeFile(board.outbox() + "R2.TXT", "two\n");
        ASSERT_TRUE(board.start({.board = c.board})) << board.error().toStdString();
        ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
        testsupport::TempDir folder;
        int received = 0;
        if (QString(c.board) == "carevu")
            session().Cv_ReceiveOnly("5551234", "SUB1", "s3cret", "", folder.path(), received);
        else
            session().Av_ReceiveOnly("5551234", "SUB1", "s3cret", "TAPI", "", folder.path(), received);
        EXPECT_EQ(received, 2);
        EXPECT_EQ(board.log(), logOn() + c.keys);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), QStringList({"R1.TXT", "R2.TXT"}));
        EXPECT_EQ(testsupport::readFile(folder.file("R2.TXT")), "two\n");
    }
}

// With no modem stored the session asks for one; the device it was given is kept after a good
// log-on, so the next session dials without asking. Asking and getting none is a failed connection.
TEST_F(DialupSession, FirstSessionAsksForTheModemAndKeepsIt)
{
    ASSERT_TRUE(board.start({.board = "carevu"})) << board.error().toStdString();
    int received = 7;
    session().Cv_ReceiveOnly("5551234", "SUB1", "s3cret", "", reports, received);
    EXPECT_EQ(display.modemChoices, 1);
    EXPECT_EQ(received, 7);
    EXPECT_EQ(display.statuses.last(), "Failed to Connect.");

    display.modemToChoose = board.modemDevice();
    session().Cv_ReceiveOnly("5551234", "SUB1", "s3cret", "", reports, received);
    EXPECT_EQ(display.modemChoices, 2);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(dialup::modemsettings::ReadModemName(), board.modemDevice());
}

TEST_F(DialupSession, MissingClaimFileDialsNothing)
{
    int received = 7;
    for (const QString &name : {QString(), user.home() + "missing.837"}) {
        prompter.shown.clear();
        EXPECT_FALSE(session().Cv_EDI(name, "5551234", "SUB1", "s3cret", "", reports, received));
        EXPECT_FALSE(session().Av_EDI(name, "5551234", "SUB1", "s3cret", "TAPI", "", reports, received));
        const QString message = "File " + name + " could not be found.";
        EXPECT_EQ(prompter.shown, QStringList({message, message}));
    }
    EXPECT_EQ(received, 7);
}

// A dial that fails: the modem's answer is told apart, the call is dropped, nothing is sent and the
// caller's count stays as it was.
TEST_F(DialupSession, FailedDialLeavesTheCountAlone)
{
    struct Case {
        const char *dial;
        QStringList messages;
    };
    const Case cases[] = {
        {"busy", {"Failed to Connect to BBS."}},
        {"nodialtone", {"No dialtone detected", "Failed to Connect to BBS."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dial);
        FakeBoard board;
        ASSERT_TRUE(board.start({.board = "availity", .dial = c.dial})) << board.error().toStdString();
        ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
        prompter.shown.clear();
        int received = 7;
        EXPECT_FALSE(session().Av_EDI(claimFile, "5551234", "SUB1", "s3cret", "TAPI", "", reports, received));
        EXPECT_EQ(received, 7);
        EXPECT_EQ(prompter.shown, c.messages);
        EXPECT_EQ(board.log(), QStringList({"recv ATE0V1\\r", "recv ATDT5551234\\r", "recv ATH0\\r", "hangup"}));
    }
}

TEST_F(DialupSession, FailedDialOnReceiveOnlyShowsItInTheStatus)
{
    startBoard({.board = "carevu", .dial = "busy"});
    int received = 7;
    session().Cv_ReceiveOnly("5551234", "SUB1", "s3cret", "", reports, received);
    EXPECT_EQ(received, 7);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(display.statuses.last(), "Failed to Connect.");
}

// The board answers the call but never asks for a login: the user ID and the password are never
// sent, and the session is a failed connection.
TEST_F(DialupSession, LoginPromptThatNeverComes)
{
    startBoard({.board = "carevu", .noLogin = true});
    int received = 7;
    EXPECT_FALSE(session().Cv_EDI(claimFile, "5551234", "SUB1", "s3cret", "", reports, received));
    EXPECT_EQ(received, 7);
    EXPECT_EQ(prompter.shown, QStringList({"Failed to Connect to BBS."}));
    EXPECT_EQ(board.log(), QStringList({"recv ATE0V1\\r", "recv ATDT5551234\\r", "recv +++ATH0\\r", "hangup"}));
}

// The board hangs up while the claim file is on its way: not sent, no download, no log-off.
TEST_F(DialupSession, LineDroppedDuringTheUpload)
{
    for (const char *name : {"carevu", "availity"}) {
        SCOPED_TRACE(name);
        FakeBoard board;
        testsupport::writeFile(board.outbox() + "R1.TXT", "one\n");
        ASSERT_TRUE(board.start({.board = name, .dropUpload = true})) << board.error().toStdString();
        ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
        int received = 7;
        const bool sent = QString(name) == "carevu"
                              ? session().Cv_EDI(claimFile, "5551234", "SUB1", "s3cret", "", reports, received)
                              : session().Av_EDI(claimFile, "5551234", "SUB1", "s3cret", "TAPI", "", reports, received);
        EXPECT_FALSE(sent);
        EXPECT_EQ(received, 0);
        EXPECT_EQ(board.log(), logOn() + QStringList({"recv 2\\r", "recv z", "drop", "hangup"}));
        EXPECT_TRUE(reportNames().isEmpty());
    }
}

// The board goes silent in the middle of a download: after 30 seconds without a byte (3 here) the
// download is over, the half-received file is not kept, and the session goes on to log off.
TEST_F(DialupSession, SilentBoardEndsTheDownloadWithoutAHalfFile)
{
    testsupport::writeFile(board.outbox() + "BIG.TXT", QByteArray(20 * 1024 * 1024, 'x'));
    startBoard({.board = "carevu", .stallDownload = true});
    int received = 7;
    EXPECT_TRUE(session().Cv_EDI(claimFile, "5551234", "SUB1", "s3cret", "", reports, received));
    EXPECT_EQ(received, 0);
    EXPECT_TRUE(QDir(reports).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const QStringList expected = logOn() + QStringList{"recv 2\\r", "recv z", uploaded(), "recv \\r", "recv 1\\r",
                                                       "recv z", "recv y", "download stalled", "recv +++ATH0\\r",
                                                       "hangup"};
    EXPECT_EQ(board.log(), expected);
}

// "YMODEM" in any case chooses Ymodem for both directions.
TEST_F(DialupSession, YmodemBothWays)
{
    startBoard({.board = "carevu"}, {"ERN0003", "REPORT3.TXT"});
    int received = 0;
    EXPECT_TRUE(session().Cv_EDI(claimFile, "5551234", "SUB1", "s3cret", "ymodem", reports, received));
    EXPECT_EQ(received, 2);
    const QStringList expected = logOn() + QStringList{"recv 2\\r", "recv y", uploaded(), "recv \\r", "recv 1\\r",
                                                       "recv y", "recv y", "download ERN0003 REPORT3.TXT ok",
                                                       "recv q\\r", "logoff", "hangup"};
    EXPECT_EQ(board.log(), expected);
    EXPECT_EQ(testsupport::readFile(board.inbox() + "claims.837"), claim);
    EXPECT_TRUE(display.statuses.contains("Status: Choosing YModem"));
    EXPECT_EQ(reportNames(), QStringList({"ERN0003.ERN", "REPORT3.TXT"}));
}


TEST(ReceivedReportNames, ErnNamesWithoutExtensionGetOne)
{
    const std::pair<const char *, const char *> cases[] = {
        {"ERN0001", "ERN0001.ERN"}, {"ern0001", "ern0001.ERN"}, {"ERN0001.TXT", "ERN0001.TXT"},
        {"ERN", "ERN.ERN"},         {"REPORT", "REPORT"},       {"XERN0001", "XERN0001"},
        {"ERN.1", "ERN.1.ERN"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(dialup::receivedreports::reportName(name), expected) << name;
}

TEST(ModemSettings, LineSpeedIs19200WhenNoneIsSet)
{
    testsupport::IsolatedUser user;
    EXPECT_EQ(dialup::modemsettings::baudRate(), 19200);
    ASSERT_TRUE(platform::Registry().writeString("Software\\Tessaline\\VerrimontEMC", "BAUDRATE", "9600"));
    EXPECT_EQ(dialup::modemsettings::baudRate(), 9600);
}

TEST(DialString, KeepsTheModemInTheDialCommand)
{
    EXPECT_EQ(dialup::hayes::dialString("9,1-800-555-0100"), "9,1-800-555-0100");
    EXPECT_EQ(dialup::hayes::dialString("5551234;ATH\r+++ATZ\n"), "5551234ATH+++ATZ");
}

}  // namespace
