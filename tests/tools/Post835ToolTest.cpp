// post-835 posts the demo remittance from a shell: the 835 list, each remittance posted through the
// review with its carrier's saved setup, and each posting undone, with the lines and exit statuses it
// promises. The practice holds after the undo what it held before.

#include "ToolRun.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QThread>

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

    // What the postings leave in the practice: its transactions, applications, deposits and patient
    // balances, as sums and counts to the cent.
    QString state()
    {
        platform::db::Connection practice;
        practice.openFile(data + QStringLiteral("MWDDF.ADD"));
        QStringList out;
        for (const char *sql : {R"(SELECT COUNT(*), ROUND(SUM("Amount"), 2) FROM "MWTRN")",
                                R"(SELECT COUNT(*), ROUND(SUM("Payment Amount"), 2) FROM "MWPAX")",
                                R"(SELECT COUNT(*), ROUND(SUM("Payment Amount"), 2), ROUND(SUM("Unapplied Amount"), 2) FROM "MWDEP")",
                                R"(SELECT ROUND(SUM("Patient Reference Balance"), 2) FROM "MWPAT")",
                                R"(SELECT ROUND(SUM("Insurance 1 Amount Paid"), 2), SUM("Insurance 1 Paid") FROM "MWTRN")"}) {
            platform::db::Query q(practice, QString::fromLatin1(sql));
            q.exec();
            QStringList values;
            if (q.next())
                for (int i = 0; i < q.columnCount(); ++i)
                    values << q.value(i).toString();
            out << values.join(QLatin1Char(' '));
        }
        return out.join(QLatin1String(" | "));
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
        // Exit 0 only when every line taken up was posted and no setting kept one out; 4 when so, but
        // provider-level adjustments (interest, takebacks) are left to enter by hand, which the
        // summary then counts.
        const bool applied = m.captured(2) == QLatin1String("0") && !r.out.contains(QLatin1String("not marked applied"));
        const bool byHand = r.out.contains(QLatin1String("enter it by hand"));
        EXPECT_EQ(r.exitCode, applied ? (byHand ? 4 : 0) : 1) << r.out.toStdString();
        if (byHand) {
            EXPECT_TRUE(r.out.contains(QLatin1String("provider-level adjustment(s) of the check are not posted: enter them by hand")))
                << r.out.toStdString();
        }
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

// A claim whose patient is not in the practice: its payment is not posted, so the remittance is not
// applied and post-835 says so with exit status 1, naming the reason once ("not found.", not "..").
TEST_F(Post835Tool, ALineCarryingMoneyNotPostedIsNotDone)
{
    {
        platform::db::Connection practice;
        practice.openFile(data + QStringLiteral("MWDDF.ADD"));
        practice.execute(QStringLiteral(R"(DELETE FROM "MWPAT" WHERE "Chart Number" = (SELECT "Chart Number" FROM "MWCLA" )"
                                        R"(WHERE "Claim Status 1" = '2' ORDER BY "Claim Number" LIMIT 1))"));
    }
    bool named = false;
    for (const QString &row : post835({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString id = row.section(QLatin1Char(' '), 1, 1);
        const Outcome r = post835({QStringLiteral("post"), id});
        if (!r.out.contains(QLatin1String("Chart Number not found")))
            continue;
        named = true;
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("not posted: Chart Number not found.\n"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("The remittance is not marked applied."))) << r.out.toStdString();
    }
    EXPECT_TRUE(named);
}

// Remittance B posted; an undo of B and a posting of A, paying the same charges, started a moment
// apart (two processes, the delay swept): whichever takes the practice's posting turn first, the
// other either waits its turn (refused while the first runs, as two workstations are, then run again
// by its clerk) or comes after. When the undo came first, A posts every charge; when A came first, the
// undo names A and its check, and A posted again does. Either way every round ends as undoing B and
// then posting A one after the other: no charge stays unpaid, no check money is left unapplied for
// it. Rounds whose second process was refused because the first held the turn overlapped.
TEST_F(Post835Tool, AnUndoAndAPostingOfTheSameChargesStartedTogetherEndAsInTurn)
{
    // A practice large enough for the undo and the posting to take a while (174 claims answered).
    const QString root = user.home() + QStringLiteral("Practices/");
    const Outcome practice = run(QStringLiteral("make-demo-practice"),
                                 {QStringLiteral("--data"), data, QStringLiteral("--root"), root, QStringLiteral("--claims"),
                                  QStringLiteral("1500"), QStringLiteral("--register"), QStringLiteral("--replace")});
    ASSERT_EQ(practice.exitCode, 0) << practice.err.toStdString();
    // B and A: two remittances for every claim sent, each one check of one carrier, paying other amounts.
    for (const char *seed : {"3", "2"}) {
        const Outcome made = run(QStringLiteral("make-demo-remittance"),
                                 {QStringLiteral("--data"), data, QStringLiteral("--register"), QStringLiteral("--one-set"),
                                  QStringLiteral("--seed"), QString::fromLatin1(seed)});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    QStringList ids;
    for (const QString &row : post835({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids << row.section(QLatin1Char(' '), 1, 1);
    ASSERT_GE(ids.size(), 3);
    const QString b = ids.at(ids.size() - 2), a = ids.last();
    post835({QStringLiteral("post"), b});
    const QString practices = user.home() + QStringLiteral("Practices");
    const QString saved = user.home() + QStringLiteral("saved");
    const auto copy = [](const QString &from, const QString &to) {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), to});
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to});
    };
    ASSERT_EQ(copy(practices, saved), 0);

    // In turn: B undone, then A posted.
    EXPECT_EQ(post835({QStringLiteral("undo"), b}).exitCode, 0);
    const Outcome alone = post835({QStringLiteral("post"), a});
    const QString inTurn = state();

    // The delay of the second start; the undo starts first in the first half, the posting in the second.
    const int delays[] = {0, 100, 200, 300, 400, 0, 100, 200, 300, 400};
    int overlapped = 0, postFirst = 0, round = 0;
    for (const int delay : delays) {
        SCOPED_TRACE(delay);
        const bool undoStartsFirst = round++ < int(std::size(delays)) / 2;
        ASSERT_EQ(copy(saved, practices), 0);
        QProcess undo, post;
        const QString tool = testsupport::binDir() + QStringLiteral("/post-835");
        QProcess &first = undoStartsFirst ? undo : post;
        QProcess &later = undoStartsFirst ? post : undo;
        const QStringList undoArguments{QStringLiteral("DEMO01"), data, QStringLiteral("undo"), b};
        const QStringList postArguments{QStringLiteral("DEMO01"), data, QStringLiteral("post"), a};
        first.start(tool, undoStartsFirst ? undoArguments : postArguments);
        QThread::msleep(static_cast<unsigned long>(delay));
        later.start(tool, undoStartsFirst ? postArguments : undoArguments);
        ASSERT_TRUE(undo.waitForFinished(240000) && post.waitForFinished(240000));
        QString undoSaid = QString::fromUtf8(undo.readAllStandardOutput() + undo.readAllStandardError());
        const QString postSaid = QString::fromUtf8(post.readAllStandardOutput() + post.readAllStandardError());
        const bool undoRefused = undoSaid.contains(QLatin1String("at another workstation"));
        const bool postRefused = postSaid.contains(QLatin1String("at another workstation"));
        // Refused while the other held the turn: the two ran at the same time.
        overlapped += undoRefused || postRefused ? 1 : 0;
        // The clerk of a refused one runs it again.
        if (undoRefused) {
            const Outcome again = post835({QStringLiteral("undo"), b});
            EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
            undoSaid = again.out;
        }
        // A posted while B was: its lines on B's charges are left as already paid, and the undo of B
        // names A to be posted again.
        if (undoSaid.contains(QStringLiteral("Post EOB %1 again").arg(a))) {
            ++postFirst;
            EXPECT_EQ(post.exitCode(), 1) << postSaid.toStdString();
            EXPECT_TRUE(postSaid.contains(QLatin1String("already paid"))) << postSaid.toStdString();
        }
        if (postRefused || undoSaid.contains(QStringLiteral("Post EOB %1 again").arg(a)))
            post835({QStringLiteral("post"), a});
        EXPECT_EQ(state(), inTurn) << undoSaid.toStdString() << postSaid.toStdString();
    }
    std::printf("rounds %d, overlapped %d, posting first %d; A alone: %s\n", int(std::size(delays)), overlapped, postFirst,
                qPrintable(alone.out.section(QLatin1Char('\n'), 0, 0)));
    EXPECT_GT(overlapped, 0) << "the undo and the posting never met";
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
