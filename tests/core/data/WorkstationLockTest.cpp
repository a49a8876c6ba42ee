// The practice's claims turn and posting turn between workstations, each a process of its own
// (workstation_lock_holder): on a server they belong to the practice whatever folder each workstation
// has; on SQLite a lock file the program cannot use as a lock (another user's file it may not write, a
// link, a folder, a named pipe, other content) refuses the work and says which file and what to do.
#include "core/data/ClaimRoadLock.h"
#include "platform/db/Connection.h"
#include "platform/db/FolderSchemas.h"
#include "platform/db/Query.h"
#include "remittance/posting/PostingClaim.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

using platform::db::Connection;

namespace {

// A workstation holding (or trying to take) a lock in a process of its own.
class Holder {
public:
    // `kind`: "claims" (the own table folder), "posting" (the data folder) or "earlier-claims" (the
    // earlier version's claims turn, own table folder). `asUser`: run as that user of the machine
    // (runuser) instead of this one. The process starts at once; said() waits for its answer, so that
    // several holders made one after the other try together.
    Holder(const QString &kind, const QString &folder, const QString &asUser = {})
    {
        QStringList args{kind, folder};
        const platform::db::ServerAddress server = Connection::server();
        if (server.isSet())
            args << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(server.host).arg(server.port).arg(server.database, server.user);
        const QString program = testsupport::binDir() + QStringLiteral("/workstation_lock_holder");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (asUser.isEmpty())
            process_.start(program, args);
        else
            process_.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), asUser, QStringLiteral("--"), program} + args);
        EXPECT_TRUE(process_.waitForStarted(10000));
        if (server.isSet())
            process_.write(testsupport::LocalPostgres::instance()->password().toUtf8() + '\n');
    }

    ~Holder() { release(); }

    // "held", "busy", "refused: …" or "error: …".
    const QString &said()
    {
        if (!said_.isNull())
            return said_;
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(60000)) {
                said_ = QStringLiteral("(nothing)");
                return said_;
            }
        }
        said_ = QString::fromUtf8(process_.readLine()).trimmed();
        return said_;
    }

    // Writes `line` to the process (a holder told "confirm" checks its turn); what it says to it.
    QString tell(const QString &line)
    {
        said();
        process_.write(line.toUtf8() + '\n');
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(60000))
                return QStringLiteral("(nothing)");
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    // Lets the lock go; the process's exit status.
    int release()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("done\n");
            process_.closeWriteChannel();
            process_.waitForFinished(60000);
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QProcess process_;
    QString said_;
};

// Two workstations of one practice on the test's own server, each with its data folder at a path of
// its own, as two machines that mount the practice's shared folder at different places.
class ServerPracticeLocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.ok())
            GTEST_SKIP();
        for (const QString &folder : {first, second})
            QDir().mkpath(folder + QStringLiteral("Tessaline/"));
        Connection practice;
        practice.openPractice(first + QStringLiteral("MWDDF.ADD"));
        practice.execute(QStringLiteral(R"(CREATE TABLE "MWOPT" ("Data Version Number" INTEGER))"));
    }

    testsupport::PostgresPractice server;
    testsupport::TempDir dir;
    const QString first = dir.path() + QStringLiteral("mnt/office/DATA/");
    const QString second = dir.path() + QStringLiteral("home/clerk/practice/");
};

TEST_F(ServerPracticeLocks, TheClaimsTurnIsThePracticesWhateverTheWorkstationsFolder)
{
    Holder building(QStringLiteral("claims"), first + QStringLiteral("Tessaline/"));
    ASSERT_EQ(building.said(), QStringLiteral("held"));

    // The other workstation, in a process of its own and in this one: the claims are being built.
    Holder other(QStringLiteral("claims"), second + QStringLiteral("Tessaline/"));
    EXPECT_EQ(other.said(), QStringLiteral("busy"));
    EXPECT_EQ(other.release(), 3);
    Connection own;
    own.openFolder(second + QStringLiteral("Tessaline/"));
    EXPECT_FALSE(ClaimRoadLock(own).take());

    // Once the build is done the other workstation takes its turn, and keeps the first one out.
    EXPECT_EQ(building.release(), 0);
    ClaimRoadLock mine(own);
    EXPECT_TRUE(mine.take());
    Holder again(QStringLiteral("claims"), first + QStringLiteral("Tessaline/"));
    EXPECT_EQ(again.said(), QStringLiteral("busy"));
}

