#include "dialup/ModemSettings.h"
#include "dialup/SessionDisplay.h"
#include "dialup/TransmitSession.h"
#include "platform/ScriptedPrompter.h"
#include "tests/dialup/FakeBoard.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using dialuptest::BoardOptions;
using dialuptest::FakeBoard;

namespace {

// Every time-out and pause at a tenth: a prompt wait takes 1.5 s, the mailbox pause 2 s.
constexpr double kScale = 0.1;

class RecordingDisplay : public dialup::SessionDisplay {
public:
    QStringList statuses;
    void showStatus(const QString &status) override { statuses << status; }
};

// One session against one fake board, with the board's line stored as the modem.
class DialupSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports = user.home() + "/reports/";
        QDir().mkpath(reports);
        claimFile = user.home() + "/claims.837";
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
    platform::ScriptedPrompter prompter;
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
}

}  // namespace
