// The README's road with the local test server: the demo practice and its remittance made by the demo
// tools as ./scripts/demo makes them, ./scripts/demo-ftp-server run as it is (its server started and
// stopped by pid), and the whole program started in-process on the demo practice with no setting
// touched by hand: a send from Electronic Claims reaches the server, "Download Reports" fetches a
// report, the reports window lists both, the 835 list still holds the demo's remittance, and once the
// server is gone "Download Reports" says what failed and what to check.
#include "core/data/StartArguments.h"
#include "core/program/ProgramStart.h"
#include "core/windows/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/db/Connection.h"
#include "remittance/viewer/EobsStore.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/windows/TfrmPostTransmitDB.h"
#include "tests/support/LocalServers.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"
#include "transmission/road/SendRoad.h"
#include "transmission/windows/Tfrm837Claims.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Runs one of the demo tools from the build's program folder; false (with the output) when it fails.
::testing::AssertionResult runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(testsupport::binDir() + "/" + tool, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure() << tool.toStdString() << ": " << process.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

// While `command` runs, answers each modal window that comes up with `answer` (which returns true once
// it has dealt with the window) or else closes it; a command that never ends fails after a minute.
void whileModal(const std::function<void()> &command, const std::function<bool(QDialog *)> &answer)
{
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (clock.elapsed() > 60000) {
            ADD_FAILURE() << "stuck at " << (modal ? modal->windowTitle().toStdString() : std::string("no window"));
            if (modal)
                modal->reject();
            return;
        }
        if (modal && modal->isVisible() && !answer(modal))
            modal->reject();
    });
    driver.start();
    command();
    driver.stop();
}

class DemoServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the demo's server script runs as root only";
        // What ./scripts/demo does the first time.
        ASSERT_TRUE(runTool("make-demo-practice", {"--data", practice, "--root", root, "--register"}));
        ASSERT_TRUE(runTool("make-demo-remittance", {"--data", practice, "--register"}));
        startServer();
    }

    void TearDown() override
    {
        stopServer();
        if (!serverFolder.isEmpty())
            QDir(serverFolder).removeRecursively();
    }

    // ./scripts/demo-ftp-server as it is, until it says where it serves.
    void startServer()
    {
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(testsupport::sourceDir() + "/scripts/demo-ftp-server", {});
        ASSERT_TRUE(server.waitForStarted(10000)) << server.errorString().toStdString();
        static const QRegularExpression serves(QStringLiteral("sshd serves (\\S+)/files on 127\\.0\\.0\\.1:(\\d+)"));
        QElapsedTimer clock;
        clock.start();
        while (serverFolder.isEmpty() && clock.elapsed() < 60000 && server.state() == QProcess::Running) {
            server.waitForReadyRead(1000);
            output += QString::fromLocal8Bit(server.readAll());
            if (const QRegularExpressionMatch found = serves.match(output); found.hasMatch()) {
                serverFolder = found.captured(1);
                port = found.captured(2).toInt();
            }
        }
        ASSERT_FALSE(serverFolder.isEmpty()) << output.toStdString();
        ASSERT_TRUE(testsupport::waitForPort(port)) << (output + QString::fromLocal8Bit(server.readAll())).toStdString();
    }

    void stopServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();   // the script's process is the server itself by then
        if (!server.waitForFinished(10000)) {
            server.kill();
            server.waitForFinished(10000);
        }
    }

    // The program as ./scripts/demo starts it: "quillon DEMO01 <practice>".
    void startProgram()
    {
        platform::Registry registry;
        // The update server is a closed local port: the update checks fail at once.
        registry.writeString("Software\\Tessaline\\Updates", "UpdateHost", "127.0.0.1");
        registry.writeString("Software\\Tessaline\\Updates", "UpdatePort", "9");
        registry.writeString("Software\\Tessaline\\Updates", "UpdateScheme", "http");
        StartArguments::resolve({"DEMO01", practice}, StartArguments::MedisoftRegistry::current(), values);
        start = std::make_unique<ProgramStart>(values, prompter, clock);
        start->createAll();
        start->frmMain->Timer1Timer();
    }

    QStringList files(const QString &folder) const { return QDir(serverFolder + "/files/" + folder).entryList(QDir::Files); }

    testsupport::IsolatedUser user;
    const QString root = qEnvironmentVariable("XDG_DATA_HOME") + "/TessalineDemo/";
    const QString practice = root + "DEMO/";
    QProcess server;
    QString output, serverFolder;
    int port = 0;
    RunValues values;
    testsupport::ScriptedPrompter prompter;
    platform::SystemClock clock;
    std::unique_ptr<ProgramStart> start;
};

