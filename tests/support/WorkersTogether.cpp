#include "tests/support/WorkersTogether.h"

#include "platform/db/Connection.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

std::vector<WorkerSaid> runTogether(const QString &program, const std::vector<QStringList> &arguments, int waitMs)
{
    const platform::db::ServerAddress server = platform::db::Connection::server();
    std::vector<std::unique_ptr<QProcess>> workers;
    std::vector<WorkerSaid> said(arguments.size());
    for (QStringList args : arguments) {
        if (server.isSet())
            args << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(binDir() + QLatin1Char('/') + program, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        // The password goes through a pipe, never on the command line.
        if (server.isSet())
            p->write(LocalPostgres::instance()->password().toUtf8() + '\n');
        workers.push_back(std::move(p));
    }
    // All connected: they start together.
    for (auto &p : workers) {
        while (!p->canReadLine()) {
            if (!p->waitForReadyRead(60000)) {
                ADD_FAILURE() << program.toStdString() << " did not connect";
                return said;
            }
        }
        EXPECT_EQ(p->readLine().trimmed(), "ready");
    }
    // Written out to each before any is waited for: a process's input only leaves while it is waited on.
    for (auto &p : workers)
        p->write("go\n");
    for (auto &p : workers) {
        EXPECT_TRUE(p->waitForBytesWritten(10000));
        p->closeWriteChannel();
    }
    for (std::size_t i = 0; i < workers.size(); ++i) {
        QProcess &p = *workers[i];
        EXPECT_TRUE(p.waitForFinished(waitMs));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        said[i] = {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                   QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    return said;
}

}  // namespace testsupport
