// The demo remittance posted with post-835 as bad luck has it. Killed as a power cut or `kill -9`
// would kill it, right after each database commit of an undo (or of a posting), and then posted by
// the clerk: the practice ends as the uninterrupted posting left it, the second post's exit status is
// that of the first, and no line is ever named "not posted" without its reason. Posted by two
// workstations at the same moment before its working tables are made: one posts, the other is told
// another workstation is posting and to try again. On the PostgreSQL run the practice and the
// program's tables are on the server.

#include "ToolRun.h"
#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/db/Query.h"
#include "tests/support/LocalPostgres.h"

#include <QRegularExpression>

#include <array>
#include <memory>

#include <gtest/gtest.h>

namespace {

using tooltest::Outcome;
using tooltest::run;

class DemoRemittancePosting : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = user.home() + QStringLiteral("Practices/");
        data = root + QStringLiteral("DEMO/");
        QStringList args{QStringLiteral("--data"), data, QStringLiteral("--root"), root, QStringLiteral("--claims"),
                         QStringLiteral("40"), QStringLiteral("--register")};
        const platform::db::ServerAddress server = platform::db::Connection::server();
        if (server.isSet()) {
            // The tools find the server's password where the program does.
            platform::Registry registry;
            registry.writeString(platform::practicelogin::SettingKey, platform::practicelogin::SettingValue,
                                 testsupport::LocalPostgres::instance()->password());
            args << QStringLiteral("--postgres")
                 << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
        }
        const Outcome practice = run(QStringLiteral("make-demo-practice"), args);
        ASSERT_EQ(practice.exitCode, 0) << practice.err.toStdString();
        const Outcome remittance = run(QStringLiteral("make-demo-remittance"), {QStringLiteral("--data"), data, QStringLiteral("--register")});
        ASSERT_EQ(remittance.exitCode, 0) << remittance.err.toStdString();
    }

    Outcome post835(const QStringList &arguments) { return run(QStringLiteral("post-835"), QStringList{QStringLiteral("DEMO01"), data} + arguments); }

    // post-835 killed right after its `commit`th commit; whether it was.
    bool cutShort(const QString &command, const QString &id, int commit, int *commits = nullptr)
    {
        QProcess p;
        p.start(testsupport::binDir() + QStringLiteral("/post835_cut_short"),
                {QString::number(commit), QStringLiteral("DEMO01"), data, command, id});
        EXPECT_TRUE(p.waitForFinished(240000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (p.exitStatus() == QProcess::CrashExit)
            return true;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(commits (\d+)\n$)")).match(out);
        EXPECT_TRUE(m.hasMatch()) << out.toStdString() << p.readAllStandardError().toStdString();
        if (commits)
            *commits = m.captured(1).toInt();
        return false;
    }

    // The money of the practice, as sums and counts to the cent: its transactions, applications,
    // deposits, patient balances, the charges' paid amounts and flags and the claims' statuses.
    QString state()
    {
        platform::db::Connection practice;
        practice.openPractice(data + QStringLiteral("MWDDF.ADD"));
        QStringList out;
        for (const char *sql : {R"(SELECT COUNT(*), ROUND(SUM("Amount"), 2), ROUND(SUM("Unapplied Amount"), 2) FROM "MWTRN")",
                                R"(SELECT COUNT(*), ROUND(SUM("Payment Amount"), 2) FROM "MWPAX")",
                                R"(SELECT COUNT(*), ROUND(SUM("Payment Amount"), 2), ROUND(SUM("Unapplied Amount"), 2) FROM "MWDEP")",
                                R"(SELECT ROUND(SUM("Patient Reference Balance"), 2) FROM "MWPAT")",
                                R"(SELECT ROUND(SUM("Insurance 1 Amount Paid"), 2), ROUND(SUM("Adjustment Amount"), 2), )"
                                R"(SUM(CASE WHEN "Insurance 1 Paid" THEN 1 ELSE 0 END) FROM "MWTRN")",
                                R"(SELECT "Claim Status 1", COUNT(*) FROM "MWCLA" GROUP BY "Claim Status 1" ORDER BY "Claim Status 1")"}) {
            platform::db::Query q(practice, QString::fromLatin1(sql));
            q.exec();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.columnCount(); ++i)
                    values << q.value(i).toString();
                out << values.join(QLatin1Char(' '));
            }
        }
        return out.join(QLatin1String(" | "));
    }

    // What a post says, without the deposit's entry number (a posting done again makes a new one).
    static QString said(const Outcome &o)
    {
        QString out = o.out;
        return out.replace(QRegularExpression(QStringLiteral(R"(deposit \d+)")), QStringLiteral("deposit N"));
    }

    testsupport::IsolatedUser user;
    QString data;
};