TEST_F(DemoServer, SendDownloadAndListOnTheScriptsServerKeepTheDemosFolders)
{
    startProgram();
    TfrmMain &main = *start->frmMain;
    ASSERT_TRUE(main.isReady()) << prompter.shown.join('|').toStdString();
    // The server changed the receiver's address only: its reports folder is where the demo made it.
    EXPECT_EQ(values.reportsFolder, root + "Tessaline/AVAILITY_DEMO1234/");

    // "Send Electronic Claims": Send in the window, Yes at the question; the verification report
    // that comes up on the way is closed.
    prompter.queue(true);
    bool sent = false;
    whileModal([&main] { main.SendClaims1->trigger(); }, [&](QDialog *modal) {
        auto *claims = qobject_cast<Tfrm837Claims *>(modal);
        if (!claims)
            return false;
        if (!sent) {
            sent = true;
            QTimer::singleShot(0, claims, [claims] {
                claims->Button1Click();
                claims->reject();
            });
        }
        return true;
    });
    ASSERT_TRUE(sent);
    const QStringList arrived = files("SendFiles");
    ASSERT_EQ(arrived.size(), 1) << prompter.shown.join('\n').toStdString() << output.toStdString();
    EXPECT_TRUE(testsupport::readFile(serverFolder + "/files/SendFiles/" + arrived[0]).startsWith("ISA*"));
    // The demo receiver is in test mode: the clerk is told why the claims stay ready to send.
    EXPECT_TRUE(prompter.shown.contains(QString::fromLatin1(SendRoad::TestModeNotice))) << prompter.shown.join('\n').toStdString();
    EXPECT_TRUE(prompter.warnings.isEmpty()) << prompter.warnings.join('\n').toStdString();

    // "Download Reports" fetches what the clearinghouse left and takes it off the server.
    testsupport::writeFile(serverFolder + "/files/ReceiveFiles/R1.TXT", "CLAIM ACCEPTED\n");
    prompter.shown.clear();
    main.DownloadReports1->trigger();
    EXPECT_EQ(prompter.shown, QStringList{"1 Reports downloaded."});
    EXPECT_TRUE(files("ReceiveFiles").isEmpty());

    // "View Claim Responses" lists the report; the sent file is in the reports index beside it.
    QStringList listed;
    whileModal([&main] { main.ViewClaimResponses1->trigger(); }, [&](QDialog *modal) {
        if (auto *reports = qobject_cast<TfrmPostTransmitDB *>(modal)) {
            for (const auto &row : reports->listedRows())
                listed << row.fileName;
        }
        return false;
    });
    EXPECT_TRUE(listed.contains("R1.TXT")) << listed.join(' ').toStdString();
    {
        platform::db::Connection reports;
        reports.openFolder(values.reportsFolder);
        EXPECT_TRUE(EdiFilesStore(reports).find(arrived[0].toUpper()).has_value()) << arrived[0].toStdString();
    }

    // The 835 list still holds the demo's remittance.
    {
        platform::db::Connection eobs;
        eobs.openFolder(values.remittanceFolder());
        EXPECT_FALSE(EobsStore(eobs).all().empty()) << values.remittanceFolder().toStdString();
    }

    // With the server stopped, "Download Reports" warns with the address and what to check, and adds
    // nothing after it.
    stopServer();
    prompter.shown.clear();
    main.DownloadReports1->trigger();
    const QString refused = QStringLiteral("Could not connect to the server 127.0.0.1, port %1: the connection was "
                                           "refused. Check that the server is running and that the FTP address of the "
                                           "EDI receiver (host, or host:port) and the Connection Type in Connection "
                                           "Setup are right.")
                                .arg(port);
    EXPECT_EQ(prompter.warnings, QStringList{refused});
    EXPECT_EQ(prompter.shown, QStringList{refused});
}

}  // namespace