// Round after round, a workstation of the earlier version (`earlierKind` of workstation_lock_holder, in
// the folder `earlierFolder` gives for the round, after `beforeRound`) and one of this version, each in a
// process of its own: the earlier one at work and this one started, this one at work and the earlier
// one started, or both started together. Never do both hold the turn, and this version's refusal names
// the earlier version's schema and says to upgrade. Each refusal is counted.
void roundsAcrossVersions(const QString &ownFolder, const QString &earlierKind, const std::function<QString(int)> &earlierFolder,
                          int rounds, const std::function<void(const QString &)> &beforeRound)
{
    int earlierRefused = 0, thisRefused = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString folder = earlierFolder(round);
        beforeRound(folder);
        std::unique_ptr<Holder> earlier, current;
        if (round % 3 == 1) {
            current = std::make_unique<Holder>(QStringLiteral("claims"), ownFolder);
            ASSERT_EQ(current->said(), QStringLiteral("held"));
        }
        earlier = std::make_unique<Holder>(earlierKind, folder);
        if (round % 3 == 0) {
            ASSERT_EQ(earlier->said(), QStringLiteral("held"));
        }
        if (!current)
            current = std::make_unique<Holder>(QStringLiteral("claims"), ownFolder);
        const QString a = earlier->said(), b = current->said();
        SCOPED_TRACE(QStringLiteral("round %1: earlier %2, this %3").arg(round).arg(a, b).toStdString());
        EXPECT_EQ(int(a == QLatin1String("held")) + int(b == QLatin1String("held")), 1);
        if (a == QLatin1String("busy"))
            ++earlierRefused;
        if (b.startsWith(QLatin1String("refused: "))) {
            ++thisRefused;
            EXPECT_TRUE(b.contains(platform::db::folderschemas::pathSchemaOf(folder)) && b.contains(QLatin1String("must be upgraded")))
                << b.toStdString();
        }
        earlier->release();
        current->release();
    }
    EXPECT_GE(earlierRefused, rounds / 3);
    EXPECT_GE(thisRefused, rounds / 3);
}

// A workstation still on the earlier version takes its claims turn under the earlier key (the lock's
// name and its own folder's schema, where its builds made the verification tables).
TEST_F(ServerPracticeLocks, TheClaimsTurnHoldsAcrossTheEarlierVersion)
{
    const QString earlierFolder = second + QStringLiteral("Tessaline/");
    {
        Holder built(QStringLiteral("earlier-claims"), earlierFolder);   // its builds before the upgrade
        ASSERT_EQ(built.said(), QStringLiteral("held"));
    }
    roundsAcrossVersions(first + QStringLiteral("Tessaline/"), QStringLiteral("earlier-claims"),
                         [&](int) { return earlierFolder; }, 15, [](const QString &) {});
}

// A workstation still on the earlier version that has opened the practice but never built (its start
// made its folder's schema, no verification table is there yet) takes its first claims turn under the
// earlier key and only then makes its tables; each round a workstation of its own.
TEST_F(ServerPracticeLocks, TheClaimsTurnHoldsAcrossAnEarlierWorkstationThatNeverBuilt)
{
    roundsAcrossVersions(
        first + QStringLiteral("Tessaline/"), QStringLiteral("earlier-first-build"),
        [&](int round) { return second + QStringLiteral("never%1/Tessaline/").arg(round); }, 12, [](const QString &folder) {
            Holder opened(QStringLiteral("earlier-opened"), folder);
            EXPECT_EQ(opened.said(), QStringLiteral("opened"));
        });
}

// A workstation of the earlier version that first opens the practice while this version builds has a
// schema this version could not know of: it takes its key freely. Before this version keeps its file
// it looks again: that workstation building still, or having built meanwhile, refuses this version's
// file, saying to upgrade; one that only opened the practice is kept out from then on.
TEST_F(ServerPracticeLocks, AnEarlierWorkstationStartedDuringABuildIsFoundBeforeTheFileIsKept)
{
    const QString ownFolder = first + QStringLiteral("Tessaline/");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Holder current(QStringLiteral("claims"), ownFolder);
        ASSERT_EQ(current.said(), QStringLiteral("held"));
        const QString earlierFolder = second + QStringLiteral("late%1/Tessaline/").arg(round);
        if (round % 3 == 2) {
            {
                Holder opened(QStringLiteral("earlier-opened"), earlierFolder);
                ASSERT_EQ(opened.said(), QStringLiteral("opened"));
            }
            EXPECT_EQ(current.tell(QStringLiteral("confirm")), QStringLiteral("kept"));
            Holder earlier(QStringLiteral("earlier-first-build"), earlierFolder);
            EXPECT_EQ(earlier.said(), QStringLiteral("busy"));
            continue;
        }
        Holder earlier(QStringLiteral("earlier-first-build"), earlierFolder);
        ASSERT_EQ(earlier.said(), QStringLiteral("held"));
        if (round % 3 == 1) {
            EXPECT_EQ(earlier.release(), 0);   // its build finished meanwhile
        }
        const QString confirmed = current.tell(QStringLiteral("confirm"));
        EXPECT_TRUE(confirmed.startsWith(QLatin1String("refused: ")) && confirmed.contains(platform::db::folderschemas::pathSchemaOf(earlierFolder))
                    && confirmed.contains(QLatin1String("must be upgraded")))
            << confirmed.toStdString();
        EXPECT_EQ(current.release(), 3);
    }
}

