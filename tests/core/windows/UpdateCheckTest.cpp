#include "core/data/TdmWebServices.h"
#include "core/routines/UpdateFile.h"
#include "core/windows/UpdateCheck.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/LocalServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A program file of this project of that version.
QByteArray programFile(const char *version)
{
    return testsupport::programfiles::ofVersion(QString::fromLatin1(version));
}

bool isRunnable(const QString &path)
{
    return QFileInfo(path).permissions().testFlag(QFileDevice::ExeOwner);
}

// The update server (HTTPS, its certificate trusted) has its folder at "/files/"; the program folder
// holds "quillon" 3.1.18.0 and "updatecv4" 4.0.0.0 (runnable).
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(true)) << server.error().toStdString();
        testsupport::writeFile(programFolder.file("quillon"), programFile("3.1.18.0"));
        testsupport::writeFile(updater(), programFile("4.0.0.0"));
        QFile(updater()).setPermissions(QFile(updater()).permissions() | QFileDevice::ExeOwner);
        served("updatecv4", programFile("4.0.2.0"));
        served("quillon", programFile("3.2.0.0"));

        TdmWebServices::Services services;
        services.programPath = programFolder.file("quillon");
        services.server.UpdateHost = QStringLiteral("127.0.0.1");
        services.server.UpdatePath = QStringLiteral("/files/");
        services.server.configuredPort = server.port();
        services.server.useStandardPort(false);
        services.http.timeoutSeconds = 10;
        services.http.caFile = server.certificate();
        services.startProgram = [this](const QString &program, const QStringList &arguments) {
            started.append(program);
            started.append(arguments);
            return true;
        };
        web = std::make_unique<TdmWebServices>(std::move(services));
    }

    void served(const QString &name, const QByteArray &bytes) { testsupport::writeFile(server.files() + name, bytes); }
    void list(const QByteArray &text) { served("updates31.txt", text); }
    QString updater() const { return programFolder.file("updatecv4"); }
    bool check(bool silent, UpdateOptions options = {})
    {
        return UpdateCheck(*web, prompter, nullptr, [this] { ++endRequests; }).CheckUpdates(silent, options);
    }

    testsupport::HttpServer server;
    testsupport::TempDir programFolder;
    std::unique_ptr<TdmWebServices> web;
    testsupport::ScriptedPrompter prompter;
    QStringList started;
    int endRequests = 0;
};

const QByteArray kUpdaterCurrent = "FILE;UPDATECV4;u;4;0;0;0;0;x\r\n";
const QString kOffer =
    "An update is available for this program. Would you like to exit this program and download the update?";

