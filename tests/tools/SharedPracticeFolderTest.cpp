// Two clerks, two users of one machine, share a practice folder through a group: the folder belongs
// to the group, each clerk posts and undoes the other's postings with post-835. What one makes there
// (the working tables of a remittance, the posting lock, its work folder) the other can work with, with
// or without a set-group-ID folder; other users get nothing; and a file the other cannot write is
// refused naming the file, its owner and group, and what to change.

#include "ToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tooltest::Outcome;
using tooltest::run;

class SharedPracticeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the two clerks are users of the machine made with useradd, which needs root";
        const QString suffix = QString::number(::getpid());
        group = QStringLiteral("tslnpr") + suffix;
        ASSERT_EQ(QProcess::execute(QStringLiteral("groupadd"), {group}), 0);
        madeGroup = true;
        // Each clerk has a group of its own first, and the practice's besides.
        for (const QString &name : {QStringLiteral("tslna") + suffix, QStringLiteral("tslnb") + suffix}) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-U"), QStringLiteral("-G"), group, name}), 0);
            clerks << name;
        }
        gid = ::getgrnam(group.toLocal8Bit().constData())->gr_gid;
        ::chmod(QFile::encodeName(user.home()).constData(), 0755);

        const QString root = user.home() + QStringLiteral("Practices/");
        data = root + QStringLiteral("DEMO/");
        const Outcome practice = run(QStringLiteral("make-demo-practice"),
                                     {QStringLiteral("--data"), data, QStringLiteral("--root"), root, QStringLiteral("--claims"),
                                      QStringLiteral("20"), QStringLiteral("--register")});
        ASSERT_EQ(practice.exitCode, 0) << practice.err.toStdString();
        const Outcome remittance = run(QStringLiteral("make-demo-remittance"), {QStringLiteral("--data"), data, QStringLiteral("--register")});
        ASSERT_EQ(remittance.exitCode, 0) << remittance.err.toStdString();
        practices = root;

        // Each clerk's own settings: the registry the tools wrote, in a home of the clerk's.
        for (const QString &clerk : clerks) {
            const QString home = user.home() + clerk + QLatin1Char('/');
            QDir().mkpath(home + QStringLiteral("config/Tessaline"));
            QDir().mkpath(home + QStringLiteral("data"));
            QDir().mkpath(home + QStringLiteral("runtime"));
            ASSERT_TRUE(QFile::copy(user.home() + QStringLiteral("config/Tessaline/registry.ini"),
                                    home + QStringLiteral("config/Tessaline/registry.ini")));
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), clerk + QLatin1Char(':') + clerk, home}), 0);
            ::chmod(QFile::encodeName(home + QStringLiteral("runtime")).constData(), 0700);
        }
    }

    void TearDown() override
    {
        // Each clerk's own group goes with the clerk.
        for (const QString &clerk : clerks)
            QProcess::execute(QStringLiteral("userdel"), {clerk});
        if (madeGroup)
            QProcess::execute(QStringLiteral("groupdel"), {group});
    }

    // The practice handed to its group, as an administrator sets it up: `setgid` folders or not.
    void shareWithGroup(bool setgid)
    {
        QDirIterator it(practices, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList paths{practices};
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths) {
            const QByteArray name = QFile::encodeName(path);
            ::lchown(name.constData(), 0, gid);
            ::chmod(name.constData(), QFileInfo(path).isDir() ? (setgid ? 02770 : 0770) : 0660);
        }
    }

    // post-835 as `clerk`, under the file-creation mask of a shared practice (007).
    Outcome as(const QString &clerk, const QStringList &arguments)
    {
        const QString home = user.home() + clerk + QLatin1Char('/');
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("runtime"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), clerk, QStringLiteral("--"), QStringLiteral("sh"),
                                                       QStringLiteral("-c"), QStringLiteral("umask 007; exec \"$0\" \"$@\""),
                                                       testsupport::binDir() + QStringLiteral("/post-835"), QStringLiteral("DEMO01"), data}
                                               + arguments);
        EXPECT_TRUE(p.waitForFinished(240000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // What in the practice's folders is not the group's to read and write, or is open to others.
    QStringList notTheGroups()
    {
        QStringList out;
        QDirIterator it(practices, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            if (st.st_gid != gid || (st.st_mode & S_IRWXO) || (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
                out << QStringLiteral("%1 %2 gid %3").arg(path, QString::number(st.st_mode & 07777, 8)).arg(st.st_gid);
        }
        return out;
    }

    testsupport::IsolatedUser user;
    QString group, data, practices;
    QStringList clerks;
    gid_t gid = 0;
    bool madeGroup = false;
};

}  // namespace

TEST_F(SharedPracticeFolder, EachClerkUndoesTheOthersPostingWithOrWithoutASetGroupIdFolder)
{
    const QString id = QStringLiteral("1");
    for (const bool setgid : {true, false}) {
        SCOPED_TRACE(setgid ? "set-group-ID folders" : "plain folders");
        shareWithGroup(setgid);
        for (int first = 0; first < 2; ++first) {
            const QString poster = clerks.at(first), undoer = clerks.at(1 - first);
            SCOPED_TRACE((poster + QStringLiteral(" posts, ") + undoer + QStringLiteral(" undoes")).toStdString());
            const Outcome posted = as(poster, {QStringLiteral("post"), id});
            ASSERT_TRUE(posted.out.startsWith(QLatin1String("posted "))) << posted.out.toStdString() << posted.err.toStdString();
            EXPECT_EQ(notTheGroups(), QStringList{});
            const Outcome undone = as(undoer, {QStringLiteral("undo"), id});
            EXPECT_EQ(undone.exitCode, 0) << undone.out.toStdString() << undone.err.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^undone [1-9]\d* kept 0\n)")).match(undone.out).hasMatch())
                << undone.out.toStdString() << undone.err.toStdString();
            EXPECT_EQ(notTheGroups(), QStringList{});
        }
    }
}

TEST_F(SharedPracticeFolder, ATableTheClerkCannotWriteIsRefusedNamingItsOwnerGroupAndWhatToChange)
{
    shareWithGroup(true);
    const QString a = clerks.at(0), b = clerks.at(1);
    ASSERT_TRUE(as(a, {QStringLiteral("post"), QStringLiteral("1")}).out.startsWith(QLatin1String("posted ")));
    // The working tables as an earlier version made them: readable by the clerk's own group only.
    QString tables;
    QDirIterator it(practices, {QStringLiteral("tables.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/835/1/")))
            tables = path;
    }
    ASSERT_FALSE(tables.isEmpty());
    const gid_t own = ::getgrnam(a.toLocal8Bit().constData())->gr_gid;
    ASSERT_EQ(::chown(QFile::encodeName(tables).constData(), ::getpwnam(a.toLocal8Bit().constData())->pw_uid, own), 0);
    ::chmod(QFile::encodeName(tables).constData(), 0640);

    const Outcome undone = as(b, {QStringLiteral("undo"), QStringLiteral("1")});
    EXPECT_NE(undone.exitCode, 0);
    for (const QString &named : {tables, QStringLiteral("owner ") + a, QStringLiteral("group ") + a,
                                 QStringLiteral("chgrp ") + group, QStringLiteral("chmod g+w")})
        EXPECT_TRUE(undone.err.contains(named)) << named.toStdString() << "\n" << undone.err.toStdString();
}
