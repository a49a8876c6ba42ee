#include "tests/support/ProgramFiles.h"
#include "tests/support/LocalServers.h"
#include "updater/FileUpdater.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

constexpr QFileDevice::Permissions kProgramMode = QFileDevice::Permissions(0x7755);

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        writeFile(server.files() + "quillon", newProgram);
        writeFile(folder.file("quillon"), oldProgram);
        QFile::setPermissions(folder.file("quillon"), kProgramMode);
    }

    const QByteArray oldProgram = testsupport::programfiles::ofVersion("3.1.0.0");
    const QByteArray newProgram = testsupport::programfiles::ofVersion("3.2.0.0");

    QStringList waiting() const { return QDir(folder.file("temp")).entryList(QDir::Files | QDir::Hidden); }

    testsupport::HttpServer server;
    testsupport::TempDir folder;   // the updater's own folder
};

}  // namespace

TEST(FileUpdater, TargetNameIsWhatFollowsTheLastSlash)
{
    EXPECT_EQ(FileUpdater::targetName("http://updates.example/updates31/QUILLON.EXE"), "QUILLON.EXE");
    EXPECT_EQ(FileUpdater::targetName("QUILLON.EXE"), "QUILLON.EXE");
    EXPECT_EQ(FileUpdater::targetName("http://updates.example/updates31/"), "");
}

// The new file takes the old one's place with its run bit; a download left in "temp" by an earlier
// run is fetched over.
TEST_F(UpdaterTest, ReplacesTheFileBesideTheUpdaterKeepingItsRunBit)
{
    writeFile(folder.file("temp/quillon"), "stale download");
    const FileUpdater::Report report = FileUpdater(folder.path(), {}).run(server.url("/files/quillon"));
    EXPECT_EQ(report.outcome, FileUpdater::Outcome::Replaced);
    EXPECT_TRUE(report.message.isEmpty());
    EXPECT_EQ(readFile(folder.file("quillon")), newProgram);
    EXPECT_EQ(QFile::permissions(folder.file("quillon")) & 0x0777, kProgramMode & 0x0777);
    EXPECT_EQ(waiting(), QStringList());
}

TEST_F(UpdaterTest, FailedDownloadTouchesNothing)
{
    for (const char *path : {"/files/missing", "/status/500"}) {
        const FileUpdater::Report report = FileUpdater(folder.path(), {}).run(server.url(path));
        EXPECT_EQ(report.outcome, FileUpdater::Outcome::DownloadFailed) << path;
        EXPECT_FALSE(report.message.isEmpty());
        EXPECT_EQ(readFile(folder.file("quillon")), oldProgram);
        EXPECT_EQ(waiting(), QStringList());
    }
    const FileUpdater::Report unsafe = FileUpdater(folder.path(), {}).run(server.url("/files/.."));
    EXPECT_EQ(unsafe.outcome, FileUpdater::Outcome::DownloadFailed);
    EXPECT_TRUE(unsafe.message.contains("names no file")) << unsafe.message.toStdString();
}

// A file that cannot be replaced stays as it was, and the download waits in "temp".
TEST_F(UpdaterTest, FileThatCannotBeReplacedKeepsTheDownloadWaiting)
{
    writeFile(server.files() + "busy", newProgram);
    writeFile(folder.file("busy/held-open"), "x");   // a non-empty folder of that name cannot be renamed over
    const FileUpdater::Report report = FileUpdater(folder.path(), {}).run(server.url("/files/busy"));
    EXPECT_EQ(report.outcome, FileUpdater::Outcome::NotReplaced);
    EXPECT_EQ(report.message, "busy was not updated. The file may have been in use.");
    EXPECT_EQ(readFile(folder.file("temp/busy")), newProgram);
    EXPECT_TRUE(QFileInfo(folder.file("busy")).isDir());
}