TEST_F(UpdateCheckTest, FirstMatchingFileRecordDecidesOnMajorMinorAndRelease)
{
    struct Case {
        const char *name;
        QByteArray list;
        bool newer;
        QString available;
    };
    const Case cases[] = {
        {"higher build only", "FILE;QUILLON;q;3;1;18;9;0;x\r\n", false, "3.1.18.9"},
        {"higher major, lower minor", "FILE;QUILLON;q;4;0;0;0;0;x\r\n", true, "4.0.0.0"},
        {"higher release", "FILE;quillon;q;3;1;19;0;0;x\r\n", true, "3.1.19.0"},
        {"older first, newer later", "FILE;QUILLON;q;3;0;0;0;0;x\r\nFILE;QUILLON;q;9;0;0;0;0;x\r\n", false, "3.0.0.0"},
        {"other kinds and files skipped", "DATA;QUILLON;q;9;0;0;0;0;x\r\nFILE;GPG;g;9;0;0;0;0;x\r\nFILE;QUILLON;q;3;1;18;0;0;x\r\n",
         false, "3.1.18.0"},
        {"not listed", "FILE;GPG;g;9;0;0;0;0;x\r\n", false, ""},
        {"record without a file name names no file", "FILE;;q;9;0;0;0;0;x\r\nFILE; ;q;9;0;0;0;0;x\r\nFILE;QUILLON;q;3;1;18;0;0;x\r\n",
         false, "3.1.18.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        web->AvailableVersion.clear();
        list(c.list);
        const TdmWebServices::Availability result = web->UpdateAvailable(QString());
        EXPECT_EQ(result.newer, c.newer);
        EXPECT_EQ(result.notice, "");
        EXPECT_EQ(web->AvailableVersion, c.available);
        EXPECT_EQ(web->UpdateAvailableVer(QString()), c.available);
    }
}

TEST_F(UpdateCheckTest, MissingFileIsNamedAndUnreadableListFails)
{
    const TdmWebServices::Availability missing = web->UpdateAvailable(programFolder.file("nothing"));
    EXPECT_FALSE(missing.newer);
    EXPECT_EQ(missing.notice, "Could not find the file specified. " + programFolder.file("nothing"));

    list("FILE;QUILLON;short\r\n");
    EXPECT_THROW(web->UpdateAvailable(QString()), corvessa::UpdateListError);
    QFile::remove(server.files() + "updates31.txt");
    EXPECT_THROW(web->UpdateAvailable(QString()), WebServiceError);
}

TEST_F(UpdateCheckTest, NewerProgramStartsTheUpdaterWithItsAddressWhenTheUserAgrees)
{
    list(kUpdaterCurrent + "FILE;QUILLON;q;3;2;0;0;0;x\r\n");
    prompter.queue(false);
    EXPECT_FALSE(check(false));
    EXPECT_EQ(prompter.shown, QStringList{kOffer});
    EXPECT_TRUE(started.isEmpty());

    prompter.queue(true);
    EXPECT_TRUE(check(true));
    const QString address = QStringLiteral("https://127.0.0.1:%1/files/quillon").arg(server.port());
    EXPECT_EQ(started, (QStringList{updater(), address}));
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(testsupport::readFile(updater()), programFile("4.0.0.0"));   // current: not fetched
}

TEST_F(UpdateCheckTest, NothingNewerIsToldOnlyWhenNotSilentAndForceSkipsTheQuestion)
{
    list(kUpdaterCurrent + "FILE;QUILLON;q;3;1;18;5;0;x\r\n");
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_FALSE(check(false));
    EXPECT_EQ(prompter.shown, QStringList{"There are no major updates available at this time."});

}

// "Force Update": the updater is started with the program's address without asking, although the list
// names an older program, and the list is not read for the main program (no available version found).
TEST_F(UpdateCheckTest, ForceUpdateStartsTheUpdaterWithoutAskingWhateverTheListSays)
{
    list(kUpdaterCurrent + "FILE;QUILLON;q;3;0;0;0;0;x\r\n");
    UpdateOptions force;
    force.forceUpdate = true;
    EXPECT_TRUE(check(true, force));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(started, (QStringList{updater(), QStringLiteral("https://127.0.0.1:%1/files/quillon").arg(server.port())}));
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(web->AvailableVersion, "");
}

TEST_F(UpdateCheckTest, UpdaterIsFetchedWhenMissingOrOlderAndKeepsItsRunBit)
{
    list("FILE;UPDATECV4;u;4;0;2;0;0;x\r\nFILE;QUILLON;q;3;1;18;0;0;x\r\n");
    QFile::remove(updater());
    EXPECT_FALSE(check(true));
    EXPECT_EQ(testsupport::readFile(updater()), programFile("4.0.2.0"));
    EXPECT_TRUE(isRunnable(updater()));
    // The list and the file are asked for by their addresses in the update folder, with no "//".
    const QByteArray requests = server.requests();
    EXPECT_TRUE(requests.contains("GET /files/updates31.txt HTTP/1.1\n")) << requests.toStdString();
    EXPECT_TRUE(requests.contains("GET /files/updatecv4 HTTP/1.1\n")) << requests.toStdString();
    EXPECT_FALSE(requests.contains("//")) << requests.toStdString();

    // A download that is not the updater of the listed version is refused and not kept.
    struct Refused {
        const char *label;
        QByteArray served;
        const char *said;
    };
    const Refused refusals[] = {
        {"web page", "<html>Maintenance</html>", "is not a program for this computer"},
        {"cut short", programFile("4.0.2.0").left(4000), "is incomplete"},
        {"other version", programFile("4.0.1.0"), "is version 4.0.1.0, not version 4.0.2.0"},
        {"another program", testsupport::programfiles::foreign(), "is not a program of Tessaline"},
    };
    for (const Refused &r : refusals) {
        SCOPED_TRACE(r.label);
        testsupport::writeFile(updater(), programFile("4.0.0.0"));
        served("updatecv4", r.served);
        try {
            check(true);
            ADD_FAILURE() << "the check went on";
        } catch (const WebServiceError &error) {
            EXPECT_TRUE(QString::fromLocal8Bit(error.what()).contains(r.said)) << error.what();
            EXPECT_TRUE(QString::fromLocal8Bit(error.what()).endsWith("updatecv4 was not updated.")) << error.what();
        }
        EXPECT_EQ(testsupport::readFile(updater()), programFile("4.0.0.0"));
        EXPECT_TRUE(isRunnable(updater()));
        EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"quillon", "updatecv4", "updates31.txt"}));
    }

    // An older updater is replaced; a failed download leaves it as it was.
    testsupport::writeFile(updater(), programFile("4.0.0.0"));
    QFile::remove(server.files() + "updatecv4");
    EXPECT_THROW(check(true), WebServiceError);
    EXPECT_EQ(testsupport::readFile(updater()), programFile("4.0.0.0"));
    EXPECT_TRUE(isRunnable(updater()));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(UpdateCheckTest, UnreachableServerEndsTheCheckWithoutStartingAnything)
{
    web->server.UpdatePort = testsupport::freePort();
    EXPECT_THROW(check(true), WebServiceError);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(endRequests, 0);
}