TEST_F(ServerPracticeLocks, ThePostingTurnIsThePracticesWhateverTheLoginsSchema)
{
    // A second login of the practice with a schema of its own name, which comes first in its search
    // path: its connections on the practice work in another current schema.
    const QString clerk = QStringLiteral("clerk%1").arg(::getpid());
    {
        Connection admin;
        admin.openPractice(first + QStringLiteral("MWDDF.ADD"));
        admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(clerk, server.password()));
        admin.execute(QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(clerk));
        admin.execute(QStringLiteral("GRANT ALL ON SCHEMA public TO %1").arg(clerk));
    }
    Holder posting(QStringLiteral("posting"), first);
    ASSERT_EQ(posting.said(), QStringLiteral("held"));

    platform::db::ServerAddress asClerk = server.address();
    asClerk.user = clerk;
    platform::db::Connection::useServer(asClerk, server.password());
    Connection practice;
    practice.openPractice(second + QStringLiteral("MWDDF.ADD"));
    platform::db::Query schema(practice, QStringLiteral("SELECT current_schema()"));
    schema.exec();
    ASSERT_TRUE(schema.next());
    ASSERT_EQ(schema.value(0).toString(), clerk);
    EXPECT_FALSE(posting::PostingClaim(practice).take());
    Holder other(QStringLiteral("posting"), second);
    EXPECT_EQ(other.said(), QStringLiteral("busy"));

    EXPECT_EQ(posting.release(), 0);
    EXPECT_TRUE(posting::PostingClaim(practice).take());
}

// A lock file of the own table folder that is no lock: the work is refused with a message naming the
// file and saying it can be deleted, and nothing is created or followed.
class UnusableLockFile : public ::testing::Test {
protected:
    void SetUp() override { own.openFolder(folder); }

    // The refusal's message, or what happened instead.
    QString refusal()
    {
        try {
            ClaimRoadLock claims(own);
            return claims.take() ? QStringLiteral("taken") : QStringLiteral("busy");
        } catch (const platform::db::Error &e) {
            return e.isUnusableLock() ? e.message() : QStringLiteral("error: ") + e.message();
        }
    }

    void expectRefusedNaming(const QString &what)
    {
        const QString message = refusal();
        EXPECT_TRUE(message.contains(lockFile)) << message.toStdString();
        EXPECT_TRUE(message.contains(what)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String("delete"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("file is not a database"))) << message.toStdString();
        // As a workstation would be refused: in a process of its own, with the exit status of a lock
        // held by another.
        Holder other(QStringLiteral("claims"), folder);
        EXPECT_TRUE(other.said().startsWith(QLatin1String("refused: ")) && other.said().contains(lockFile))
            << other.said().toStdString();
        EXPECT_EQ(other.release(), 3);
    }

    testsupport::TempDir dir;
    const QString folder = dir.path() + QStringLiteral("DATA/Tessaline/");
    const QString lockFile = folder + QString::fromLatin1(ClaimRoadLock::LockFileName);
    Connection own;
};

TEST_F(UnusableLockFile, ALinkIsNeverFollowed)
{
    const QString target = dir.path() + QStringLiteral("elsewhere/claims.lock");
    QDir().mkpath(dir.path() + QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(target, lockFile));
    expectRefusedNaming(QStringLiteral("a link"));
    EXPECT_FALSE(QFileInfo::exists(target));   // a dangling link made nothing outside the folder
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-journal")));

    // A link to a lock database that works is not followed either.
    testsupport::writeFile(target, "");
    expectRefusedNaming(QStringLiteral("a link"));
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(UnusableLockFile, AFolderIsNamed)
{
    ASSERT_TRUE(QDir().mkpath(lockFile));
    expectRefusedNaming(QStringLiteral("a folder"));
}

TEST_F(UnusableLockFile, ANamedPipeIsNamedAndNotWaitedOn)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
    expectRefusedNaming(QStringLiteral("a named pipe"));
}

