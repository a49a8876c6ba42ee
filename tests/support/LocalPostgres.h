#pragma once

#include "platform/db/Connection.h"
#include "platform/db/ServerAddress.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A PostgreSQL server of the test program's own: a cluster made by initdb in a temporary folder,
// started by pg_ctl on a unix socket in that folder (no network port), with a password login, and
// stopped by its pid when the program ends. As root the server runs as the "postgres" user (or
// "nobody"), since PostgreSQL refuses to run as root.
class LocalPostgres {
public:
    // The program's server, started on first use; null, with the reason in `whyNot`, when it
    // cannot start here.
    static LocalPostgres *instance(QString *whyNot = nullptr);

    ~LocalPostgres();
    LocalPostgres(const LocalPostgres &) = delete;
    LocalPostgres &operator=(const LocalPostgres &) = delete;

    platform::db::ServerAddress address(const QString &database) const;
    QString password() const { return password_; }
    // Creates a new database, empty or a copy of `copyOf` (which no connection may use meanwhile),
    // and returns its name.
    QString newDatabase(const QString &copyOf = {});
    // pg_ctl restart -m immediate: every session is cut off at once, as a crash or a power cut of the
    // server's machine would, and the server comes back. False, with the reason in `whyNot`, when not.
    bool restartImmediately(QString *whyNot);

private:
    LocalPostgres() = default;
    bool start(QString *whyNot);
    void stop();

    std::unique_ptr<QTemporaryDir> dir_;
    QString socketFolder_;
    QString password_;
    qint64 pid_ = 0;
    int databases_ = 0;
};

// PgBouncer in front of the program's server, listening on a unix socket in a temporary folder of its
// own (no network port), with the server's login and `poolMode` ("session", "transaction"); stopped by
// its pid when the object goes. As root it runs as the server's user.
class LocalPgBouncer {
public:
    LocalPgBouncer(const LocalPostgres &server, const QString &poolMode);
    ~LocalPgBouncer();
    LocalPgBouncer(const LocalPgBouncer &) = delete;
    LocalPgBouncer &operator=(const LocalPgBouncer &) = delete;

    // Empty when it runs; else why it does not (not installed, did not start).
    const QString &whyNot() const { return whyNot_; }
    // The database of the server, reached through the pool.
    platform::db::ServerAddress address(const QString &database) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString socketFolder_;
    QString whyNot_;
    qint64 pid_ = 0;
};

// Makes the process use a fresh database of the program's server for the practice and folder
// tables for the life of the object, and SQLite files again after. Fails the current test (and
// says why) when the server cannot start.
class PostgresPractice {
public:
    PostgresPractice();
    ~PostgresPractice();
    bool ok() const { return server_ != nullptr; }
    platform::db::ServerAddress address() const { return address_; }
    QString password() const;
    // Makes the process log in as a new user of the server that may read every table of the practice
    // (open on `practice`) but `table`, as a practice whose administrator forgot a grant has it.
    void useLoginRefusedOn(platform::db::Connection &practice, const QString &table);

private:
    LocalPostgres *server_ = nullptr;
    platform::db::ServerAddress address_;
};

// The engine the test program runs its database tests on, from the environment: with
// QUILLON_DATABASE=postgres the program's server is started and every test gets a fresh database of
// it (Connection::useServer for the test's life); otherwise the tests use SQLite files. Returns
// false, having said why on standard error, when PostgreSQL is asked for and cannot start.
bool useEngineOfEnvironment();

// When the process uses the program's server: moves it to a new database there, empty or a copy of
// `copyOf`, for a test that needs several practices. Does nothing on SQLite.
void useFreshServerDatabase(const QString &copyOf = {});

}  // namespace testsupport