// The real updatecv4 replaces the file beside itself; started without an address it does nothing.
TEST_F(UpdaterTest, ProgramReplacesTheFileBesideItself)
{
    const QString program = folder.file("updatecv4");
    ASSERT_TRUE(QFile::copy(testsupport::binDir() + "/updatecv4", program));
    QFile::setPermissions(program, kProgramMode);

    QProcess idle;
    idle.start(program, {});
    ASSERT_TRUE(idle.waitForFinished(30000));
    EXPECT_EQ(idle.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(folder.file("temp")));

    QProcess updater;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    updater.setProcessEnvironment(env);
    updater.setProcessChannelMode(QProcess::MergedChannels);
    updater.start(program, {server.url("/files/quillon"), "ignored"});
    ASSERT_TRUE(updater.waitForFinished(60000)) << updater.readAll().toStdString();
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAll().toStdString();
    EXPECT_EQ(readFile(folder.file("quillon")), newProgram);
    EXPECT_EQ(QFile::permissions(folder.file("quillon")) & 0x0777, kProgramMode & 0x0777);

}

// Over HTTPS with the server's certificate trusted: only a complete 200 answer carrying a whole program
// of this project replaces the program; every other answer leaves it exactly as it was, with nothing
// left in "temp".
TEST(UpdaterDownloads, OnlyAWholeProgramReplacesTheOldOne)
{
    testsupport::HttpServer server;
    ASSERT_TRUE(server.start(true)) << server.error().toStdString();
    testsupport::TempDir folder;
    const QByteArray oldProgram = testsupport::programfiles::ofVersion("3.1.0.0");
    const QByteArray newProgram = testsupport::programfiles::ofVersion("3.2.0.0");
    platform::transfer::HttpClient::Options options;
    options.timeoutSeconds = 2;
    options.caFile = server.certificate();

    struct Case {
        const char *label;
        const char *path;   // the server's way of answering, followed by the file "quillon"
        QByteArray served;  // what the server holds as "quillon"; null: nothing
        FileUpdater::Outcome outcome;
        const char *said;   // part of the message
    };
    using O = FileUpdater::Outcome;
    const Case cases[] = {
        {"complete 200", "/files/", newProgram, O::Replaced, ""},
        {"404", "/files/", QByteArray(), O::DownloadFailed, "404"},
        {"body shorter than its length", "/short/", newProgram, O::DownloadFailed, "quillon"},
        {"chunked body cut off", "/chunked-cut/", newProgram, O::DownloadFailed, "quillon"},
        {"web page with 200", "/html/", newProgram, O::Refused, "is not a program for this computer"},
        {"empty 200", "/empty/", newProgram, O::Refused, "is empty"},
        {"HTTP/1.0 cut short without a length", "/http10-cut/", newProgram, O::Refused, "is incomplete"},
        {"a file of another program", "/files/", testsupport::programfiles::foreign(), O::Refused, "is not a program of Tessaline"},
        {"stalled body", "/stall/", newProgram, O::DownloadFailed, "quillon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(server.files() + "quillon");
        if (!c.served.isNull())
            writeFile(server.files() + "quillon", c.served);
        writeFile(folder.file("quillon"), oldProgram);
        QFile::setPermissions(folder.file("quillon"), kProgramMode);
        const FileUpdater::Report report =
            FileUpdater(folder.path(), options).run(server.url(QString::fromLatin1(c.path) + "quillon"));
        EXPECT_EQ(report.outcome, c.outcome) << report.message.toStdString();
        EXPECT_TRUE(report.message.contains(c.said)) << report.message.toStdString();
        if (c.outcome == O::Refused) {
            EXPECT_TRUE(report.message.endsWith("quillon was not updated.")) << report.message.toStdString();
        }
        EXPECT_EQ(readFile(folder.file("quillon")), c.outcome == O::Replaced ? newProgram : oldProgram);
        EXPECT_EQ(QFile::permissions(folder.file("quillon")) & 0x0777, kProgramMode & 0x0777);
        EXPECT_EQ(QDir(folder.file("temp")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A server whose certificate is not trusted is not asked for the file.
    options.caFile.clear();
    writeFile(server.files() + "quillon", newProgram);
    writeFile(folder.file("quillon"), oldProgram);
    const FileUpdater::Report untrusted = FileUpdater(folder.path(), options).run(server.url("/files/quillon"));
    EXPECT_EQ(untrusted.outcome, FileUpdater::Outcome::DownloadFailed);
    EXPECT_EQ(readFile(folder.file("quillon")), oldProgram);
}
