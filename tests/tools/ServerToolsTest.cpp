// The tools on a practice kept on a database server: the server's notices never reach what the clerk
// reads, and a server that refuses the work or cannot be reached ends a tool with its own exit status
// (5), never the status of bad arguments.
#include "ToolRun.h"
#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/db/Connection.h"
#include "tests/support/LocalPostgres.h"
#include "tools/make-demo-practice/DemoPractice.h"
#include "tools/make-demo-practice/ReceiverRows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <functional>

namespace {

using tooltest::Outcome;
using tooltest::run;

class ToolsOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.ok())
            GTEST_SKIP();
        demo::DemoPracticeOptions options;
        options.dataFolder = data;
        options.claims = claims();
        options.server = server.address();
        demo::makeDemoPractice(options);
        // The tools find the practice, the server and its password where the program does.
        platform::Registry registry;
        demo::registerDemoPractice(registry, data, user.home() + QStringLiteral("Practices/"), demo::DemoReceiverCode);
        server.address().writeTo(registry);
        registry.writeString(platform::practicelogin::SettingKey, platform::practicelogin::SettingValue, server.password());
    }

    // How many claims the demo practice has.
    virtual int claims() const { return 20; }

    // build-claims and post-835 list, each run as a clerk would run it.
    QList<Outcome> runTools()
    {
        return {run(QStringLiteral("build-claims"), {demo::DemoReceiverCode, data}),
                run(QStringLiteral("post-835"), {demo::DemoReceiverCode, data, QStringLiteral("list")})};
    }

    // Sets a setting of the practice's database for every session that starts after.
    void setForNewSessions(const QString &setting)
    {
        platform::db::Connection db;
        db.openPractice(data + QStringLiteral("MWDDF.ADD"));
        db.execute(QStringLiteral("ALTER DATABASE %1 SET %2").arg(platform::db::quoteIdentifier(server.address().database), setting));
    }

    testsupport::IsolatedUser user;
    testsupport::PostgresPractice server;
    const QString data = user.home() + QStringLiteral("Practices/DEMO/");
};

TEST_F(ToolsOnServer, TheServersNoticesStayOutOfWhatTheClerkReads)
{
    // As the server is set up, then with quoting the SQL standard does not write as the database's
    // default, which the database driver's own first statements would be warned of. Twice each: the
    // second start finds every schema made already, which the server would tell.
    for (const QString &setting : {QString(), QStringLiteral("standard_conforming_strings = off")}) {
        SCOPED_TRACE(setting.toStdString());
        if (!setting.isEmpty())
            setForNewSessions(setting);
        for (int time = 0; time < 2; ++time) {
            for (const Outcome &o : runTools()) {
                EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
                for (const char *word : {"NOTICE", "WARNING"})
                    EXPECT_FALSE(o.err.contains(QLatin1String(word)) || o.out.contains(QLatin1String(word))) << o.err.toStdString();
            }
        }
    }
}

TEST_F(ToolsOnServer, AServerThatRefusesOrIsGoneEndsWithStatusFive)
{
    ASSERT_EQ(runTools().at(0).exitCode, 0);
    struct Case {
        const char *what;
        std::function<void()> make;
        const char *said;
    };
    const Case cases[] = {
        {"read-only", [this] { setForNewSessions(QStringLiteral("default_transaction_read_only = on")); }, "read-only transaction"},
        {"gone", [this] {
             // The registry names a server where none listens.
             platform::db::ServerAddress gone = server.address();
             gone.port = 1;
             platform::Registry registry;
             gone.writeTo(registry);
         }, "Unable to open the database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        for (const Outcome &o : runTools()) {
            EXPECT_EQ(o.exitCode, 5) << o.out.toStdString() << o.err.toStdString();
            EXPECT_TRUE(o.err.contains(QLatin1String(c.said)) || o.out.contains(QLatin1String(c.said)))
                << o.out.toStdString() << o.err.toStdString();
        }
    }
}

// The server refuses a posting half-way (a full disk, a right not granted): post-835 ends with the
// server's status and its message, never as a posting that went wrong; once the server is set right,
// the remittance posts.
TEST_F(ToolsOnServer, APostingTheServerRefusesEndsWithStatusFive)
{
    const Outcome remittance = run(QStringLiteral("make-demo-remittance"), {QStringLiteral("--data"), data, QStringLiteral("--register"),
                                                                            QStringLiteral("--one-set")});
    ASSERT_EQ(remittance.exitCode, 0) << remittance.err.toStdString();
    platform::db::Connection db;
    db.openPractice(data + QStringLiteral("MWDDF.ADD"));
    struct Case {
        const char *what, *table, *state, *said;
    };
    const Case cases[] = {
        {"a right not granted for the deposit", "MWDEP", "42501", "permission denied for table"},
        {"a full disk as a line is written", "MWTRN", "53100", "could not extend file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_posting() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '%1' "
                                  "USING ERRCODE = '%2'; END $$ LANGUAGE plpgsql")
                       .arg(QLatin1String(c.said), QLatin1String(c.state)));
        db.execute(QStringLiteral(R"(CREATE TRIGGER refuse_posting BEFORE INSERT ON "%1" FOR EACH ROW EXECUTE FUNCTION refuse_posting())")
                       .arg(QLatin1String(c.table)));
        const Outcome refused = run(QStringLiteral("post-835"), {demo::DemoReceiverCode, data, QStringLiteral("post"), QStringLiteral("1")});
        EXPECT_EQ(refused.exitCode, 5) << refused.out.toStdString() << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QLatin1String(c.said))) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains(QLatin1String("posted "))) << refused.out.toStdString();
        db.execute(QStringLiteral(R"(DROP TRIGGER refuse_posting ON "%1")").arg(QLatin1String(c.table)));
    }
    const Outcome posted = run(QStringLiteral("post-835"), {demo::DemoReceiverCode, data, QStringLiteral("post"), QStringLiteral("1")});
    EXPECT_NE(posted.exitCode, 5) << posted.err.toStdString();
    EXPECT_TRUE(posted.out.startsWith(QLatin1String("posted "))) << posted.out.toStdString() << posted.err.toStdString();
}