// The maker's web service, answering every post with reply.txt and keeping the last post.
class WebService : public testsupport::LocalServer {
public:
    bool start()
    {
        const QString script = testsupport::sourceDir() + "/tests/core/windows/web_service.py";
        return launch(QStringLiteral("python3"),
                      [&](int port) { return QStringList{script, "--port", QString::number(port), "--root", dir_.path()}; });
    }
    void reply(const QByteArray &text) { testsupport::writeFile(dir_.file("reply.txt"), text); }
    QByteArray posted() const { return testsupport::readFile(dir_.file("posted.txt")); }
};

TEST(WebServicePosts, DocumentsGoUnchangedAndTheReplysErrorIsReported)
{
    WebService service;
    ASSERT_TRUE(service.start()) << service.error().toStdString();
    TdmWebServices::Services services;
    services.programPath = "/opt/quillon/quillon";
    services.server.WebServiceHost = QStringLiteral("127.0.0.1");
    services.server.WebServiceSecure = false;   // the local stand-in speaks plain HTTP
    services.server.configuredPort = service.port();
    services.server.useStandardPort(false);
    services.http.timeoutSeconds = 10;
    services.exportKey = [](const QString &keyId) { return "-----KEY " + keyId + "-----"; };
    TdmWebServices web(std::move(services));
    const TdmWebServices::Practice practice{"Smith & Sons", "555", "1 Main", "Austin", "TX", "78701"};

    service.reply("<REPLY>ok</REPLY>");
    EXPECT_EQ(web.SendSFTP("SUB1", practice, "AVAILITY"), "Completed.");
    EXPECT_EQ(service.posted(),
              "/cgi-bin/cgiwebreg.exe/SendSFTPR\n<?xml version=\"1.0\"?><SFTPR><SUBID>SUB1</SUBID><CHID>AVAILITY</CHID>"
              "<PNAME>Smith & Sons</PNAME><PPHONE>555</PPHONE><PSTREET>1 Main</PSTREET><PCITY>Austin</PCITY>"
              "<PSTATE>TX</PSTATE><PZIP>78701</PZIP></SFTPR>");

    struct Reply {
        QByteArray text;
        QString shown;
    };
    const Reply replies[] = {
        {"<REPLY><ERROR>Unknown submitter</ERROR></REPLY>", "Unknown submitter"},
        {"<ERROR></ERROR>", ""},
        {"<REPLY><ERROR /></REPLY>", "Completed."},
    };
    for (const Reply &r : replies) {
        service.reply(r.text);
        EXPECT_EQ(web.SendGPGKey("AB12", "SUB1", practice, "phrase", "AVAILITY"), r.shown) << r.text.toStdString();
    }
    EXPECT_EQ(service.posted(),
              "/cgi-bin/cgiwebreg.exe/SendPGPKey\n<?xml version=\"1.0\"?><PGPKEY><KEYDATA>-----KEY AB12-----</KEYDATA>"
              "<KEYID>AB12</KEYID><SUBID>SUB1</SUBID><CHID>AVAILITY</CHID><PNAME>Smith & Sons</PNAME><PPHONE>555</PPHONE>"
              "<PSTREET>1 Main</PSTREET><PCITY>Austin</PCITY><PSTATE>TX</PSTATE><PZIP>78701</PZIP><PGP>phrase</PGP></PGPKEY>");

    web.server.UpdatePort = testsupport::freePort();
    EXPECT_THROW(web.SendSFTP("SUB1", practice, "AVAILITY"), WebServiceError);
}

}  // namespace
