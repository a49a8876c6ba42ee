/*
 * Starts a private PostgreSQL cluster, and optionally a connection pool before it, and points the
 * process's database connections at them. One server serves the whole process: the first request
 * builds and starts it, later requests share the result, and each test's isolation comes from a
 * new database on it. Folders and files are prepared first, then handed to the account the server
 * runs under, and only then are the server programs run. Databases are given to tests either by an
 * object living inside a test or by a listener wrapped around each test; both switch the process
 * back to files when done.
 */
#include "tests/support/LocalPostgres.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Picks the highest installed version that has pg_ctl, or returns an empty string. The returned
// folder ends with a slash, so callers append the program name directly.
QString serverBinFolder()
{
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would sort above "16". A name that is not a whole
    // number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        if (QFile::exists(lib.filePath(v + QStringLiteral("/bin/pg_ctl"))))
            return lib.filePath(v + QStringLiteral("/bin/"));
    }
    return {};
}

// The user the server runs as when the tests run as root.
const passwd *serverUser()
{
    // Null means "stay the current user": giveTo() then changes nothing and run() starts the
    // program directly. A returned entry sits in the C library's static storage, which a later
    // getpwnam may overwrite.
    if (geteuid() != 0)
        return nullptr;
    if (const passwd *pw = getpwnam("postgres"))
        return pw;
    return getpwnam("nobody");
}

bool giveTo(const passwd *user, const QString &path)
{
    return !user || chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

// Runs a server program (as the server user when root); the output goes to `log`.
bool run(const QString &program, const QStringList &args, const QString &log, QString *whyNot)
{
    // Both output streams go to one file, appended, so a failure message can quote what the
    // program printed. That file is separate from the pipe-based reading QProcess offers, hence it
    // is read back from disk below.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(log, QIODevice::Append);
    if (const passwd *user = serverUser()) {
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QString::fromLocal8Bit(user->pw_name),
                                                        QStringLiteral("--"), program} + args);
    } else {
        p.start(program, args);
    }
    // Failure is a timeout after two minutes, a crash or a nonzero exit code. The reason keeps the
    // last 2000 characters of the log, where the error normally stands.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        *whyNot = QStringLiteral("%1 failed: %2").arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(f.readAll()).right(2000));
        return false;
    }
    return true;
}

}  // namespace

// `tried` is set before the attempt, so a failed start is not repeated: later calls return null
// with the stored reason. The static pointer destroys the server at program exit, which stops it
// and then removes its folder.
LocalPostgres *LocalPostgres::instance(QString *whyNot)
{
    static std::unique_ptr<LocalPostgres> server;
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<LocalPostgres> s(new LocalPostgres);
        if (s->start(&failure))
            server = std::move(s);
    }
    if (!server && whyNot)
        *whyNot = failure;
    return server.get();
}

