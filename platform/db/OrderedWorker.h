#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::db {

// Runs pieces of work on a thread of its own, one after the other in the order they were added, while
// the caller prepares the next: the statements of bulk inserts on SQLite (see BulkInsert). A piece that
// throws ends the work (the pieces still waiting are let go: the transaction they belong to has failed)
// and what it threw is thrown by the next add() or wait(); once that has been thrown, no piece runs.
// Pieces of about `waitingLimit` in all (each of the size its add() gives) wait at most: add() waits
// beyond that, until half of it has run. The thread starts once a quarter of that waits (or on wait()),
// and then runs what waits in one go.
class OrderedWorker {
public:
    explicit OrderedWorker(std::size_t waitingLimit);
    // Lets the pieces still waiting go and waits for the one under way.
    ~OrderedWorker();
    OrderedWorker(const OrderedWorker &) = delete;
    OrderedWorker &operator=(const OrderedWorker &) = delete;

    // Queues a piece. Throws what an earlier piece threw.
    void add(std::function<void()> piece, std::size_t size);
    // Returns once every piece added has run. Throws what a piece threw.
    void wait();
    // The same without throwing: once it returns no piece runs.
    void settle();

private:
    struct Piece {
        std::function<void()> run;
        std::size_t size;
    };

    void run();
    void waitIdle(std::unique_lock<std::mutex> &guard);

    std::size_t limit_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Piece> waiting_;
    std::size_t waitingSize_ = 0;
    bool working_ = false;
    bool sleeping_ = false;   // the thread waits for a piece
    int waiters_ = 0;         // callers waiting for room or for the thread to be idle
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace platform::db
