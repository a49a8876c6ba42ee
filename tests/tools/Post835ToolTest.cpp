// post-835 posts the demo remittance from a shell: the 835 list, each remittance posted through the
// review with its carrier's saved setup, and each posting undone, with the lines and exit statuses it
// promises. The practice holds after the undo what it held before.

#include "ToolRun.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using tooltest::Outcome;
using tooltest::run;

class Post835Tool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = user.home() + QStringLiteral("Practices/");
        data = root + QStringLiteral("DEMO/");
        const Outcome practice = run(QStringLiteral("make-demo-practice"),
                                     {QStringLiteral("--data"), data, QStringLiteral("--root"), root, QStringLiteral("--claims"),
                                      QStringLiteral("60"), QStringLiteral("--register")});
        ASSERT_EQ(practice.exitCode, 0) << practice.err.toStdString();
        const Outcome remittance = run(QStringLiteral("make-demo-remittance"), {QStringLiteral("--data"), data, QStringLiteral("--register")});
        ASSERT_EQ(remittance.exitCode, 0) << remittance.err.toStdString();
    }

    Outcome post835(const QStringList &arguments) { return run(QStringLiteral("post-835"), QStringList{QStringLiteral("DEMO01"), data} + arguments); }

    // The practice's transactions and the sum of their amounts.
    QString transactions()
    {
        platform::db::Connection practice;
        practice.openFile(data + QStringLiteral("MWDDF.ADD"));
        platform::db::Query q(practice, QStringLiteral(R"(SELECT COUNT(*), SUM("Amount") FROM "MWTRN")"));
        q.exec();
        return q.next() ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() : QString();
    }

    const testsupport::CreationMask usualMask{022};   // the tools' children are made under it
    testsupport::IsolatedUser user;
    QString data;
};

TEST_F(Post835Tool, ListsPostsAndUndoesTheDemoRemittance)
{
    const QRegularExpression listed(QStringLiteral(R"(^EOB (\d+) payer .+ check \S+ amount -?\d+\.\d\d posted (yes|no) duplicate-of (\d+|-)$)"));
    const QRegularExpression posted(QStringLiteral(R"(^posted (\d+) failed (\d+) deposit (\d+|-)$)"));
    const Outcome list = post835({QStringLiteral("list")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QStringList rows = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty());
    const QString before = transactions();

    QStringList ids;
    for (const QString &row : rows) {
        const QRegularExpressionMatch m = listed.match(row);
        ASSERT_TRUE(m.hasMatch()) << row.toStdString();
        EXPECT_EQ(m.captured(2), QStringLiteral("no"));
        ids << m.captured(1);
    }
    int linesPosted = 0;
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        const Outcome r = post835({QStringLiteral("post"), id});
        const QRegularExpressionMatch m = posted.match(r.out.section(QLatin1Char('\n'), 0, 0));
        ASSERT_TRUE(m.hasMatch()) << r.out.toStdString() << r.err.toStdString();
        // Exit 0 only when every line taken up was posted and no setting kept one out.
        const bool applied = m.captured(2) == QLatin1String("0") && !r.out.contains(QLatin1String("not marked applied"));
        EXPECT_EQ(r.exitCode, applied ? 0 : 1) << r.out.toStdString();
        // A reversal the carrier's default setup does not post is named with the setting, and keeps the
        // remittance from being applied.
        if (r.out.contains(QLatin1String("Apply Reversals is off"))) {
            EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        }
        // A deposit once a line is posted; with none posted, the check's money is still kept in one
        // and said to be applied to nothing.
        if (m.captured(1) != QLatin1String("0")) {
            EXPECT_NE(m.captured(3), QStringLiteral("-"));
        } else if (m.captured(3) != QLatin1String("-")) {
            EXPECT_TRUE(r.out.contains(QLatin1String("is applied to nothing"))) << r.out.toStdString();
        }
        linesPosted += m.captured(1).toInt();
    }
    EXPECT_GT(linesPosted, 0);
    EXPECT_NE(transactions(), before);
    for (const QString &row : post835({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(row.contains(QLatin1String(" posted yes "))) << row.toStdString();

    // Posted again: nothing more is written.
    const QString once = transactions();
    const Outcome again = post835({QStringLiteral("post"), ids.first()});
    EXPECT_TRUE(again.out.startsWith(QLatin1String("posted 0 failed 0 "))) << again.out.toStdString();
    EXPECT_EQ(transactions(), once);

    for (const QString &id : ids) {
        const Outcome r = post835({QStringLiteral("undo"), id});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^undone \d+ kept 0\n)")).match(r.out).hasMatch()) << r.out.toStdString();
    }
    EXPECT_EQ(transactions(), before);

    // The practice, its 835s, their work folders, own tables and index hold patient and payment data:
    // none of what the tools made is open to other users.
    EXPECT_EQ(testsupport::openToOthers(user.home() + QStringLiteral("Practices")), QStringList{});
}

TEST_F(Post835Tool, RefusesWhatItCannotDo)
{
    const struct {
        QStringList arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {{}, 2, "a receiver, a data folder and a command are needed"},
        {{QStringLiteral("frob")}, 2, "unknown command frob"},
        {{QStringLiteral("post")}, 2, "post takes one EOB ID"},
        {{QStringLiteral("post"), QStringLiteral("x")}, 2, "post takes one EOB ID"},
        {{QStringLiteral("undo"), QStringLiteral("1"), QStringLiteral("--yes")}, 2, "undo takes no options"},
        {{QStringLiteral("post"), QStringLiteral("1"), QStringLiteral("--carrier")}, 2, "--carrier needs a carrier code"},
        {{QStringLiteral("post"), QStringLiteral("1"), QStringLiteral("--bogus")}, 2, "unknown option --bogus"},
        {{QStringLiteral("post"), QStringLiteral("999")}, 1, "There is no EOB 999 in the 835 list."},
        {{QStringLiteral("post"), QStringLiteral("1"), QStringLiteral("--carrier"), QStringLiteral("NOSUCH")}, 1,
         "The practice has no insurance carrier NOSUCH."},
    };
    const QString before = transactions();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome r = post835(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(transactions(), before);
}

}  // namespace