// Every early return leaves pid_ at 0, so destroying the half-built object signals no process and
// just removes the folder.
bool LocalPostgres::start(QString *whyNot)
{
    const QString bin = serverBinFolder();
    if (bin.isEmpty()) {
        *whyNot = QStringLiteral("PostgreSQL is not installed (Debian package postgresql).");
        return false;
    }
    // A short folder name: a unix socket path is limited to about a hundred bytes.
    dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/pgt-XXXXXX"));
    if (!dir_->isValid()) {
        *whyNot = QStringLiteral("No temporary folder for the server.");
        return false;
    }
    const passwd *user = serverUser();
    const QString root = dir_->path() + QLatin1Char('/');
    // QTemporaryDir creates the folder for its owner alone; this lets other accounts pass through
    // it to the socket.
    chmod(QFile::encodeName(root).constData(), 0755);
    socketFolder_ = root + QStringLiteral("s");
    const QString data = root + QStringLiteral("d");
    const QString log = root + QStringLiteral("log");
    const QString pwfile = root + QStringLiteral("pw");
    QDir().mkpath(socketFolder_);
    // A "t" followed by a random 64-bit number in hexadecimal: 31 would give "t1f". Having just
    // letters and digits, it needs no escaping in the SQL and the pool's user list it is later put
    // into.
    password_ = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    {
        // The inner block closes the file, and so flushes it, before initdb reads it.
        QFile f(pwfile);
        f.open(QIODevice::WriteOnly);
        f.write(password_.toUtf8() + '\n');
    }
    // Creates the log empty so that it exists when its ownership is changed below.
    QFile(log).open(QIODevice::WriteOnly);
    if (!giveTo(user, root) || !giveTo(user, socketFolder_) || !giveTo(user, pwfile) || !giveTo(user, log)) {
        *whyNot = QStringLiteral("Unable to hand the server folder to its user.");
        return false;
    }
    // The name after -U becomes the cluster's superuser and must match the user in both address()
    // methods. initdb creates the data folder itself, which is why the parent folder had to change
    // hands first.
    if (!run(bin + QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("tessaline"),
              QStringLiteral("--auth=scram-sha-256"), QStringLiteral("--pwfile=") + pwfile,
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             log, whyNot))
        return false;
    QFile::remove(pwfile);
    // An empty listen_addresses turns TCP off, so the port merely names the socket file in this
    // folder and cannot clash with another server on 5432. Durability is traded for speed: with
    // synchronous_commit off, commits made just before an immediate restart may be absent after
    // it.
    const QString options = QStringLiteral("-c listen_addresses= -k %1 -p 5432 -c fsync=off -c synchronous_commit=off"
                                           " -c full_page_writes=off -c shared_buffers=16MB -c max_connections=60")
                                .arg(socketFolder_);
    // pg_ctl waits up to 60 seconds for the server, less than the 120 seconds run() allows, so
    // pg_ctl gets to report its own timeout. Its output goes to ctl.log, apart from the server's
    // log.
    if (!run(bin + QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), log, QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
             root + QStringLiteral("ctl.log"), whyNot))
        return false;
    // The first line of postmaster.pid is the server's process id, which stop() needs.
    QFile pidFile(data + QStringLiteral("/postmaster.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        pid_ = pidFile.readLine().trimmed().toLongLong();
    if (pid_ <= 0) {
        *whyNot = QStringLiteral("The server started but wrote no pid.");
        return false;
    }
    return true;
}

// Folder, socket and password stay the same, so addresses given out earlier remain valid;
// connections must be opened anew.
bool LocalPostgres::restartImmediately(QString *whyNot)
{
    // The server starts again with the options it was started with (pg_ctl keeps them).
    const QString root = dir_->path() + QLatin1Char('/');
    if (!run(serverBinFolder() + QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), root + QStringLiteral("d"), QStringLiteral("-l"), root + QStringLiteral("log"),
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-m"), QStringLiteral("immediate"),
              QStringLiteral("restart")},
             root + QStringLiteral("ctl.log"), whyNot))
        return false;
    // The restarted server is a new process, so the old pid must be replaced or stop() would
    // signal the wrong one.
    QFile pidFile(root + QStringLiteral("d/postmaster.pid"));
    pid_ = pidFile.open(QIODevice::ReadOnly) ? pidFile.readLine().trimmed().toLongLong() : 0;
    if (pid_ <= 0)
        *whyNot = QStringLiteral("The server restarted but wrote no pid.");
    return pid_ > 0;
}

LocalPostgres::~LocalPostgres()
{
    stop();
}

// Does nothing when no pid is known, and clears it at the end so a second call is harmless.
void LocalPostgres::stop()
{
    if (pid_ <= 0)
        return;
    // Fast shutdown: sessions are ended, the server exits; wait for it so the folder can go.
    ::kill(pid_t(pid_), SIGINT);
    // Signal 0 delivers nothing and just tests whether the process exists. pg_ctl launched the
    // server, so it is not a child to wait on; polling lasts at most about 30 seconds.
    for (int i = 0; i < 300 && ::kill(pid_t(pid_), 0) == 0; ++i)
        QThread::msleep(100);
    pid_ = 0;
}