TEST_F(UnusableLockFile, OtherContentIsNamedNotTakenForADamagedPractice)
{
    testsupport::writeFile(lockFile, QByteArray(4096, 'x'));
    expectRefusedNaming(QStringLiteral("not a lock database"));
    // Deleted as the message says, the lock works again.
    QFile::remove(lockFile);
    EXPECT_EQ(refusal(), QStringLiteral("taken"));
}

// A second user of the machine who shares the practice folder through its group, as a second clerk
// logged in on one computer does.
class SecondUserOfTheMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a second user of the machine is made with useradd, which needs root";
        const QString suffix = QString::number(::getpid());
        group = QStringLiteral("tslngrp") + suffix;
        user = QStringLiteral("tslnusr") + suffix;
        ASSERT_EQ(QProcess::execute(QStringLiteral("groupadd"), {group}), 0);
        ASSERT_EQ(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-g"), group, user}), 0);
        made = true;
        // The folders down to the practice can be passed by anyone; the practice belongs to its group.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        QDir().mkpath(practice + QStringLiteral("Tessaline/"));
        const gid_t gid = ::getgrnam(group.toLocal8Bit().constData())->gr_gid;
        for (const QString &f : {practice, practice + QStringLiteral("Tessaline/")}) {
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 0, gid), 0);
            ::chmod(QFile::encodeName(f).constData(), 02770);
        }
        // The practice database, made as files are now made (0640).
        testsupport::writeFile(practice + QStringLiteral("MWDDF.ADD"), "");
        ::chmod(QFile::encodeName(practice + QStringLiteral("MWDDF.ADD")).constData(), 0640);
        ::chown(QFile::encodeName(practice + QStringLiteral("MWDDF.ADD")).constData(), 0, gid);
    }

    void TearDown() override
    {
        if (!made)
            return;
        QProcess::execute(QStringLiteral("userdel"), {user});
        QProcess::execute(QStringLiteral("groupdel"), {group});
    }

    testsupport::TempDir dir;
    const QString practice = dir.path() + QStringLiteral("DATA/");
    QString group, user;
    bool made = false;
};

TEST_F(SecondUserOfTheMachine, APostingLockItCannotWriteRefusesThePostingAndSaysWhatToDo)
{
    // posting.lock made 0640 by the first user, who posts now.
    const QString lock = practice + QString::fromLatin1(posting::PostingClaim::LockFileName);
    testsupport::writeFile(lock, "");
    ::chmod(QFile::encodeName(lock).constData(), 0640);
    ::chown(QFile::encodeName(lock).constData(), 0, ::getgrnam(group.toLocal8Bit().constData())->gr_gid);
    Connection first;
    first.openPractice(practice + QStringLiteral("MWDDF.ADD"));
    posting::PostingClaim posting(first);
    ASSERT_TRUE(posting.take());

    // The second user's posting, once and twice at once: refused every time, never run.
    for (int round = 0; round < 2; ++round) {
        Holder one(QStringLiteral("posting"), practice, user);
        Holder two(QStringLiteral("posting"), practice, user);
        for (Holder *h : {&one, &two}) {
            EXPECT_TRUE(h->said().startsWith(QLatin1String("refused: "))) << h->said().toStdString();
            EXPECT_TRUE(h->said().contains(lock)) << h->said().toStdString();
            EXPECT_TRUE(h->said().contains(user)) << h->said().toStdString();
            EXPECT_TRUE(h->said().contains(QLatin1String("chmod g+rw"))) << h->said().toStdString();
            EXPECT_EQ(h->release(), 3);
        }
    }
}

TEST_F(SecondUserOfTheMachine, ALockThisVersionMakesEveryUserOfTheGroupCanTake)
{
    const QString own = practice + QStringLiteral("Tessaline/");
    const QString lock = own + QString::fromLatin1(ClaimRoadLock::LockFileName);
    {
        // Made by the first user under the program's file-creation mask.
        testsupport::CreationMask mask(027);
        Connection first;
        first.openFolder(own);
        ClaimRoadLock claims(first);
        ASSERT_TRUE(claims.take());
        EXPECT_EQ(testsupport::modeOf(lock) & 0777, 0660u);

        Holder second(QStringLiteral("claims"), own, user);
        EXPECT_EQ(second.said(), QStringLiteral("busy"));
        EXPECT_EQ(second.release(), 3);
    }
    Holder second(QStringLiteral("claims"), own, user);
    EXPECT_EQ(second.said(), QStringLiteral("held"));
    // While the second user holds it, the first is kept out.
    Connection first;
    first.openFolder(own);
    EXPECT_FALSE(ClaimRoadLock(first).take());
    EXPECT_EQ(second.release(), 0);
}

}  // namespace
