#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::db {

class PgDatabase;

// Runs COPY … FROM STDIN statements on a PostgreSQL connection from a thread of its own, one after the
// other in the order they were given, so that the server stores one batch of rows while the caller
// makes the next. Between the first send() and the wait() that follows it the connection belongs to
// the sender: the caller runs nothing else on it. A COPY that fails ends the sending (the rows still
// waiting are let go, the transaction has failed anyway) and its Error is thrown by the next send() or
// wait(). About a megabyte of rows waits at most: send() waits for the server beyond that.
class CopySender {
public:
    explicit CopySender(std::shared_ptr<PgDatabase> database);
    // Lets the rows still waiting go and waits for the COPY under way.
    ~CopySender();
    CopySender(const CopySender &) = delete;
    CopySender &operator=(const CopySender &) = delete;

    // Queues one COPY statement (UTF-8) with its rows in COPY's form. Throws the Error of an earlier COPY.
    void send(std::string statement, std::string rows);
    // Returns once every COPY queued has run. Throws the Error of a COPY that failed.
    void wait();
    // The same without throwing: once it returns no COPY runs on the connection.
    void settle();
    // Whether the server has nothing to do: no COPY runs and none waits. A hint, read without the lock.
    bool idle() const { return idle_.load(std::memory_order_relaxed); }

private:
    struct Copy {
        std::string statement;
        std::string rows;
    };

    void run();
    void copy(const Copy &c);
    void waitIdle(std::unique_lock<std::mutex> &guard);
    void rethrow();

    static constexpr std::size_t kWaitingBytes = 1024 * 1024;

    std::shared_ptr<PgDatabase> database_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Copy> waiting_;
    std::size_t waitingBytes_ = 0;
    bool copying_ = false;
    std::atomic<bool> idle_{true};
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace platform::db