// Reads what it needs from `server` here and keeps no reference, but the pool forwards to that
// server's socket, so the server must stay up while the pool is used.
LocalPgBouncer::LocalPgBouncer(const LocalPostgres &server, const QString &poolMode)
{
    const QString program = QStringLiteral("/usr/sbin/pgbouncer");
    if (!QFile::exists(program)) {
        whyNot_ = QStringLiteral("PgBouncer is not installed (Debian package pgbouncer).");
        return;
    }
    dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/pgb-XXXXXX"));
    const passwd *user = serverUser();
    const QString root = dir_->path() + QLatin1Char('/');
    chmod(QFile::encodeName(root).constData(), 0755);
    socketFolder_ = root + QStringLiteral("s");
    QDir().mkpath(socketFolder_);
    // The database name is left empty because just the host, port and user are taken from this
    // address.
    const platform::db::ServerAddress target = server.address({});
    const QString config = root + QStringLiteral("pgbouncer.ini");
    const QString users = root + QStringLiteral("users");
    const QString log = root + QStringLiteral("log");
    {
        QFile f(users);
        f.open(QIODevice::WriteOnly);
        // The password is stored in plain form because PgBouncer uses it both to check clients and
        // to log in to the server with SCRAM.
        f.write(QStringLiteral("\"%1\" \"%2\"\n").arg(target.user, server.password()).toUtf8());
    }
    {
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        // The "*" entry forwards any database name unchanged, so databases created after the pool
        // starts are reachable too. `root` ends with a slash, so "%6pid" becomes the file "pid" in
        // that folder.
        f.write(QStringLiteral("[databases]\n* = host=%1 port=%2\n[pgbouncer]\nlisten_addr =\nlisten_port = 6432\n"
                               "unix_socket_dir = %3\nauth_type = scram-sha-256\nauth_file = %4\npool_mode = %5\n"
                               "default_pool_size = 20\npidfile = %6pid\nlogfile = %7\n")
                    .arg(target.host).arg(target.port).arg(socketFolder_, users, poolMode, root, log)
                    .toUtf8());
    }
    QFile(log).open(QIODevice::WriteOnly);
    // Done after the files are written and before the start, since the pool's account must read
    // its settings and create its socket, log and pid file here.
    for (const QString &path : {root, socketFolder_, users, config, log}) {
        if (!giveTo(user, path)) {
            whyNot_ = QStringLiteral("Unable to hand the pool's folder to its user.");
            return;
        }
    }
    if (!run(program, {QStringLiteral("-d"), config}, root + QStringLiteral("start.log"), &whyNot_))
        return;
    // With -d the program goes to the background and its starter returns, so the pid file may come
    // later. A missing or still empty file leaves the pid at 0 and is read again, for about 5
    // seconds.
    for (int i = 0; i < 100 && pid_ <= 0; ++i) {
        QFile pidFile(root + QStringLiteral("pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            pid_ = pidFile.readLine().trimmed().toLongLong();
        if (pid_ <= 0)
            QThread::msleep(50);
    }
    // The socket file, named after port 6432, shows that clients can start connecting.
    for (int i = 0; i < 100 && !QFile::exists(socketFolder_ + QStringLiteral("/.s.PGSQL.6432")); ++i)
        QThread::msleep(50);
    if (pid_ <= 0)
        whyNot_ = QStringLiteral("PgBouncer started but wrote no pid.");
}

LocalPgBouncer::~LocalPgBouncer()
{
    if (pid_ <= 0)
        return;
    // Immediate shutdown: the clients' connections are closed.
    ::kill(pid_t(pid_), SIGTERM);
    // Waits up to about 5 seconds for the exit, before the members' destruction removes the
    // folder.
    for (int i = 0; i < 100 && ::kill(pid_t(pid_), 0) == 0; ++i)
        QThread::msleep(50);
}

platform::db::ServerAddress LocalPgBouncer::address(const QString &database) const
{
    return {socketFolder_, 6432, database, QStringLiteral("tessaline")};
}

// The host is a folder, which PostgreSQL clients take as a unix socket location; the port
// completes the socket's file name.
platform::db::ServerAddress LocalPostgres::address(const QString &database) const
{
    return {socketFolder_, 5432, database, QStringLiteral("tessaline")};
}

QString LocalPostgres::newDatabase(const QString &copyOf)
{
    // Process 4242 gets "test_4242_1", then "test_4242_2". Nothing here drops these databases;
    // they go with the cluster's folder.
    const QString name = QStringLiteral("test_%1_%2").arg(::getpid()).arg(++databases_);
    platform::db::Connection admin;
    admin.setLogin(QStringLiteral("tessaline"), password_);
    // CREATE DATABASE needs a session in an existing database, and initdb always makes "postgres".
    admin.openServer(address(QStringLiteral("postgres")));
    admin.execute(QStringLiteral("CREATE DATABASE ") + platform::db::quoteIdentifier(name)
                  + (copyOf.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + platform::db::quoteIdentifier(copyOf)));
    return name;
}

// ADD_FAILURE marks the test failed but does not end it, so a test should check ok() before using
// the database.
PostgresPractice::PostgresPractice()
{
    QString whyNot;
    server_ = LocalPostgres::instance(&whyNot);
    if (!server_) {
        ADD_FAILURE() << "PostgreSQL could not start, so the tests on it did not run: " << whyNot.toStdString();
        return;
    }
    address_ = server_->address(server_->newDatabase());
    platform::db::Connection::useServer(address_, server_->password());
}

QString PostgresPractice::password() const
{
    return server_ ? server_->password() : QString();
}

void PostgresPractice::useLoginRefusedOn(platform::db::Connection &practice, const QString &table)
{
    // Roles belong to the whole cluster, not one database, so the counter is static to keep names
    // distinct across objects.
    static int logins = 0;
    const QString user = QStringLiteral("refused_%1_%2").arg(::getpid()).arg(++logins);
    practice.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(user, password()));
    // The grant covers the tables that exist now, so the practice must already have its tables.
    // The revoke has to follow it, as the grant would otherwise give the right back.
    practice.execute(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(user));
    practice.execute(QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(platform::db::quoteIdentifier(table), user));
    // Works on a copy, so address() still returns the original login.
    platform::db::ServerAddress login = address_;
    login.user = user;
    platform::db::Connection::useServer(login, password());
}

PostgresPractice::~PostgresPractice()
{
    platform::db::Connection::useFiles();
}

namespace {

class FreshDatabasePerTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshDatabasePerTest(LocalPostgres &server) : server_(server) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        // An exception here would escape into the test runner, so it is reported as a failure of
        // the starting test.
        try {
            platform::db::Connection::useServer(server_.address(server_.newDatabase()), server_.password());
        } catch (const platform::db::Error &e) {
            ADD_FAILURE() << "No database for the test on the PostgreSQL server: " << e.message().toStdString();
        }
    }

    void OnTestEnd(const ::testing::TestInfo &) override { platform::db::Connection::useFiles(); }

private:
    LocalPostgres &server_;
};

}  // namespace

