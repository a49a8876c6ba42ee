// Two clerks, two users of one machine, share a practice folder through a group set up as the README
// tells an administrator to, with set-group-ID folders or without, each clerk under the file-creation
// mask of their own system (022, 027, 077, or 007 of a shared practice). What one makes there, the
// folders made at start among it, the other can work with, and other users get nothing: one files an
// 835, the other posts it, the first undoes it, the other builds claims; a posting killed at one clerk
// while it writes the practice is then posted by the other. A file of the practice the clerk cannot use
// is refused before the work, naming it, and doing what the refusal says lets the clerk work.

#include "ToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using tooltest::Outcome;
using tooltest::run;

struct Clerk {
    QString name, home;
    uid_t uid = 0;
    gid_t gid = 0;   // the clerk's own group
    std::vector<gid_t> groups;
};

// Each test runs under a mask of the clerks' systems (007: a shared practice's), with the practice's
// folders set-group-ID and without.
class SharedPracticeFolder : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the two clerks are users of the machine made with useradd, which needs root";
        const QString suffix = QString::number(::getpid());
        group = QStringLiteral("tslnpr") + suffix;
        ASSERT_EQ(QProcess::execute(QStringLiteral("groupadd"), {group}), 0);
        madeGroup = true;
        gid = ::getgrnam(group.toLocal8Bit().constData())->gr_gid;
        ::chmod(QFile::encodeName(user.home()).constData(), 0755);
        // Each clerk has a group of its own first, and the practice's besides, and a home of its own
        // with the registry the tools wrote.
        practices = user.home() + QStringLiteral("Practices/");
        data = practices + QStringLiteral("DEMO/");
        const Outcome practice = run(QStringLiteral("make-demo-practice"),
                                     {QStringLiteral("--data"), data, QStringLiteral("--root"), practices, QStringLiteral("--claims"),
                                      QStringLiteral("20"), QStringLiteral("--register")});
        ASSERT_EQ(practice.exitCode, 0) << practice.err.toStdString();
        pristine = user.home() + QStringLiteral("pristine");
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), practices, pristine}), 0);
        for (const QString &name : {QStringLiteral("tslna") + suffix, QStringLiteral("tslnb") + suffix}) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-G"), group, name}), 0);
            Clerk clerk;
            clerk.name = name;
            clerk.home = user.home() + name + QLatin1Char('/');
            const passwd *pw = ::getpwnam(name.toLocal8Bit().constData());
            clerk.uid = pw->pw_uid;
            clerk.gid = pw->pw_gid;
            clerk.groups = {clerk.gid, gid};
            clerks.push_back(clerk);
            for (const char *folder : {"config/Tessaline", "data", "runtime"})
                QDir().mkpath(clerk.home + QLatin1String(folder));
            ASSERT_TRUE(QFile::copy(user.home() + QStringLiteral("config/Tessaline/registry.ini"),
                                    clerk.home + QStringLiteral("config/Tessaline/registry.ini")));
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), name + QLatin1Char(':') + name, clerk.home}), 0);
            ::chmod(QFile::encodeName(clerk.home + QStringLiteral("runtime")).constData(), 0700);
        }
    }

    void TearDown() override
    {
        // Each clerk's own group goes with the clerk.
        for (const Clerk &clerk : clerks)
            QProcess::execute(QStringLiteral("userdel"), {clerk.name});
        if (madeGroup)
            QProcess::execute(QStringLiteral("groupdel"), {group});
    }

    // The practice as make-demo-practice left it, handed to its group as the README tells an
    // administrator to: the group's, read and write for the group, nothing for others, and with
    // `setgid` its folders set-group-ID.
    void freshPractice(bool setgid)
    {
        QDir(practices).removeRecursively();
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), pristine, practices}), 0);
        ASSERT_EQ(QProcess::execute(QStringLiteral("chgrp"), {QStringLiteral("-R"), group, practices}), 0);
        ASSERT_EQ(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("g+rwX,o-rwx"), practices}), 0);
        if (setgid) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("find"), {practices, QStringLiteral("-type"), QStringLiteral("d"), QStringLiteral("-exec"),
                                                                 QStringLiteral("chmod"), QStringLiteral("g+s"), QStringLiteral("{}"), QStringLiteral("+")}),
                      0);
        }
    }

    // `tool` of the build started as `clerk` (its own groups, its home), under the file-creation mask `mask`.
    std::unique_ptr<QProcess> start(const Clerk &clerk, unsigned mask, const QString &tool, const QStringList &arguments)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), clerk.home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), clerk.home + QStringLiteral("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), clerk.home + QStringLiteral("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), clerk.home + QStringLiteral("runtime"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(clerk.home);
        const std::vector<gid_t> groups = clerk.groups;
        const uid_t uid = clerk.uid;
        const gid_t own = clerk.gid;
        p->setChildProcessModifier([groups, uid, own, mask] {
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(own) != 0 || ::setuid(uid) != 0)
                ::_exit(126);
            ::umask(mask);
        });
        p->start(testsupport::binDir() + QLatin1Char('/') + tool, arguments);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    Outcome as(const Clerk &clerk, unsigned mask, const QString &tool, const QStringList &arguments)
    {
        const auto p = start(clerk, mask, tool, arguments);
        EXPECT_TRUE(p->waitForFinished(240000));
        return {p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
    }

    Outcome post835(const Clerk &clerk, unsigned mask, const QStringList &arguments)
    {
        return as(clerk, mask, QStringLiteral("post-835"), QStringList{QStringLiteral("DEMO01"), data} + arguments);
    }

    // A posting of the demo remittance at `clerk` killed (SIGKILL) while it writes the practice
    // database, in rounds until the kill leaves SQLite's journal beside it; false when no round did.
    bool killWhilePosting(const Clerk &clerk, unsigned mask)
    {
        const QByteArray journal = QFile::encodeName(data + QStringLiteral("MWDDF.ADD-journal"));
        for (int round = 0; round < 10; ++round) {
            const auto p = start(clerk, mask, QStringLiteral("post-835"), {QStringLiteral("DEMO01"), data, QStringLiteral("post"), QStringLiteral("1")});
            bool killed = false;
            QElapsedTimer clock;
            clock.start();
            while (!p->waitForFinished(0) && clock.elapsed() < 240000) {
                struct stat st {};
                if (::stat(journal.constData(), &st) == 0 && st.st_size > 0) {
                    ::kill(pid_t(p->processId()), SIGKILL);
                    killed = true;
                    break;
                }
            }
            p->waitForFinished(240000);
            struct stat st {};
            if (killed && ::stat(journal.constData(), &st) == 0 && st.st_size > 0)
                return true;
            // Posted whole (or killed as the journal went): taken out again for the next round.
            post835(clerk, mask, {QStringLiteral("undo"), QStringLiteral("1")});
        }
        return false;
    }

    // What in the practice's folders is not the group's to use, or is open to others.
    QStringList notTheGroups()
    {
        QStringList out;
        QDirIterator it(practices, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            const mode_t needed = S_IRGRP | S_IWGRP | (S_ISDIR(st.st_mode) ? S_IXGRP : 0);
            if (st.st_gid != gid || (st.st_mode & S_IRWXO) || (st.st_mode & needed) != needed)
                out << QStringLiteral("%1 %2 gid %3").arg(path, QString::number(st.st_mode & 07777, 8)).arg(st.st_gid);
        }
        return out;
    }

    // The first entry below the practices whose name is `name`.
    QString find(const QString &name, const QString &within = {})
    {
        QDirIterator it(practices, {name}, QDir::AllEntries | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(within))
                return path;
        }
        return {};
    }

    testsupport::IsolatedUser user;
    QString group, data, practices, pristine;
    std::vector<Clerk> clerks;
    gid_t gid = 0;
    bool madeGroup = false;
};

