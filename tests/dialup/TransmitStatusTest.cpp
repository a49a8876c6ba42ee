#include "dialup/ModemSettings.h"
#include "dialup/windows/TfrmTransmitStatus.h"
#include "platform/PrivateFiles.h"
#include "tests/dialup/FakeBoard.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>

using dialuptest::FakeBoard;

namespace {

// "&Abort" during the pause before the mailbox: the upload has gone, nothing more is asked of the
// board, the call is dropped and the window closes.
TEST(TransmitStatus, AbortDropsTheCallAndSkipsTheRest)
{
    testsupport::IsolatedUser user;
    FakeBoard board;
    testsupport::writeFile(board.outbox() + "R1.TXT", "one\n");
    ASSERT_TRUE(board.start({.board = "availity"})) << board.error().toStdString();
    ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
    const QString claimFile = user.home() + "claims.837";
    testsupport::writeFile(claimFile, "ISA*00~\n");
    testsupport::ScriptedPrompter prompter;
    TfrmTransmitStatus window(prompter, nullptr, {0.1});
    EXPECT_EQ(window.windowTitle(), "Transmit Status");

    QTimer watcher;
    watcher.setInterval(10);
    bool clicked = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!clicked && window.GroupBox1->title() == "Status: Giving BBS time to process file before checking mailbox.") {
            clicked = true;
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.Label3->text(), "Report Path: " + user.home());
            window.Button1->click();
        }
    });
    watcher.start();
    int received = 7;
    EXPECT_TRUE(window.Av_EDI(claimFile, "5551234", "SUB1", "s3cret", "TAPI", "", user.home(), received));
    watcher.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(received, 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(board.log(), QStringList({"recv ATE0V1\\r", "recv ATDT5551234\\r", "recv SUB1\\r", "recv s3cret\\r",
                                        "recv \\r", "recv 2\\r", "recv z", "upload claims.837 8", "recv \\r",
                                        "recv +++ATH0\\r", "hangup"}));
}

// The window lists each received file by its path in upper case, and shows where reports go.
TEST(TransmitStatus, ListsTheReceivedFiles)
{
    testsupport::IsolatedUser user;
    FakeBoard board;
    testsupport::writeFile(board.outbox() + "r1.txt", "one\n");
    ASSERT_TRUE(board.start({.board = "carevu"})) << board.error().toStdString();
    ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
    testsupport::ScriptedPrompter prompter;
    TfrmTransmitStatus window(prompter, nullptr, {0.1});
    int received = 7;
    window.Cv_ReceiveOnly("5551234", "SUB1", "s3cret", "", user.home(), received);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(window.mmoReports->toPlainText(), (user.home() + "r1.txt").toUpper());
    EXPECT_EQ(window.Label4->text(), "*SUB1*");
    EXPECT_EQ(window.GroupBox1->title(), "Status: Disconnected from BBS.");
    EXPECT_TRUE(QFileInfo::exists(user.home() + "r1.txt"));
}

// A length-prefixed string argument.
std::array<unsigned char, 256> arg(const QString &text)
{
    std::array<unsigned char, 256> out{};
    const QByteArray bytes = text.toLatin1();
    out[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(out.data() + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
    return out;
}

// The library as the program loads it: Cv_EDI found by name and called with length-prefixed texts
// and the program's own time-outs; the received reports are listed in the window.
TEST(QuillonduExports, CareVuSendThroughTheLibrary)
{
    void *library = dlopen((testsupport::binDir() + "/libquillondu.so").toLocal8Bit().constData(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using SendFn = bool (*)(void *, const unsigned char *, const unsigned char *, const unsigned char *,
                            const unsigned char *, const unsigned char *, const unsigned char *, int *);
    auto send = reinterpret_cast<SendFn>(dlsym(library, "Cv_EDI"));
    ASSERT_NE(send, nullptr);

    testsupport::IsolatedUser user;
    FakeBoard board;
    ASSERT_TRUE(board.start({.board = "carevu"})) << board.error().toStdString();
    ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
    const QString claimFile = user.home() + "claims.837";
    testsupport::writeFile(claimFile, "ISA*00~\n");
    QWidget owner;
    int received = 7;
    EXPECT_TRUE(send(&owner, arg(claimFile).data(), arg("5551234").data(), arg("SUB1").data(), arg("s3cret").data(),
                     arg("").data(), arg(user.home()).data(), &received));
    EXPECT_EQ(received, 0);
    EXPECT_EQ(testsupport::readFile(board.inbox() + "claims.837"), "ISA*00~\n");
    dlclose(library);
}

// The library runs in its caller's process under the caller's mask (022 lets everyone read a new
// file): the reports it receives are still closed to other users, and the mask stays as it was.
TEST(QuillonduExports, ReportsReceivedUnderTheCallersMaskAreClosedToOthers)
{
    void *library = dlopen((testsupport::binDir() + "/libquillondu.so").toLocal8Bit().constData(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using SendFn = bool (*)(void *, const unsigned char *, const unsigned char *, const unsigned char *,
                            const unsigned char *, const unsigned char *, const unsigned char *, const unsigned char *, int *);
    auto send = reinterpret_cast<SendFn>(dlsym(library, "Av_EDI"));
    ASSERT_NE(send, nullptr);

    testsupport::IsolatedUser user;
    FakeBoard board;
    // The board sends its files open to everyone.
    for (const char *name : {"ERN0002", "R0002.TXT"}) {
        testsupport::writeFile(board.outbox() + name, "report\n");
        ASSERT_TRUE(QFile::setPermissions(board.outbox() + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                     | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    }
    ASSERT_TRUE(board.start({.board = "availity"})) << board.error().toStdString();
    ASSERT_TRUE(dialup::modemsettings::SaveModemName(board.modemDevice()));
    const QString claimFile = user.home() + "claims.837";
    testsupport::writeFile(claimFile, "ISA*00~\n");
    const QString reports = user.home() + "reports/";
    ASSERT_TRUE(QDir().mkpath(reports));
    ASSERT_TRUE(QFile::setPermissions(reports, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QWidget owner;
    int received = 0;
    {
        const testsupport::CreationMask callersMask(022);
        EXPECT_TRUE(send(&owner, arg(claimFile).data(), arg("5551234").data(), arg("SUB1").data(), arg("s3cret").data(),
                         arg("TAPI").data(), arg("").data(), arg(reports).data(), &received));
        EXPECT_EQ(platform::creationMask(), 022u);
    }
    EXPECT_EQ(received, 2);
    EXPECT_EQ(QDir(reports).entryList(QDir::Files), (QStringList{"ERN0002.ERN", "R0002.TXT"}));
    EXPECT_EQ(testsupport::openToOthers(reports), QStringList{});
    dlclose(library);
}

}  // namespace
