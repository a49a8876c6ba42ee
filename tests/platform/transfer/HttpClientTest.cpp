#include "platform/transfer/HttpClient.h"
#include "tests/support/LocalServers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using platform::transfer::HttpClient;
using platform::transfer::Result;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }

    // The folder holds exactly these names: no temporary file is left behind.
    static void expectOnly(const QString &folder, const QStringList &names)
    {
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), names);
    }

    testsupport::HttpServer server;
    testsupport::TempDir local;
};

struct DownloadCase {
    const char *label;
    const char *path;
    bool replaced;
    long status;
};

class HttpDownload : public HttpClientTest, public ::testing::WithParamInterface<DownloadCase> {};

const DownloadCase kDownloads[] = {
    {"Ok", "/files/new.bin", true, 200},
    {"Redirected", "/redirect/new.bin", true, 200},
    {"NotFound", "/files/missing.bin", false, 404},
    {"ServerError", "/status/500", false, 500},
    {"NoContent", "/status/204", false, 204},
};

}  // namespace

// Only a complete 200 answer replaces the file, which keeps its run bit; anything else leaves the
// old file exactly as it was and no temporary file behind.
TEST_P(HttpDownload, ReplacesTheFileOnlyWithStatus200)
{
    const DownloadCase &c = GetParam();
    writeFile(server.files() + "new.bin", QByteArray("new program\0bytes", 17));
    const QString target = local.file("quillon");
    writeFile(target, "old program");
    QFile::setPermissions(target, QFileDevice::Permissions(0x7755));

    const Result result = HttpClient().getToFile(server.url(c.path), target);

    EXPECT_EQ(result.ok, c.replaced) << result.error.toStdString();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(readFile(target), c.replaced ? QByteArray("new program\0bytes", 17) : QByteArray("old program"));
    EXPECT_EQ(QFile::permissions(target) & 0x0111, QFileDevice::Permissions(0x0111));
    if (!c.replaced) {
        EXPECT_TRUE(result.error.contains(QString::number(c.status))) << result.error.toStdString();
    }
    expectOnly(local.path(), {"quillon"});
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpDownload, ::testing::ValuesIn(kDownloads),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(HttpClientTest, TextAndPostExposeTheStatusAndTheBody)
{
    HttpClient client;
    QByteArray body;
    Result result = client.getText(server.url("/status/404"), &body);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 404);
    EXPECT_EQ(body, "status 404");

    const QByteArray document = "<?xml version=\"1.0\"?><SFTPR><PNAME>Smith & Sons</PNAME></SFTPR>";
    result = client.post(server.url("/echo"), document, "text/xml", &body);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(body, "text/xml|" + document);
}

TEST_F(HttpClientTest, ProgressReportsTheTotalAndCanCancel)
{
    writeFile(server.files() + "big.bin", QByteArray(2 * 1024 * 1024, 'x'));
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    HttpClient::Options options;
    options.progress = [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return true;
    };
    ASSERT_TRUE(HttpClient(options).getToFile(server.url("/files/big.bin"), local.file("big.bin")));
    EXPECT_EQ(lastTotal, 2 * 1024 * 1024);
    EXPECT_EQ(lastDone, lastTotal);

    options.progress = [](qint64 done, qint64) { return done == 0; };   // cancel once data flows
    const Result cancelled = HttpClient(options).getToFile(server.url("/files/big.bin"), local.file("again.bin"));
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.error.contains("The transfer was cancelled.")) << cancelled.error.toStdString();
    expectOnly(local.path(), {"big.bin"});
}

TEST_F(HttpClientTest, FailuresComeBackAsMessagesWithinTheTimeout)
{
    HttpClient::Options options;
    options.timeoutSeconds = 1;
    HttpClient client(options);
    QByteArray body;

    Result stalled = client.getToFile(server.url("/stall"), local.file("stalled"));
    EXPECT_FALSE(stalled.ok);
    EXPECT_FALSE(QFile::exists(local.file("stalled")));

    const int closedPort = testsupport::freePort();
    Result refused = client.getText(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort), &body);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("127.0.0.1")) << refused.error.toStdString();

    for (const char *url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not an address"}) {
        Result wrong = client.getText(QString::fromLatin1(url), &body);
        EXPECT_FALSE(wrong.ok) << url;
        EXPECT_TRUE(wrong.error.contains("is not an HTTP address")) << wrong.error.toStdString();
    }
    expectOnly(local.path(), {});
}

// "No proxy" ignores the proxy of the environment; "system" uses it (here one that is not there).
TEST_F(HttpClientTest, ProxyModes)
{
    writeFile(server.files() + "a.txt", "a");
    const QByteArray deadProxy = QStringLiteral("http://127.0.0.1:%1").arg(testsupport::freePort()).toUtf8();
    const QList<QByteArray> names = {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"};
    QList<QPair<bool, QByteArray>> saved;
    for (const QByteArray &name : names)
        saved.append({qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
    qputenv("http_proxy", deadProxy);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");

    QByteArray body;
    HttpClient::Options options;
    options.timeoutSeconds = 5;
    options.proxy = HttpClient::Proxy::None;
    const Result direct = HttpClient(options).getText(server.url("/files/a.txt"), &body);
    options.proxy = HttpClient::Proxy::System;
    const Result viaEnvironment = HttpClient(options).getText(server.url("/files/a.txt"), &body);
    options.proxy = HttpClient::Proxy::Address;
    options.proxyAddress = QString::fromLatin1(deadProxy);
    const Result viaAddress = HttpClient(options).getText(server.url("/files/a.txt"), &body);

    for (qsizetype i = 0; i < names.size(); ++i) {
        if (saved[i].first)
            qputenv(names[i].constData(), saved[i].second);
        else
            qunsetenv(names[i].constData());
    }
    EXPECT_TRUE(direct.ok) << direct.error.toStdString();
    EXPECT_FALSE(viaEnvironment.ok);
    EXPECT_FALSE(viaAddress.ok);
}

// A redirect from HTTPS to plain HTTP is never followed: the post (a pass phrase in it) does not reach
// the plain server, whatever the status; a redirect that stays on HTTPS is followed.
TEST(HttpClientRedirects, NeverFromHttpsToHttp)
{
    testsupport::HttpServer secure, plain;
    ASSERT_TRUE(secure.start(true)) << secure.error().toStdString();
    ASSERT_TRUE(plain.start()) << plain.error().toStdString();
    writeFile(plain.files() + "a.txt", "plain");
    writeFile(secure.files() + "a.txt", "secure");
    HttpClient::Options options;
    options.timeoutSeconds = 10;
    options.caFile = secure.certificate();
    HttpClient client(options);

    for (const char *code : {"301", "302", "307", "308"}) {
        SCOPED_TRACE(code);
        const QString lowered = secure.url(QStringLiteral("/redirect-to/%1?%2").arg(code, plain.url("/echo")));
        QByteArray reply;
        const Result posted = client.post(lowered, "<PGP>pass phrase</PGP>", "text/xml", &reply);
        EXPECT_FALSE(posted.ok);
        EXPECT_TRUE(posted.error.contains("not secure")) << posted.error.toStdString();
        QByteArray body;
        EXPECT_FALSE(client.getText(secure.url(QStringLiteral("/redirect-to/%1?%2").arg(code, plain.url("/files/a.txt"))), &body).ok);
    }
    EXPECT_EQ(plain.requests(), "");

    QByteArray body;
    const Result kept = client.getText(secure.url("/redirect-to/302?" + secure.url("/files/a.txt")), &body);
    EXPECT_TRUE(kept.ok) << kept.error.toStdString();
    EXPECT_EQ(body, "secure");
}