QString traced(unsigned mask, bool setgid)
{
    return QStringLiteral("mask %1, %2").arg(mask, 3, 8, QLatin1Char('0')).arg(setgid ? QStringLiteral("set-group-ID folders") : QStringLiteral("plain folders"));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Masks, SharedPracticeFolder, ::testing::Combine(::testing::Values(022u, 027u, 077u, 007u), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<unsigned, bool>> &info) {
                             return "Mask0" + std::to_string(std::get<0>(info.param) >> 3) + std::to_string(std::get<0>(info.param) & 7)
                                 + (std::get<1>(info.param) ? "SetGroupId" : "Plain");
                         });

TEST_P(SharedPracticeFolder, EachClerkWorksWithWhatTheOtherMadeAndAfterAKill)
{
    const Clerk &a = clerks.at(0), &b = clerks.at(1);
    const QString id = QStringLiteral("1");
    const unsigned mask = std::get<0>(GetParam());
    const bool setgid = std::get<1>(GetParam());
    freshPractice(setgid);
    // The first start of the practice at A makes its folders, and files the 835.
    const Outcome filed = as(a, mask, QStringLiteral("make-demo-remittance"), {QStringLiteral("--data"), data, QStringLiteral("--register")});
    ASSERT_EQ(filed.exitCode, 0) << filed.err.toStdString();
    EXPECT_EQ(notTheGroups(), QStringList{});

    const Outcome posted = post835(b, mask, {QStringLiteral("post"), id});
    EXPECT_TRUE(posted.out.startsWith(QLatin1String("posted "))) << posted.out.toStdString() << posted.err.toStdString();

    // The reports folder's turn file made a second name of a private file of A's, and a restore
    // cut short beside the folder: A's start takes the turn, and leaves the file as it was.
    const QString reports = find(QStringLiteral("835"), QStringLiteral("/Tessaline/")).chopped(4);
    ASSERT_FALSE(reports.isEmpty());
    const QString turn = reports + QStringLiteral(".lock"), restore = reports + QStringLiteral(".restore-Ab12Cd");
    const QString secret = a.home + QStringLiteral("private");
    testsupport::writeFile(secret, "A's own");
    ASSERT_EQ(::chown(QFile::encodeName(secret).constData(), a.uid, a.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    QFile::remove(turn);
    ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(turn).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(restore));
    const Outcome undone = post835(a, mask, {QStringLiteral("undo"), id});
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^undone [1-9]\d* kept 0\n)")).match(undone.out).hasMatch())
        << undone.out.toStdString() << undone.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(restore)) << "the turn was not taken";
    EXPECT_EQ(testsupport::modeOf(secret), 0600u);
    struct stat st {};
    ::stat(QFile::encodeName(secret).constData(), &st);
    EXPECT_EQ(st.st_gid, a.gid);
    QFile::remove(turn);
    QDir(restore).removeRecursively();

    const Outcome built = as(b, mask, QStringLiteral("build-claims"), {QStringLiteral("DEMO01"), data});
    EXPECT_TRUE(built.out.startsWith(QLatin1String("File: "))) << built.out.toStdString() << built.err.toStdString();
    EXPECT_EQ(notTheGroups(), QStringList{});

    // A posting killed at A while it writes the practice; B's turn, then A's undo.
    ASSERT_TRUE(killWhilePosting(a, mask));
    const Outcome after = post835(b, mask, {QStringLiteral("post"), id});
    EXPECT_TRUE(after.out.startsWith(QLatin1String("posted "))) << after.out.toStdString() << after.err.toStdString();
    const Outcome back = post835(a, mask, {QStringLiteral("undo"), id});
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^undone [1-9]\d* kept 0\n)")).match(back.out).hasMatch())
        << back.out.toStdString() << back.err.toStdString();
    EXPECT_EQ(notTheGroups(), QStringList{});
    std::printf("%s: A filed %d, B posted %d, A undid %d, B built %d; killed at A, B posted %d, A undid %d\n",
                qPrintable(traced(mask, setgid)), filed.exitCode == 0, posted.out.startsWith(QLatin1String("posted ")),
                undone.out.startsWith(QLatin1String("undone ")), built.out.startsWith(QLatin1String("File: ")),
                after.out.startsWith(QLatin1String("posted ")), back.out.startsWith(QLatin1String("undone ")));
}