void useFreshServerDatabase(const QString &copyOf)
{
    if (!platform::db::Connection::server().isSet())
        return;
    // This file sets a server address just after instance() has returned a server, so the pointer
    // is used directly.
    LocalPostgres *server = LocalPostgres::instance();
    platform::db::Connection::useServer(server->address(server->newDatabase(copyOf)), server->password());
}

// Call it before the tests run, or the listener misses their start. Google Test owns the appended
// listener and deletes it.
bool useEngineOfEnvironment()
{
    const QByteArray engine = qgetenv("QUILLON_DATABASE");
    if (engine.isEmpty() || engine == "sqlite")
        return true;
    // The comparison is exact, so "Postgres" is refused too.
    if (engine != "postgres") {
        std::fprintf(stderr, "QUILLON_DATABASE must be \"sqlite\" or \"postgres\", not \"%s\".\n", engine.constData());
        return false;
    }
    QString whyNot;
    LocalPostgres *server = LocalPostgres::instance(&whyNot);
    // Returns false instead of falling back to SQLite, so that a run meant for PostgreSQL cannot
    // pass without it.
    if (!server) {
        std::fprintf(stderr, "\n*** PostgreSQL could not start, so these tests did not run on it: %s\n\n",
                     whyNot.toLocal8Bit().constData());
        return false;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDatabasePerTest(*server));
    return true;
}

}  // namespace testsupport
