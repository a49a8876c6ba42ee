// Two workstations building the claims of one practice at the same moment, as two build-claims
// processes started together, again and again until one found the other building. Every build either
// lists each ready claim once or is refused in the clerk's words; none fails on a verification table
// the other dropped or made. On the PostgreSQL run the practice and its own tables are on the server.
#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/db/Connection.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

constexpr int MostRounds = 40;
const QString Busy =
    QStringLiteral("build-claims: Claims are being built or sent at another workstation. Try again when it has finished.");

// The claims a build listed as written, one line each, or nothing when it printed no such list.
QStringList claimsWritten(const QString &out)
{
    const QRegularExpressionMatch list =
        QRegularExpression(QStringLiteral("^Claims written: (\\d+)\\n((?:  .*\\n)*)"), QRegularExpression::MultilineOption)
            .match(out);
    if (!list.hasMatch())
        return {};
    QStringList lines = list.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), list.captured(1).toInt());
    return lines;
}

struct Outcome {
    int exitCode = -1;
    QString out, err;
};


// The demo practice (on the process's server when it has one), and the claims a build alone lists.
QStringList makePractice(testsupport::IsolatedUser &user, demo::DemoPracticeOptions &options)
{
    options.dataFolder = user.home() + QStringLiteral("Practices/DEMO");
    options.claims = 100;
    const platform::db::ServerAddress server = platform::db::Connection::server();
    if (server.isSet()) {
        // The tools find the server and its password where the program does.
        platform::Registry registry;
        server.writeTo(registry);
        registry.writeString(platform::practicelogin::SettingKey, platform::practicelogin::SettingValue,
                             testsupport::LocalPostgres::instance()->password());
        options.server = server;
    }
    demo::makeDemoPractice(options);
    QProcess alone;
    alone.start(testsupport::binDir() + QStringLiteral("/build-claims"), {QStringLiteral("DEMO01"), options.dataFolder});
    EXPECT_TRUE(alone.waitForFinished(240000));
    EXPECT_EQ(alone.exitCode(), 0) << alone.readAllStandardError().toStdString();
    QStringList ready = claimsWritten(QString::fromUtf8(alone.readAllStandardOutput()));
    ready.sort();
    return ready;
}

// Two builds started together, one with each data folder, again and again until one found the other
// building: each lists every ready claim once or is refused in the clerk's words.
void buildTogether(const QString &first, const QString &second, const QStringList &ready)
{
    const QString tool = testsupport::binDir() + QStringLiteral("/build-claims");
    int rounds = 0, refused = 0, completed = 0;
    while (refused == 0 && rounds < MostRounds) {
        ++rounds;
        std::array<std::unique_ptr<QProcess>, 2> builds;
        for (std::size_t i = 0; i < builds.size(); ++i) {
            builds[i] = std::make_unique<QProcess>();
            builds[i]->start(tool, {QStringLiteral("DEMO01"), i == 0 ? first : second});
        }
        for (auto &build : builds) {
            ASSERT_TRUE(build->waitForFinished(240000));
            const Outcome o{build->exitCode(), QString::fromUtf8(build->readAllStandardOutput()),
                            QString::fromUtf8(build->readAllStandardError())};
            SCOPED_TRACE(QStringLiteral("round %1\n%2%3").arg(rounds).arg(o.out, o.err).toStdString());
            EXPECT_FALSE(o.out.contains(QLatin1String("CVVerify")) || o.err.contains(QLatin1String("CVVerify")));
            if (o.exitCode == 3) {
                ++refused;
                EXPECT_TRUE(o.out.isEmpty());
                // (A server's driver may say more on standard error: a notice of a schema already made.)
                EXPECT_TRUE(o.err.split(QLatin1Char('\n')).contains(Busy));
                continue;
            }
            ASSERT_EQ(o.exitCode, 0);
            ++completed;
            QStringList listed = claimsWritten(o.out);
            listed.sort();
            EXPECT_EQ(listed, ready);
        }
    }
    // The two met: one of them found the other building.
    EXPECT_GT(refused, 0) << "no two builds overlapped in " << rounds << " rounds";
    EXPECT_GT(completed, 0);
}

TEST(BuildClaimsAtOnce, EachBuildListsEveryClaimOnceOrIsRefused)
{
    testsupport::IsolatedUser user;
    demo::DemoPracticeOptions options;
    const QStringList ready = makePractice(user, options);
    ASSERT_GT(ready.size(), 50);
    ASSERT_EQ(QStringList(ready).removeDuplicates(), 0);
    buildTogether(options.dataFolder, options.dataFolder, ready);
}

// The same with two workstations that mount the practice's folder at different paths (a link stands for
// the second mount point): on a server the claims are the practice's, whatever path each has.
TEST(BuildClaimsAtOnce, WorkstationsWithTheFolderAtDifferentPathsMeetToo)
{
    testsupport::IsolatedUser user;
    demo::DemoPracticeOptions options;
    const QStringList ready = makePractice(user, options);
    ASSERT_GT(ready.size(), 50);
    const QString mounted = user.home() + QStringLiteral("mnt/office");
    QDir().mkpath(user.home() + QStringLiteral("mnt"));
    ASSERT_TRUE(QFile::link(user.home() + QStringLiteral("Practices"), mounted));
    buildTogether(options.dataFolder, mounted + QStringLiteral("/DEMO"), ready);
}

}  // namespace
