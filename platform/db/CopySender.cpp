/*
 * Hands batches of rows from the calling thread to a worker thread that runs them as COPY
 * statements. send() queues a batch, run() takes the batches in order and copy() talks to the
 * server. The queue, byte count and failure are shared under lock_, and changed_ signals every
 * change to both sides. The lock is released during a COPY, so the caller can queue more
 * meanwhile.
 */
#include "platform/db/CopySender.h"

#include "platform/db/Connection.h"
#include "platform/db/PgStatement.h"

#include <QString>

namespace platform::db {

namespace {

// libpq accepts no new command until PQgetResult has returned null, so the remaining results are
// read and freed.
void drain(PGconn *connection)
{
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
}

}  // namespace

// thread_ is declared last in the class, so the members run() uses are initialised before the
// thread starts.
CopySender::CopySender(std::shared_ptr<PgDatabase> database)
    : database_(std::move(database)), thread_([this] { run(); })
{
}

CopySender::~CopySender()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void CopySender::send(std::string statement, std::string rows)
{
    std::unique_lock<std::mutex> guard(lock_);
    // The limit is tested before the batch is added, so one batch may pass it: with 900 KB
    // waiting, another 500 KB is still accepted and the next send() blocks. A failure also ends
    // the wait, and rethrow() then reports it.
    changed_.wait(guard, [this] { return failure_ || waitingBytes_ < kWaitingBytes; });
    rethrow();
    waitingBytes_ += rows.size();
    waiting_.push_back({std::move(statement), std::move(rows)});
    idle_ = false;
    guard.unlock();
    changed_.notify_all();
}

void CopySender::wait()
{
    std::unique_lock<std::mutex> guard(lock_);
    waitIdle(guard);
    rethrow();
}

void CopySender::settle()
{
    std::unique_lock<std::mutex> guard(lock_);
    waitIdle(guard);
}

// A COPY that failed let the rest go: the thread is idle then too.
void CopySender::waitIdle(std::unique_lock<std::mutex> &guard)
{
    changed_.wait(guard, [this] { return failure_ || (waiting_.empty() && !copying_); });
}

void CopySender::rethrow()
{
    // failure_ is never cleared, so after one failed COPY every later send() and wait() throws the
    // same Error.
    if (failure_)
        std::rethrow_exception(failure_);
}

void CopySender::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
        if (stop_)
            return;
        // Moved out of the queue so that copy() can use it without the lock.
        const Copy next = std::move(waiting_.front());
        waiting_.pop_front();
        copying_ = true;
        guard.unlock();
        std::exception_ptr failed;
        try {
            copy(next);
        } catch (...) {
            failed = std::current_exception();
        }
        guard.lock();
        copying_ = false;
        // Subtracted only after the COPY, so rows being sent still count towards the limit in
        // send().
        waitingBytes_ -= next.rows.size();
        if (failed) {
            failure_ = failed;
            waiting_.clear();
            waitingBytes_ = 0;
        }
        idle_ = waiting_.empty();
        changed_.notify_all();
    }
}

void CopySender::copy(const Copy &c)
{
    PGconn *connection = database_->connection();
    if (!connection)
        throw Error(QStringLiteral("The database is not open."));
    // The result is freed only after database_->fail() has used it for the Error; draining then
    // leaves the connection ready for its next command.
    const auto fail = [&](PGresult *result) {
        try {
            database_->fail(result, QStringLiteral("Unable to copy rows"));
        } catch (...) {
            PQclear(result);
            drain(connection);
            throw;
        }
    };
    PGresult *started = PQexec(connection, c.statement.c_str());
    if (PQresultStatus(started) != PGRES_COPY_IN)
        fail(started);
    PQclear(started);
    const bool sent = PQputCopyData(connection, c.rows.data(), int(c.rows.size())) == 1;
    // Ended (or, when the rows could not be sent, ended with an error) either way, so that the
    // connection leaves COPY and the transaction says how it went.
    PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent");
    PGresult *done = PQgetResult(connection);
    if (PQresultStatus(done) != PGRES_COMMAND_OK)
        fail(done);
    PQclear(done);
    drain(connection);
}

}  // namespace platform::db