// A file of the practice left as earlier versions or another program left it, which the other clerk
// cannot use: refused before the work, never as bad arguments, naming the file (or its folder) with
// what to change; done as said (by an administrator), the clerk's work goes through.
TEST_P(SharedPracticeFolder, ARefusalNamesTheFileAndWhatCuresIt)
{
    const Clerk &a = clerks.at(0), &b = clerks.at(1);
    const QString id = QStringLiteral("1");
    const unsigned mask = std::get<0>(GetParam());
    const bool setgid = std::get<1>(GetParam());
    const struct {
        const char *what;
        std::function<QString()> spoil;   // returns the path the refusal names
        QStringList work;                                                      // B's post-835 or build-claims
    } cases[] = {
        {"the posting lock made under 077",
         [&] {
             const QString lock = data + QStringLiteral("posting.lock");
             ::chmod(QFile::encodeName(lock).constData(), 0600);
             return lock;
         },
         {QStringLiteral("post-835"), QStringLiteral("post")}},
        {"a remittance's working tables in A's own group",
         [&] {
             const QString tables = find(QStringLiteral("tables.sqlite"), QStringLiteral("/835/1/"));
             ::chown(QFile::encodeName(tables).constData(), a.uid, a.gid);
             ::chmod(QFile::encodeName(tables).constData(), 0600);
             return tables;
         },
         {QStringLiteral("post-835"), QStringLiteral("post")}},
        {"the own tables' folder made without group write",
         [&] {
             const QString own = data + QStringLiteral("Tessaline");
             ::chmod(QFile::encodeName(own).constData(), 02750);
             return own;
         },
         {QStringLiteral("build-claims")}},
        {"a journal a kill left in A's own group",
         [&] {
             EXPECT_TRUE(killWhilePosting(a, mask));
             const QString journal = data + QStringLiteral("MWDDF.ADD-journal");
             ::chown(QFile::encodeName(journal).constData(), a.uid, a.gid);
             return journal;
         },
         {QStringLiteral("post-835"), QStringLiteral("post")}},
    };
    freshPractice(setgid);
    ASSERT_EQ(as(a, mask, QStringLiteral("make-demo-remittance"), {QStringLiteral("--data"), data, QStringLiteral("--register")}).exitCode, 0);
    ASSERT_TRUE(post835(a, mask, {QStringLiteral("post"), id}).out.startsWith(QLatin1String("posted ")));
    ASSERT_TRUE(post835(a, mask, {QStringLiteral("undo"), id}).out.startsWith(QLatin1String("undone ")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString named = c.spoil();
        ASSERT_FALSE(named.isEmpty());
        const auto work = [&] {
            const bool build = c.work.first() == QLatin1String("build-claims");
            return build ? as(b, mask, c.work.first(), {QStringLiteral("DEMO01"), data})
                         : post835(b, mask, {c.work.at(1), id});
        };
        const Outcome refused = work();
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_NE(refused.exitCode, 2) << "bad arguments";
        EXPECT_TRUE(refused.err.contains(named)) << refused.err.toStdString();
        // What the refusal says to change, done by an administrator.
        const QRegularExpression advice(QStringLiteral(R"((chgrp|chmod) [^;,)]+)"));
        int done = 0;
        for (auto it = advice.globalMatch(refused.err); it.hasNext(); ++done) {
            QStringList command = it.next().captured(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            EXPECT_EQ(QProcess::execute(command.takeFirst(), command), 0) << command.join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_GT(done, 0) << refused.err.toStdString();
        const Outcome cured = work();
        EXPECT_TRUE(cured.out.startsWith(QLatin1String("posted ")) || cured.out.startsWith(QLatin1String("File: ")))
            << cured.out.toStdString() << cured.err.toStdString();
        if (c.work.first() == QLatin1String("post-835"))
            post835(a, mask, {QStringLiteral("undo"), id});
    }
}