// A line named as not posted always carries its reason: never "not posted: ." or a bare colon.
void expectReasons(const Outcome &o)
{
    for (const QString &line : o.out.split(QLatin1Char('\n'))) {
        EXPECT_FALSE(line.endsWith(QLatin1String(": .")) || line.endsWith(QLatin1String(": ")) || line.endsWith(QLatin1String(":")))
            << line.toStdString();
    }
}

}  // namespace

TEST_F(DemoRemittancePosting, AnUndoOrPostingKilledAtEachCommitThenPostedEndsAsPostedOnce)
{
    const QStringList rows = post835({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString &row : rows) {
        const QString id = row.section(QLatin1Char(' '), 1, 1);
        SCOPED_TRACE("EOB " + id.toStdString());
        const Outcome first = post835({QStringLiteral("post"), id});
        ASSERT_NE(first.exitCode, 2) << first.err.toStdString();
        expectReasons(first);
        const QString posted = state();

        // Each commit of the undo in turn, until an undo runs to its end before the commit it was to die at.
        int killed = 0, undoCommits = 0;
        for (int commit = 1; cutShort(QStringLiteral("undo"), id, commit, &undoCommits); ++commit) {
            SCOPED_TRACE("undo killed after commit " + std::to_string(commit));
            ++killed;
            const Outcome again = post835({QStringLiteral("post"), id});
            expectReasons(again);
            EXPECT_EQ(again.exitCode, first.exitCode) << again.out.toStdString() << again.err.toStdString();
            EXPECT_EQ(state(), posted) << again.out.toStdString();
        }
        EXPECT_EQ(killed, undoCommits);   // every commit of the undo was a kill point
        std::printf("EOB %s: undo killed at %d of %d commits, each then posted\n", qPrintable(id), killed, undoCommits);

        // The undo ran whole in the last round: the posting, killed at each of its commits, then posted.
        int postKilled = 0, postCommits = 0;
        for (int commit = 1; cutShort(QStringLiteral("post"), id, commit, &postCommits); ++commit) {
            SCOPED_TRACE("posting killed after commit " + std::to_string(commit));
            ++postKilled;
            const Outcome again = post835({QStringLiteral("post"), id});
            expectReasons(again);
            EXPECT_NE(again.exitCode, 2) << again.err.toStdString();
            EXPECT_EQ(state(), posted) << again.out.toStdString();
            ASSERT_EQ(post835({QStringLiteral("undo"), id}).exitCode, 0);
        }
        std::printf("EOB %s: posting killed at %d of %d commits, each then posted\n", qPrintable(id), postKilled, postCommits);
        EXPECT_EQ(state(), posted);   // the last round posted it whole
    }
}

TEST_F(DemoRemittancePosting, TwoPostingsOfOneRemittanceAtOnceBeforeItsTablesAreMadePostItOnceOrSayWhy)
{
    const QStringList rows = post835({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());
    int refused = 0;
    for (const QString &row : rows) {
        const QString id = row.section(QLatin1Char(' '), 1, 1);
        SCOPED_TRACE("EOB " + id.toStdString());
        // Both started together, on a remittance whose working tables no command has made yet.
        std::array<std::unique_ptr<QProcess>, 2> posts;
        for (auto &p : posts) {
            p = std::make_unique<QProcess>();
            p->start(testsupport::binDir() + QStringLiteral("/post-835"), {QStringLiteral("DEMO01"), data, QStringLiteral("post"), id});
        }
        int posted = 0;
        for (auto &p : posts) {
            ASSERT_TRUE(p->waitForFinished(240000));
            const Outcome o{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
            if (o.out.startsWith(QLatin1String("posted "))) {
                ++posted;
                continue;
            }
            ++refused;
            EXPECT_EQ(o.exitCode, 1);
            // (A server's driver may say more on standard error: a notice of a schema already made.)
            EXPECT_TRUE(o.err.split(QLatin1Char('\n')).contains(
                QStringLiteral("post-835: A remittance of this practice is being posted or undone at another workstation. "
                               "Nothing was written; try again when that is done.")))
                << o.err.toStdString();
            EXPECT_FALSE(o.err.contains(QLatin1String("locked")) || o.err.contains(QLatin1String("relation \"")))
                << o.err.toStdString();
        }
        EXPECT_GE(posted, 1);
        // Posted once: the one refused, posting again, writes nothing more.
        const QString once = state();
        const Outcome again = post835({QStringLiteral("post"), id});
        EXPECT_TRUE(again.out.startsWith(QLatin1String("posted 0 "))) << again.out.toStdString() << again.err.toStdString();
        EXPECT_EQ(state(), once);
    }
    std::printf("%lld remittances posted twice at once, %d posting(s) refused\n", static_cast<long long>(rows.size()), refused);
}
