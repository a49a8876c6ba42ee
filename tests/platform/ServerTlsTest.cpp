#include "platform/db/Connection.h"
#include "platform/db/ServerTls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

using platform::db::Connection;
using platform::db::ServerAddress;
using platform::db::ServerTls;

namespace {

// A PostgreSQL server that offers no TLS: it answers "N" to every encryption request and then asks
// for the password in clear, keeping what the client sends.
class PlainTextServer {
public:
    PlainTextServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~PlainTextServer() { stop(); }
    void stop()
    {
        if (!thread_.joinable())
            return;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    int port() const { return port_; }
    // Every password the clients sent; read after stop().
    const std::string &received() const { return received_; }

private:
    static bool readAll(int fd, char *into, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::read(fd, into, size);
            if (n <= 0)
                return false;
            into += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    static uint32_t be32(const char *p)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return ntohl(v);
    }

    void serve()
    {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            talk(client);
            ::close(client);
        }
    }

    void talk(int client)
    {
        // Untagged requests: SSLRequest and GSSENCRequest are answered "N", the startup asks for
        // the password in clear.
        for (;;) {
            char head[8];
            if (!readAll(client, head, sizeof head))
                return;
            const uint32_t length = be32(head);
            const uint32_t code = be32(head + 4);
            std::string rest(length > 8 ? length - 8 : 0, '\0');
            if (!rest.empty() && !readAll(client, rest.data(), rest.size()))
                return;
            if (code == 80877103u || code == 80877104u) {
                (void)!::write(client, "N", 1);
                continue;
            }
            const char askPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            (void)!::write(client, askPassword, sizeof askPassword);
            char tag[5];
            if (!readAll(client, tag, sizeof tag) || tag[0] != 'p')
                return;
            std::string password(be32(tag + 1) - 4, '\0');
            if (readAll(client, password.data(), password.size()))
                received_ += password;
            return;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string received_;
};

}  // namespace

// Over TCP the practice password leaves only through TLS: a server offering none gets nothing,
// unless the site chose plain text; an unknown mode is refused before anything is sent.
TEST(ServerTls, ThePasswordNeverGoesInClearUnlessPlainTextWasChosen)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        GTEST_SKIP() << "no PostgreSQL driver";
    struct Case {
        const char *mode;
        bool passwordSent;
        const char *messagePart;
        const char *host = "127.0.0.1";
    };
    const Case cases[] = {
        {"", false, "SSL"},
        {"require", false, "SSL"},
        {"verify-full", false, "SSL"},
        {"prefer", false, "SSL mode \"prefer\""},
        {"disable", true, ""},
        // A host list whose first entry is a socket folder still reaches the impostor over TCP.
        {"", false, "SSL", "/nonexistent,127.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.host);
        std::string received;
        QString message;
        {
            PlainTextServer impostor;
            ServerAddress address;
            address.host = QString::fromLatin1(c.host);
            address.port = impostor.port();
            address.database = QStringLiteral("practice");
            address.user = QStringLiteral("user");
            ServerTls::useForProcess({QString::fromLatin1(c.mode), {}});
            Connection::useServer(address, QStringLiteral("tulkimer"));
            Connection connection;
            try {
                connection.openPractice(QDir::tempPath() + QStringLiteral("/MWDDF.ADD"));
                ADD_FAILURE() << "the impostor was taken for the practice server";
            } catch (const platform::db::Error &e) {
                message = e.message();
            }
            Connection::useFiles();
            ServerTls::useForProcess({});
            impostor.stop();
            received = impostor.received();
        }
        EXPECT_EQ(received.find("tulkimer") != std::string::npos, c.passwordSent) << received;
        EXPECT_TRUE(message.contains(QLatin1String(c.messagePart))) << message.toStdString();
    }
}

TEST(ServerTls, SettingsComeFromTheRegistryAndBecomeDriverOptions)
{
    testsupport::IsolatedUser user;
    platform::Registry registry;
    const QString key = QString::fromLatin1(ServerAddress::RegistryKey);
    registry.writeString(key, "SSL Mode", "Verify-Full");
    registry.writeString(key, "SSL CA File", "/etc/ssl/site's ca.pem");
    QString error;
    EXPECT_EQ(ServerTls::fromRegistry(registry).driverOptions("db.example", &error),
              R"(sslmode=verify-full;sslrootcert='/etc/ssl/site\'s ca.pem')");
    EXPECT_TRUE(error.isEmpty());

    // A unix socket is asked for nothing: TLS does not apply there. A ";" cannot reach the driver.
    EXPECT_EQ(ServerTls{}.driverOptions("/var/run/postgresql", &error), "");
    EXPECT_EQ((ServerTls{{}, "/etc/ssl/a;b.pem"}).driverOptions("/var/run/postgresql", &error), "");
    EXPECT_TRUE(error.contains(QLatin1String("\";\""))) << error.toStdString();
}