// A pool in front of the server: one that gives each workstation a session of its own serves the tools
// as the server does; one that shares sessions between transactions is refused at the start, naming the
// pool mode the practice needs, with the server's exit status, and never fails on a statement another
// client left.
TEST_F(ToolsOnServer, APoolThatSharesSessionsIsRefusedNamingTheModeNeeded)
{
    for (const QString &mode : {QStringLiteral("session"), QStringLiteral("transaction")}) {
        SCOPED_TRACE(mode.toStdString());
        testsupport::LocalPgBouncer pool(*testsupport::LocalPostgres::instance(), mode);
        if (!pool.whyNot().isEmpty())
            GTEST_SKIP() << pool.whyNot().toStdString();
        platform::Registry registry;
        pool.address(server.address().database).writeTo(registry);
        int refused = 0;
        for (int time = 0; time < 2; ++time) {
            for (const Outcome &o : runTools()) {
                const std::string said = (o.out + o.err).toStdString();
                EXPECT_FALSE(o.err.contains(QLatin1String("tsln_")) && !o.err.contains(QLatin1String("pool_mode"))) << said;
                if (mode == QLatin1String("session")) {
                    EXPECT_EQ(o.exitCode, 0) << said;
                    continue;
                }
                EXPECT_TRUE(o.exitCode == 5 || o.exitCode == 0) << said;
                if (o.exitCode == 5) {
                    ++refused;
                    EXPECT_TRUE(o.err.contains(QLatin1String("pool_mode = session"))) << said;
                }
            }
        }
        if (mode == QLatin1String("transaction")) {
            EXPECT_GE(refused, 2);
        }
    }
}

// A practice whose build runs for a few seconds: long enough to stop the server under it.
class ToolsOnServerLongBuild : public ToolsOnServer {
protected:
    int claims() const override { return 4000; }
};

// The server restarted at once (every session cut off) while build-claims builds, round after round:
// the build ends with the server's exit status and says in the clerk's words that the connection was
// lost and no claim file was built; no file is told and none is left. Once the server is back the
// same build makes its file.
TEST_F(ToolsOnServerLongBuild, AServerRestartedUnderABuildEndsItWithStatusFiveAndLeavesNoFile)
{
    int cutShort = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess build;
        build.start(testsupport::binDir() + QStringLiteral("/build-claims"), {demo::DemoReceiverCode, data});
        ASSERT_TRUE(build.waitForStarted(10000));
        // The progress line comes once the build has run for a second: it is writing claims.
        QByteArray err;
        while (!err.contains(" claims, ") && build.state() == QProcess::Running) {
            build.waitForReadyRead(200);
            err += build.readAllStandardError();
        }
        QString whyNot;
        ASSERT_TRUE(testsupport::LocalPostgres::instance()->restartImmediately(&whyNot)) << whyNot.toStdString();
        ASSERT_TRUE(build.waitForFinished(120000));
        err += build.readAllStandardError();
        const QString out = QString::fromUtf8(build.readAllStandardOutput()), said = out + QString::fromUtf8(err);
        if (!err.contains(" claims, ")) {
            ADD_FAILURE() << "the build ended before the server was stopped: " << said.toStdString();
            continue;
        }
        ++cutShort;
        EXPECT_EQ(build.exitCode(), 5) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("The connection to the database server was lost"))
                    && said.contains(QLatin1String("no claim file was built")))
            << said.toStdString();
        for (const char *word : {"DatabaseError", "is not open", "File:", "found problems"})
            EXPECT_FALSE(said.contains(QLatin1String(word))) << word << ": " << said.toStdString();
    }
    std::printf("server restarted under %d of 3 builds\n", cutShort);
    const Outcome again = run(QStringLiteral("build-claims"), {demo::DemoReceiverCode, data});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // The working folder holds the one file of that build: nothing a cut-short build began.
    const QString file = again.out.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("File: "), 1);
    const QFileInfo built(file);
    ASSERT_TRUE(built.isFile()) << again.out.toStdString();
    EXPECT_EQ(built.dir().entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{built.fileName()});
}

}  // namespace
