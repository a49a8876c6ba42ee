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
        writeFile(server.files() + "quillon", "new program");
        writeFile(folder.file("quillon"), "old program");
        QFile::setPermissions(folder.file("quillon"), kProgramMode);
    }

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
    EXPECT_EQ(readFile(folder.file("quillon")), "new program");
    EXPECT_EQ(QFile::permissions(folder.file("quillon")) & 0x0777, kProgramMode & 0x0777);
    EXPECT_EQ(waiting(), QStringList());
}

TEST_F(UpdaterTest, FailedDownloadTouchesNothing)
{
    for (const char *path : {"/files/missing", "/status/500"}) {
        const FileUpdater::Report report = FileUpdater(folder.path(), {}).run(server.url(path));
        EXPECT_EQ(report.outcome, FileUpdater::Outcome::DownloadFailed) << path;
        EXPECT_FALSE(report.message.isEmpty());
        EXPECT_EQ(readFile(folder.file("quillon")), "old program");
        EXPECT_EQ(waiting(), QStringList());
    }
    const FileUpdater::Report unsafe = FileUpdater(folder.path(), {}).run(server.url("/files/.."));
    EXPECT_EQ(unsafe.outcome, FileUpdater::Outcome::DownloadFailed);
    EXPECT_TRUE(unsafe.message.contains("names no file")) << unsafe.message.toStdString();
}

// A file that cannot be replaced stays as it was, and the download waits in "temp".
TEST_F(UpdaterTest, FileThatCannotBeReplacedKeepsTheDownloadWaiting)
{
    writeFile(server.files() + "busy", "new");
    writeFile(folder.file("busy/held-open"), "x");   // a non-empty folder of that name cannot be renamed over
    const FileUpdater::Report report = FileUpdater(folder.path(), {}).run(server.url("/files/busy"));
    EXPECT_EQ(report.outcome, FileUpdater::Outcome::NotReplaced);
    EXPECT_EQ(report.message, "busy was not updated. The file may have been in use.");
    EXPECT_EQ(readFile(folder.file("temp/busy")), "new");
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
    EXPECT_EQ(readFile(folder.file("quillon")), "new program");
    EXPECT_EQ(QFile::permissions(folder.file("quillon")) & 0x0777, kProgramMode & 0x0777);
}
